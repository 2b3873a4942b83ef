#include "view/cell_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace celltext {

namespace {

// Cells write and read numbers with a decimal point, as the list's users type them, whatever locale
// the process runs in: a windowing toolkit may have switched it to the user's, with a decimal comma.
class ClassicNumbers {
public:
    ClassicNumbers() : m_previous(Classic() ? ::uselocale(Classic()) : static_cast<locale_t>(nullptr)) {}
    ~ClassicNumbers()
    {
        if (m_previous)
            ::uselocale(m_previous);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    static locale_t Classic()
    {
        static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return classic;
    }
    locale_t m_previous;
};

// With a decimal point whatever the locale (to_chars reads none), rounded as printf's "%.Nf" rounds; a
// float's widest fixed form (about 3.4e38) fits the buffer.
std::string FormatFixed(float value, int decimals)
{
    // A list has a million of these. A float times 1, 10 or 100 is exact in a double (its 24 bits grow by
    // at most 5), so below 1e12 the value scaled to its last decimal rounds to the nearest whole number as
    // printf rounds the value itself, and its digits are written from that number. A tie (which printf
    // rounds to even), a larger value and one that is not finite go through to_chars.
    static constexpr std::uint64_t kScale[] = { 1, 10, 100 };
    char text[64];
    if (decimals >= 0 && decimals <= 2 && std::isfinite(value) && std::fabs(value) < 1e12f) {
        const std::uint64_t scale = kScale[decimals];
        const double scaled = std::fabs(static_cast<double>(value)) * static_cast<double>(scale);
        const double whole = std::floor(scaled);
        if (const double fraction = scaled - whole; fraction != 0.5) {
            const auto units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            char* at = text;
            if (std::signbit(value))
                *at++ = '-';   // also a negative value that rounds to zero, as printf writes it
            at = std::to_chars(at, text + sizeof text, units / scale).ptr;
            if (decimals > 0) {
                *at++ = '.';
                for (std::uint64_t digit = scale / 10, rest = units % scale; digit > 0; digit /= 10) {
                    *at++ = static_cast<char>('0' + rest / digit);
                    rest %= digit;
                }
            }
            return std::string(text, at);
        }
    }
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

} // namespace

std::string Int(std::int64_t value)
{
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string Fixed2(float value)
{
    return FormatFixed(value, 2);
}

std::string Fixed0(float value)
{
    return FormatFixed(value, 0);
}

std::int32_t TruncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    double truncated = std::trunc(static_cast<double>(value));
    if (truncated <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (truncated >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(truncated);
}

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

std::int32_t ReadInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    const std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit)
            value = limit;   // saturate; the clamp below picks the 32-bit bound
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

namespace {

// Where the longest leading decimal number of a text lies (after white space): its first and its end
// index; begin == end when the text starts with none. Hex, "inf" and "nan" are not numbers a user types
// into these cells, so they are not numbers here.
struct NumberSpan {
    std::size_t begin = 0, end = 0;
};

NumberSpan LeadingNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return { start, start };
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    return { start, i };
}

float ParseNumber(std::string_view text, NumberSpan span)
{
    if (span.begin == span.end)
        return 0.0f;
    std::string number(text.substr(span.begin, span.end - span.begin));
    ClassicNumbers classic;
    return std::strtof(number.c_str(), nullptr);
}

} // namespace

std::string_view WithoutSpaces(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

float ReadNumber(std::string_view text)
{
    return ParseNumber(text, LeadingNumber(text));
}

std::optional<std::int64_t> WholeInteger(std::string_view text)
{
    text = WithoutSpaces(text);
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        ++i;
    if (i == text.size())
        return std::nullopt;
    constexpr std::int64_t kSaturated = std::int64_t(1) << 40;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = std::min(value * 10 + (text[i] - '0'), kSaturated);
    }
    return negative ? -value : value;
}

std::optional<float> FiniteNumber(std::string_view text)
{
    text = WithoutSpaces(text);
    const NumberSpan span = LeadingNumber(text);
    if (span.begin != 0 || span.end != text.size() || text.empty())
        return std::nullopt;
    const float value = ParseNumber(text, span);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string QntNameFromQmd(std::string_view qmdName)
{
    if (qmdName.size() < 4)
        return ".qnt";
    return std::string(qmdName.substr(0, qmdName.size() - 4)) + ".qnt";
}

} // namespace celltext

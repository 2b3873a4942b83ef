// The lenient number readings of cell texts against references built from the C library's own parsers:
// the integer reading is strtoll in base 10 clamped to 32 bits; the number reading is the longest leading
// decimal number (no hex, infinity or NaN), as from_chars reads it. The strict readings of what a cell
// takes agree with them.
#include "fuzz_common.h"

#include "view/cell_text.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

using namespace fuzzing;

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::int32_t ReferenceInteger(std::string_view text)
{
    std::string copy(text.substr(0, text.find('\0')));   // strtoll stops at a NUL, as at any non-digit
    errno = 0;
    long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Returns false when the reference cannot say (a value beyond the float range).
bool ReferenceNumber(std::string_view text, float& out)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // A number starts with a digit, or a point followed by a digit.
    const bool digitFirst = i < text.size() && text[i] >= '0' && text[i] <= '9';
    const bool pointFirst = i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9';
    if (!digitFirst && !pointFirst) {
        out = 0.0f;
        return true;
    }
    float value = 0.0f;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
        Fail("reference could not read a number that starts with a digit");
    out = negative ? -value : value;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    Check(celltext::ReadInteger(text) == ReferenceInteger(text), "integer reading equals strtoll clamped to 32 bits");

    float expected;
    if (ReferenceNumber(text, expected)) {
        const float got = celltext::ReadNumber(text);
        Check(std::memcmp(&got, &expected, sizeof got) == 0, "number reading equals from_chars");
    }

    // What the strict readings take (what a cell takes), the lenient ones read as the same value: apply
    // stores what the rule let in.
    if (const std::optional<std::int64_t> whole = celltext::WholeInteger(text);
        whole && *whole >= std::numeric_limits<std::int32_t>::min() && *whole <= std::numeric_limits<std::int32_t>::max())
        Check(celltext::ReadInteger(text) == *whole, "a 32-bit integer a cell takes reads back as itself");
    if (const std::optional<float> finite = celltext::FiniteNumber(text)) {
        const float read = celltext::ReadNumber(text);
        Check(std::isfinite(*finite) && std::memcmp(&read, &*finite, sizeof read) == 0, "a number a cell takes reads back as itself");
    }

    // What the grid shows for a value reads back as that value.
    const std::int32_t value = celltext::ReadInteger(text);
    Check(celltext::ReadInteger(celltext::Int(value)) == value, "an integer cell reads back");
    const float number = celltext::ReadNumber(text);
    if (std::isfinite(number) && std::fabs(number) < 1e6f) {
        const float shown = celltext::ReadNumber(celltext::Fixed2(number));
        Check(std::fabs(shown - number) <= 0.005f + std::fabs(number) * 1e-6f, "a number cell reads back to two places");
    }
    return 0;
}

// How record values are written into grid cells and read back from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace celltext {

std::string Int(std::int64_t value);                 // "%d"
std::string Fixed2(float value);                     // "%.2f"
std::string Fixed0(float value);                     // "%.0f"
// A float truncated toward zero to a 32-bit integer (NaN gives 0, out-of-range values clamp).
std::int32_t TruncateToInt(float value);

// Lenient decimal integer: leading white space, one optional sign, digits up to the first non-digit;
// no digits gives 0. Values beyond 32 bits clamp to the nearest 32-bit value.
std::int32_t ReadInteger(std::string_view text);
// Lenient decimal number: the longest leading decimal floating-point number (sign, digits, point,
// exponent); none gives 0.
float ReadNumber(std::string_view text);

// Whether two texts are the same, compared in place: most cells hold a few bytes, for which a call to
// compare them costs more than the comparison.
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a.size() > 16)
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The text without the spaces around it.
std::string_view WithoutSpaces(std::string_view text);
// Strict readings, for what a cell takes: the whole text, spaces around it aside, must be the number.
// An optional sign and decimal digits; values beyond 40 bits saturate there (callers check a narrower range).
std::optional<std::int64_t> WholeInteger(std::string_view text);
// A decimal number as ReadNumber reads it (sign, digits with an optional point, an optional exponent) that
// a 32-bit float holds as a finite value.
std::optional<float> FiniteNumber(std::string_view text);

// The chart file name shown for a music file name: its last four characters replaced by ".qnt" (a name
// shorter than four characters becomes ".qnt").
std::string QntNameFromQmd(std::string_view qmdName);

} // namespace celltext

// The text of a fixed-width field of a record: its bytes up to the first NUL, or all of them when the
// text fills the field. Every reader of such a field takes its text here.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

inline std::string_view FieldText(const char* bytes, std::size_t width)
{
    const void* nul = std::memchr(bytes, '\0', width);
    return std::string_view(bytes, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : width);
}

// printf-style formatting into a string as long as the text needs: messages name files and quote texts,
// and neither has a fixed bound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

template <typename... Args>
std::string FormatText(const char* format, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

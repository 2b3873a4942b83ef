// printf-style formatting into a string as long as the text needs: messages name files and quote texts,
// and neither has a fixed bound.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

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

// A text in double quotes as messages and listings quote what they were given: \ and " escaped with a
// backslash, control characters as \n, \r, \t or \xHH, so that the quote stays on one line and shows
// every byte (a NUL of a UTF-16 file included).
inline std::string QuotedText(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += FormatText("\\x%02X", static_cast<unsigned>(c));
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

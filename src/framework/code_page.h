// The 8-bit code page in which record and cell texts are kept (default CP949), and conversions to and
// from UTF-8 for painting, editing, printing and the command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The configured code page for the whole process. Returns false (and keeps the old one) when iconv does
// not know the name.
bool SetCurrent(const std::string& name);
const std::string& Current();
constexpr const char* kDefault = "CP949";

// Whether text is plain ASCII, the same bytes in every code page this program uses.
bool IsAscii(std::string_view bytes);

// Decodes 8-bit text of the current code page to UTF-8. A byte that cannot be decoded (a cut lead byte,
// an unassigned code) becomes U+FFFD; decoding never fails.
std::string ToUtf8(std::string_view bytes);

// Decodes 8-bit text to UTF-32 (for substring searches by character).
std::u32string ToUtf32(std::string_view bytes);

// Encodes UTF-8 text into the current code page. Returns nothing when a character has no mapping
// (or the input is not valid UTF-8); the caller refuses the text then.
std::optional<std::string> FromUtf8(std::string_view utf8);

// The length of the longest prefix of bytes that is at most maxBytes long and does not end inside a
// multi-byte character of the current code page.
std::size_t FitToWidth(std::string_view bytes, std::size_t maxBytes);

} // namespace codepage

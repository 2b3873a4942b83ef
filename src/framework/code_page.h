// The 8-bit code page in which record and cell texts are kept (default CP949), and conversions to and
// from UTF-8 for painting, editing, printing and the command line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codepage {

// Whether texts can be kept in a code page as the editor keeps them (8-bit bytes, each cell decoded on
// its own, ASCII digits and punctuation read as numbers and dates): every ASCII byte must stand for its
// ASCII character and a probe text must come back byte for byte, with no state kept between characters
// (no shift sequences). Decided by trying the converter, so that every alias of a code page passes.
// A name with a '/' is refused before that: iconv takes what follows the slashes as options
// ("CP949//TRANSLIT", "ASCII//IGNORE") that replace or drop the characters the code page lacks, so texts
// would change without a word instead of being refused.
enum class Fitness { Usable, Unknown, Unusable, WithOptions };
Fitness Check(const std::string& name);

// The configured code page for the whole process. Returns false (and keeps the old one) when the name is
// not Usable.
bool SetCurrent(const std::string& name);
const std::string& Current();
constexpr const char* kDefault = "CP949";

// Why SetCurrent refused name, for a usage error; names a few code pages that work.
std::string RefusalText(const std::string& name);

// Whether text is plain ASCII, the same bytes in every code page this program uses.
bool IsAscii(std::string_view bytes);

// Decodes 8-bit text of the current code page to UTF-8. A byte that cannot be decoded (a cut lead byte,
// an unassigned code) becomes U+FFFD; decoding never fails.
std::string ToUtf8(std::string_view bytes);

// Whether bytes, decoded as ToUtf8 decodes them, are exactly the UTF-8 text utf8. Compares character by
// character without building the decoded text: for checking many cells against texts read back. Most
// cells are short ASCII texts, the same bytes as their UTF-8: those are compared in place.
bool ReadsAsDecoded(std::string_view bytes, std::string_view utf8);
inline bool ReadsAs(std::string_view bytes, std::string_view utf8)
{
    if (bytes.size() == utf8.size()) {
        std::size_t i = 0;
        while (i < bytes.size() && bytes[i] == utf8[i] && static_cast<unsigned char>(bytes[i]) < 0x80)
            ++i;
        if (i == bytes.size())
            return true;
    }
    return ReadsAsDecoded(bytes, utf8);
}

// Whether every byte of the text decodes in the current code page (no cut lead byte, no unassigned code).
bool Decodes(std::string_view bytes);

// Whether bytes are text of the current code page without control characters: every byte decodes and no
// character is a C0 or C1 control or DEL.
bool IsPlainText(std::string_view bytes);

// Decodes 8-bit text to UTF-32 (for substring searches by character).
std::u32string ToUtf32(std::string_view bytes);
// The same into out, whose storage is reused: for many short texts in a row.
void ToUtf32(std::string_view bytes, std::u32string& out);
// The same, with where each character starts in bytes: starts[i] is the offset of out[i], and one more
// entry holds bytes.size(). A part of the text can then be replaced while the bytes around it, those that
// do not decode included, stay as they are.
void ToUtf32(std::string_view bytes, std::u32string& out, std::vector<std::size_t>& starts);

// Whether a character starts at offset `at` of the text (the text's end counts), as ToUtf32 splits it
// into characters. Text found by its bytes is found in the characters where it starts at one, when the
// code page writes each of its characters one way. Counts from the lead bytes just before `at`, not from
// the text's start.
bool StartsCharacter(std::string_view bytes, std::size_t at);

// Whether the current code page writes each character of the text with one byte sequence only (no other
// bytes decode to it), so that every text that decodes to hold the text holds its bytes. False where
// that is not known (a code page that is decoded by iconv, character by character).
bool WrittenOneWay(std::u32string_view text);

// Decodes UTF-8 text to UTF-32 (for text typed or pasted by the user). Returns nothing when the text is
// not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view utf8);

// Encodes UTF-8 text into the current code page. Returns nothing when a character has no mapping
// (or the input is not valid UTF-8); the caller refuses the text then.
std::optional<std::string> FromUtf8(std::string_view utf8);
// Many texts encoded, each as FromUtf8 would encode it, kept one after the other in one block of memory.
class EncodedTexts {
public:
    std::size_t size() const { return m_places.size(); }
    // The i-th text as FromUtf8 gives it, or nothing where FromUtf8 refuses it; valid while this lives.
    std::optional<std::string_view> operator[](std::size_t i) const
    {
        const Place& place = m_places[i];
        if (place.size == kRefused)
            return std::nullopt;
        return std::string_view(m_bytes).substr(place.at, place.size);
    }

private:
    friend EncodedTexts FromUtf8Each(const std::vector<std::string_view>& texts);
    static constexpr std::size_t kRefused = SIZE_MAX;
    struct Place {
        std::size_t at = 0, size = kRefused;
    };
    void Add(std::size_t i, std::string_view bytes)
    {
        m_places[i] = { m_bytes.size(), bytes.size() };
        m_bytes.append(bytes);
    }
    std::string m_bytes;
    std::vector<Place> m_places;
};
// Encodes many texts: the result of texts[i] at [i]. (The texts go through the converter together, which
// for a paste of many short values is much less work than one call each, and take no memory each.)
EncodedTexts FromUtf8Each(const std::vector<std::string_view>& texts);

// The length of the longest prefix of bytes that is at most maxBytes long and does not end inside a
// multi-byte character of the current code page.
std::size_t FitToWidth(std::string_view bytes, std::size_t maxBytes);

} // namespace codepage

// Finding and replacing text in the grid: each cell's text as it reads decoded from the code page, the
// case of Latin letters ignored unless the case must match.
#pragma once

#include "framework/outcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which cells a search looks at: every data cell, the data cells of the focused cell's column, or the
// selected block of cells (the selected rows' data cells).
enum class FindScope { AllCells, FocusedColumn, SelectedBlock };

struct FindOptions {
    bool matchCase = false;   // Latin letters only in the case given
    bool wholeCell = false;   // the cell's whole text, not a part of it
    FindScope scope = FindScope::AllCells;
};

// The text looked for, prepared once for a search over many cells.
class CellTextMatcher {
public:
    // utf8: the text as typed. Empty text, or text that is not valid UTF-8, matches no cell.
    explicit CellTextMatcher(std::string_view utf8, bool matchCase = false, bool wholeCell = false);

    bool MatchesNothing() const { return m_folded.empty(); }
    // Bytes that the text of every cell the text matches holds, for a quick pass over many cells; empty
    // when there are none such (Latin letters in either case).
    std::string_view HeldBytes() const { return m_matchCase && !m_ascii.empty() ? std::string_view(m_ascii) : std::string_view(m_bytes); }
    // Whether a cell's text (bytes of the current code page), decoded on its own, contains the text (or,
    // for a whole cell, is the text).
    bool Matches(std::string_view cellBytes) const;
    // The cell's text with every match replaced by `replacement` (bytes of the code page); a whole cell
    // becomes `replacement`. The bytes between matches stay as they are, those that do not decode too.
    // Nothing when the cell does not match.
    std::optional<std::string> Replaced(std::string_view cellBytes, std::string_view replacement) const;

private:
    // Where the text's bytes next occur in bytes from `from` on (ASCII letters in either case unless the
    // case must match), or npos. For an ASCII text this is necessary for a match in any cell (an ASCII
    // character is one byte of its own in the code page), and enough in a cell of ASCII bytes alone.
    std::size_t FindAsciiBytes(std::string_view bytes, std::size_t from) const;
    // Where the text next starts in a cell's bytes from `from` on, or npos, for a text found by its bytes
    // (ASCII text, or m_bytes): where those bytes start a character. Its characters are then the cell's
    // characters there, each written one way (an ASCII character is its byte), so this is where a
    // search of the cell's characters finds it.
    std::size_t FindInBytes(std::string_view bytes, std::size_t from) const;
    // The cell's characters, case-folded unless the case must match, into m_decoded, and where each starts
    // into m_starts when asked.
    void Decode(std::string_view cellBytes, bool withStarts) const;
    // Whether the cell holds the text: in its bytes (a text found by its bytes), or in its characters,
    // which are then in m_decoded (and m_starts when asked).
    enum class Found { No, InBytes, InCharacters };
    Found Find(std::string_view cellBytes, bool withStarts) const;

    std::u32string m_folded;   // the text, each character case-folded unless the case must match
    std::string m_ascii;       // the same when every character is ASCII, else empty
    // Otherwise the text's bytes in the code page when every cell that holds the text holds them, else empty.
    std::string m_bytes;
    unsigned char m_first[2] = {};   // the first ASCII byte in both cases (once when the case must match)
    bool m_matchCase = false;
    bool m_wholeCell = false;
    mutable std::u32string m_decoded;        // a cell's text, decoded; kept for its storage
    mutable std::vector<std::size_t> m_starts;   // where its characters start
};

// Latin letters (ASCII, Latin-1, Latin Extended, full-width) in lower case; every other character as it
// is. A letter outside ASCII never folds onto ASCII, so ASCII text is found by its bytes alone.
char32_t FoldLatinCase(char32_t c);

enum class FindDirection { Forward, Backward };

struct FindResult {
    bool found = false;
    bool wrapped = false;   // the search passed the end (or, backwards, the start) of the grid
    int row = -1;
    int column = -1;
};

// What a replace did: Done when it replaced or found a match, Refused when a cell's rule (or the code page)
// refused the replacement (a message names the cell and nothing changed), Negative when nothing matched.
struct ReplaceResult {
    Outcome outcome = Outcome::Negative;
    std::size_t replaced = 0;   // cells whose text changed
    FindResult next;            // Replace: the match found after the replaced cell
};

// Finding text in the grid: each cell's text as it reads decoded from the code page, the case of Latin
// letters ignored.
#pragma once

#include <string>
#include <string_view>

// The text looked for, prepared once for a search over many cells.
class CellTextMatcher {
public:
    // utf8: the text as typed. Empty text, or text that is not valid UTF-8, matches no cell.
    explicit CellTextMatcher(std::string_view utf8);

    bool MatchesNothing() const { return m_folded.empty(); }
    // Whether a cell's text (bytes of the current code page), decoded on its own, contains the text.
    bool Matches(std::string_view cellBytes) const;

private:
    bool ContainsAsciiBytes(std::string_view bytes) const;

    std::u32string m_folded;   // the text, each character case-folded
    std::string m_ascii;       // the same when every character is ASCII, else empty
    unsigned char m_first[2] = {};   // the first ASCII byte in both cases
    mutable std::u32string m_decoded;   // a cell's text, decoded; kept for its storage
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

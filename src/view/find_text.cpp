#include "view/find_text.h"

#include "framework/code_page.h"
#include "grid/grid_ctrl.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <optional>

namespace {

// Unicode case mapping comes from the C library's C.UTF-8 locale, whatever locale the process runs in.
locale_t UnicodeLocale()
{
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return locale;
}

inline unsigned char LowerAscii(unsigned char b)
{
    return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

} // namespace

char32_t FoldLatinCase(char32_t c)
{
    if (c < 0x80)
        return LowerAscii(static_cast<unsigned char>(c));
    const bool latin = (c >= 0xC0 && c <= 0x24F) || (c >= 0x1E00 && c <= 0x1EFF) || (c >= 0xFF21 && c <= 0xFF3A);
    locale_t unicode = latin ? UnicodeLocale() : locale_t(0);
    if (!unicode)
        return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), unicode);
    return lower >= 0x80 ? static_cast<char32_t>(lower) : c;
}

CellTextMatcher::CellTextMatcher(std::string_view utf8)
{
    std::optional<std::u32string> text = codepage::DecodeUtf8(utf8);
    if (!text)
        return;
    m_folded = std::move(*text);
    bool ascii = true;
    for (char32_t& c : m_folded) {
        c = FoldLatinCase(c);
        ascii = ascii && c < 0x80;
    }
    if (ascii && !m_folded.empty()) {
        m_ascii.assign(m_folded.begin(), m_folded.end());
        m_first[0] = static_cast<unsigned char>(m_ascii[0]);
        m_first[1] = m_first[0] >= 'a' && m_first[0] <= 'z' ? static_cast<unsigned char>(m_first[0] - ('a' - 'A')) : m_first[0];
    }
}

// The text's bytes anywhere in bytes, ASCII letters in either case. For an ASCII text this is necessary
// for a match in any cell (an ASCII character is one byte of its own in the code page), and enough in a
// cell of ASCII bytes alone.
bool CellTextMatcher::ContainsAsciiBytes(std::string_view bytes) const
{
    const std::size_t length = m_ascii.size();
    if (bytes.size() < length)
        return false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* wanted = reinterpret_cast<const unsigned char*>(m_ascii.data());
    for (std::size_t at = 0, last = bytes.size() - length; at <= last; ++at) {
        if (data[at] != m_first[0] && data[at] != m_first[1])
            continue;
        std::size_t k = 1;
        while (k < length && LowerAscii(data[at + k]) == wanted[k])
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

bool CellTextMatcher::Matches(std::string_view cellBytes) const
{
    if (m_folded.empty())
        return false;
    if (!m_ascii.empty()) {
        if (!ContainsAsciiBytes(cellBytes))
            return false;
        if (codepage::IsAscii(cellBytes))
            return true;
        // Bytes that look like the text may be the second halves of double-byte characters: decode.
    } else if (codepage::IsAscii(cellBytes)) {
        return false;   // a character beyond ASCII cannot be in ASCII text
    }
    std::u32string& text = m_decoded;
    codepage::ToUtf32(cellBytes, text);
    for (char32_t& c : text)
        c = FoldLatinCase(c);
    return text.find(m_folded) != std::u32string::npos;
}

// Cells are searched row by row, each row from the ID column to the last: the row-number column only
// counts rows. Forwards the search starts after the focused cell, backwards before it; it goes round
// once and ends on the focused cell itself. Without a focused cell it covers the grid from the first
// cell (backwards from the last) without going round.
FindResult CTrakdexView::FindText(const std::string& utf8, FindDirection direction)
{
    const CellTextMatcher matcher(utf8);
    const int firstRow = m_grid.GetFixedRows(), rows = m_grid.GetRows();
    const int firstColumn = layout::ColId, columns = m_grid.GetColumns();
    if (matcher.MatchesNothing() || rows <= firstRow || columns <= firstColumn)
        return {};

    // Cells are numbered in reading order.
    const long width = columns - firstColumn;
    const long count = (rows - firstRow) * width;
    const bool forward = direction == FindDirection::Forward;
    const int focusRow = m_grid.GetFocusRow(), focusColumn = m_grid.GetFocusColumn();
    long start = forward ? 0 : count - 1;
    if (focusRow >= firstRow && focusRow < rows && focusColumn >= 0 && focusColumn < columns) {
        const long focus = (focusRow - firstRow) * width + (focusColumn - firstColumn);
        // A focus in the row-number column sits just before the row's first searched cell.
        start = forward ? focus + 1 : focus - (focusColumn < firstColumn ? 0 : 1);   // count or -1: at the edge
    }

    FindResult result;
    auto look = [&](long from, long to) {   // cells from..to inclusive, in the search's direction
        int row = static_cast<int>(from / width) + firstRow;
        int column = static_cast<int>(from % width) + firstColumn;
        for (long n = forward ? to - from : from - to; n >= 0; --n) {
            if (matcher.Matches(m_grid.CellText(row, column))) {
                result.found = true;
                result.row = row;
                result.column = column;
                return true;
            }
            if (forward && ++column == columns) {
                column = firstColumn;
                ++row;
            } else if (!forward && --column < firstColumn) {
                column = columns - 1;
                --row;
            }
        }
        return false;
    };
    if (forward) {
        if (!(start < count && look(start, count - 1)) && start > 0)
            result.wrapped = look(0, start - 1);
    } else {
        if (!(start >= 0 && look(start, 0)) && start < count - 1)
            result.wrapped = look(count - 1, start + 1);
    }
    if (result.found)
        FocusCell(result.row, result.column);
    return result;
}

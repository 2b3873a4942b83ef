#include "view/find_text.h"

#include "framework/code_page.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "grid/grid_ctrl.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <optional>
#include <utility>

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

// Whether another character folds onto c (an upper-case Latin letter onto its lower case): then a cell may
// hold c in another form. Characters no other folds onto match only themselves, whatever the case.
bool IsFoldTarget(char32_t c)
{
    static const std::vector<char32_t> targets = [] {
        std::vector<char32_t> folded;
        for (char32_t from = 'A'; from <= 0xFF3A; ++from) {
            if (from == 0x250)
                from = 0x1E00;
            else if (from == 0x1F00)
                from = 0xFF21;
            if (const char32_t to = FoldLatinCase(from); to != from)
                folded.push_back(to);
        }
        std::sort(folded.begin(), folded.end());
        folded.erase(std::unique(folded.begin(), folded.end()), folded.end());
        return folded;
    }();
    return std::binary_search(targets.begin(), targets.end(), c);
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

CellTextMatcher::CellTextMatcher(std::string_view utf8, bool matchCase, bool wholeCell)
    : m_matchCase(matchCase), m_wholeCell(wholeCell)
{
    std::optional<std::u32string> text = codepage::DecodeUtf8(utf8);
    if (!text)
        return;
    m_folded = std::move(*text);
    bool ascii = true;
    for (char32_t& c : m_folded) {
        if (!m_matchCase)
            c = FoldLatinCase(c);
        ascii = ascii && c < 0x80;
    }
    if (ascii && !m_folded.empty()) {
        m_ascii.assign(m_folded.begin(), m_folded.end());
        m_first[0] = static_cast<unsigned char>(m_ascii[0]);
        const bool letter = !m_matchCase && m_first[0] >= 'a' && m_first[0] <= 'z';
        m_first[1] = letter ? static_cast<unsigned char>(m_first[0] - ('a' - 'A')) : m_first[0];
    } else if (!m_folded.empty() && (m_matchCase || std::none_of(m_folded.begin(), m_folded.end(), IsFoldTarget)) &&
               codepage::WrittenOneWay(m_folded)) {
        // The text's characters match only themselves (the case must match, or no letter has another
        // case) and each has one byte sequence in the code page: a cell holds the text only where it holds
        // these bytes. (Bytes that decode back to the text are those sequences, one after the other.)
        std::optional<std::string> bytes = codepage::FromUtf8(utf8);
        if (bytes && codepage::ToUtf32(*bytes) == m_folded)
            m_bytes = std::move(*bytes);
    }
}

std::size_t CellTextMatcher::FindAsciiBytes(std::string_view bytes, std::size_t from) const
{
    const std::size_t length = m_ascii.size();
    if (bytes.size() < length || from > bytes.size() - length)
        return std::string_view::npos;
    if (m_matchCase)
        return bytes.find(m_ascii, from);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* wanted = reinterpret_cast<const unsigned char*>(m_ascii.data());
    for (std::size_t at = from, last = bytes.size() - length; at <= last; ++at) {
        if (data[at] != m_first[0] && data[at] != m_first[1])
            continue;
        std::size_t k = 1;
        while (k < length && LowerAscii(data[at + k]) == wanted[k])
            ++k;
        if (k == length)
            return at;
    }
    return std::string_view::npos;
}

std::size_t CellTextMatcher::FindInBytes(std::string_view bytes, std::size_t from) const
{
    for (;; ++from) {
        from = m_ascii.empty() ? bytes.find(m_bytes, from) : FindAsciiBytes(bytes, from);
        if (from == std::string_view::npos || codepage::StartsCharacter(bytes, from))
            return from;
    }
}

void CellTextMatcher::Decode(std::string_view cellBytes, bool withStarts) const
{
    if (withStarts)
        codepage::ToUtf32(cellBytes, m_decoded, m_starts);
    else
        codepage::ToUtf32(cellBytes, m_decoded);
    if (!m_matchCase)
        for (char32_t& c : m_decoded)
            c = FoldLatinCase(c);
}

CellTextMatcher::Found CellTextMatcher::Find(std::string_view cellBytes, bool withStarts) const
{
    if (m_folded.empty())
        return Found::No;
    if (!m_ascii.empty() || !m_bytes.empty()) {
        // The text is in the cell where its bytes are, starting a character (see FindInBytes); most cells
        // do not hold the bytes at all.
        if (!m_wholeCell) {
            const std::size_t at = m_ascii.empty() ? cellBytes.find(m_bytes) : FindAsciiBytes(cellBytes, 0);
            if (at == std::string_view::npos)
                return Found::No;
            if (codepage::StartsCharacter(cellBytes, at))
                return Found::InBytes;
            return FindInBytes(cellBytes, at + 1) != std::string_view::npos ? Found::InBytes : Found::No;
        }
        // A cell of other bytes than the text's never reads as the whole text.
        if (!m_ascii.empty())
            return cellBytes.size() == m_ascii.size() && FindAsciiBytes(cellBytes, 0) == 0 ? Found::InBytes : Found::No;
        return cellBytes == m_bytes ? Found::InBytes : Found::No;
    }
    if (codepage::IsAscii(cellBytes))
        return Found::No;   // a character beyond ASCII cannot be in ASCII text
    Decode(cellBytes, withStarts);
    const bool found = m_wholeCell ? m_decoded == m_folded : m_decoded.find(m_folded) != std::u32string::npos;
    return found ? Found::InCharacters : Found::No;
}

bool CellTextMatcher::Matches(std::string_view cellBytes) const
{
    return Find(cellBytes, false) != Found::No;
}

std::optional<std::string> CellTextMatcher::Replaced(std::string_view cellBytes, std::string_view replacement) const
{
    const Found found = Find(cellBytes, true);
    if (found == Found::No)
        return std::nullopt;
    if (m_wholeCell)
        return std::string(replacement);
    std::string out;
    if (found == Found::InBytes) {
        const std::size_t length = m_ascii.empty() ? m_bytes.size() : m_ascii.size();
        std::size_t from = 0;
        for (std::size_t at; (at = FindInBytes(cellBytes, from)) != std::string_view::npos; from = at + length) {
            out.append(cellBytes.substr(from, at - from));
            out.append(replacement);
        }
        out.append(cellBytes.substr(from));
        return out;
    }
    // Character by character (Find decoded the cell): each match's bytes give way to the replacement, every
    // other byte stays.
    std::size_t from = 0;
    for (std::size_t at; (at = m_decoded.find(m_folded, from)) != std::u32string::npos; from = at + m_folded.size()) {
        out.append(cellBytes.substr(m_starts[from], m_starts[at] - m_starts[from]));
        out.append(replacement);
    }
    out.append(cellBytes.substr(m_starts[from]));
    return out;
}

std::optional<CellBlock> CTrakdexView::FindRegion(FindScope scope) const
{
    const int firstRow = m_grid.GetFixedRows(), rows = m_grid.GetRows();
    const int firstColumn = layout::ColId, columns = m_grid.GetColumns();
    if (rows <= firstRow || columns <= firstColumn)
        return std::nullopt;
    CellBlock region { firstRow, firstColumn, rows - firstRow, columns - firstColumn };
    switch (scope) {
    case FindScope::AllCells: break;
    case FindScope::FocusedColumn: {
        const int column = m_grid.GetFocusColumn();
        if (column < firstColumn || column >= columns)
            return std::nullopt;
        region.column = column;
        region.columns = 1;
        break;
    }
    case FindScope::SelectedBlock: {
        const std::optional<CellBlock> block = m_grid.SelectedBlock();
        if (!block)
            return std::nullopt;
        // The row numbers only count rows: the block's data cells.
        const int top = std::max(block->row, firstRow), left = std::max(block->column, firstColumn);
        const int bottom = std::min(block->row + block->rows, rows), right = std::min(block->column + block->columns, columns);
        if (top >= bottom || left >= right)
            return std::nullopt;
        region = { top, left, bottom - top, right - left };
        break;
    }
    }
    return region;
}

// Cells are searched row by row, each row from the region's first column to its last: the row-number
// column only counts rows. Forwards the search starts after the focused cell, backwards before it; it
// goes round once and ends on the focused cell itself. Without a focused cell it covers the region from
// its first cell (backwards from its last) without going round. A focus beside the region stands where
// it would in reading order: before a row's first cell, after its last, above or below the region.
FindResult CTrakdexView::FindInRegion(const CellTextMatcher& matcher, const CellBlock& region, FindDirection direction)
{
    const int firstRow = region.row, rows = region.row + region.rows;
    const int firstColumn = region.column, columns = region.column + region.columns;
    if (matcher.MatchesNothing() || region.rows <= 0 || region.columns <= 0)
        return {};

    // Cells are numbered in reading order.
    const long width = columns - firstColumn;
    const long count = (rows - firstRow) * width;
    const bool forward = direction == FindDirection::Forward;
    const int focusRow = m_grid.GetFocusRow(), focusColumn = m_grid.GetFocusColumn();
    long start = forward ? 0 : count - 1;
    if (focusRow >= m_grid.GetFixedRows() && focusRow < m_grid.GetRows() && focusColumn >= 0 && focusColumn < m_grid.GetColumns()) {
        // Where the focus stands: the cells before it are [0, before), those after it [after, count).
        long before = 0, after = 0;
        if (focusRow >= rows) {
            before = after = count;
        } else if (focusRow >= firstRow) {
            const long rowStart = (focusRow - firstRow) * width;
            if (focusColumn < firstColumn) {
                before = after = rowStart;
            } else if (focusColumn >= columns) {
                before = after = rowStart + width;
            } else {
                before = rowStart + (focusColumn - firstColumn);
                after = before + 1;
            }
        }
        start = forward ? after : before - 1;   // count or -1: at the edge
    }

    FindResult result;
    auto look = [&](long from, long to) {   // cells from..to inclusive, in the search's direction
        int row = static_cast<int>(from / width) + firstRow;
        int column = static_cast<int>(from % width) + firstColumn;
        for (long n = forward ? to - from : from - to; n >= 0; --n) {
            if (IsRowShown(row) && matcher.Matches(m_grid.CellText(row, column))) {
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
    return result;
}

FindResult CTrakdexView::FindText(const std::string& utf8, FindDirection direction, const FindOptions& options)
{
    const CellTextMatcher matcher(utf8, options.matchCase, options.wholeCell);
    const std::optional<CellBlock> region = FindRegion(options.scope);
    if (!region)
        return {};
    const FindResult result = FindInRegion(matcher, *region, direction);
    if (result.found)
        FocusMatch(result, options.scope);
    return result;
}

void CTrakdexView::FocusMatch(const FindResult& match, FindScope scope)
{
    if (scope != FindScope::SelectedBlock) {
        FocusCell(match.row, match.column);
        return;
    }
    // The block stays selected, so that the next search keeps to it.
    m_grid.SetFocusCell(match.row, match.column);
    m_grid.EnsureVisible(match.row, match.column);
}

ReplaceResult CTrakdexView::ReplaceText(const std::string& utf8, const std::string& replacement, const FindOptions& options)
{
    ReplaceResult result;
    const CellTextMatcher matcher(utf8, options.matchCase, options.wholeCell);
    const std::optional<CellBlock> region = FindRegion(options.scope);
    if (!region || matcher.MatchesNothing())
        return result;
    // The focused cell is replaced when it is still a match the search would find.
    const int row = m_grid.GetFocusRow(), column = m_grid.GetFocusColumn();
    if (region->Contains(row, column) && IsRowShown(row) && m_grid.CanEditCell(row, column) && matcher.Matches(m_grid.CellText(row, column))) {
        const std::optional<std::string> bytes = codepage::FromUtf8(replacement);
        const std::optional<std::string> replaced = bytes ? matcher.Replaced(m_grid.CellText(row, column), *bytes) : std::nullopt;
        const CellEdit edit = replaced ? ChangeCellText(row, column, *replaced) : CellEdit::NotInCodePage;
        if (!Accepted(edit)) {
            m_shell.ShowMessage(RefusalText(row, column, edit));
            result.outcome = Outcome::Refused;
            return result;
        }
        result.replaced = edit == CellEdit::Stored ? 1 : 0;
    }
    result.next = FindInRegion(matcher, *region, FindDirection::Forward);
    if (result.next.found)
        FocusMatch(result.next, options.scope);
    result.outcome = result.replaced > 0 || result.next.found ? Outcome::Done : Outcome::Negative;
    return result;
}

ReplaceResult CTrakdexView::ReplaceAll(const std::string& utf8, const std::string& replacement, const FindOptions& options)
{
    ReplaceResult result;
    const CellTextMatcher matcher(utf8, options.matchCase, options.wholeCell);
    const std::optional<CellBlock> region = FindRegion(options.scope);
    if (!region || matcher.MatchesNothing())
        return result;
    const std::optional<std::string> bytes = codepage::FromUtf8(replacement);

    // The new texts of the matching cells that can be edited, in reading order; read-only cells keep theirs.
    std::vector<std::pair<int, int>> cells;
    std::vector<std::string> texts;
    WorkProgress progress(m_shell, msg::Text(msg::Id::FindingReplacements), static_cast<std::uint64_t>(region->rows));
    const bool walked = m_grid.VisitCellTexts(*region, matcher.HeldBytes(), &progress, [&](int r, int c, std::string_view text) {
        std::optional<std::string> replaced = bytes ? matcher.Replaced(text, *bytes) : std::nullopt;
        if (!(bytes ? replaced.has_value() : matcher.Matches(text)) || !m_grid.CanEditCell(r, c))
            return true;
        cells.emplace_back(r, c);
        if (replaced) {
            result.replaced += *replaced != text;
            texts.push_back(std::move(*replaced));
        }
        return true;
    });
    if (!walked) {
        result.outcome = ReportCancelled();
        return result;
    }
    if (cells.empty())
        return result;

    // One step through the one change of many cells: a text one cell does not take refuses them all.
    const std::vector<std::string_view> values(texts.begin(), texts.end());
    std::vector<CellChange> changes;
    changes.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i)
        changes.push_back({ cells[i].first, cells[i].second, bytes ? &values[i] : nullptr });
    result.outcome = ChangeCells(changes) == CellsChanged::Done ? Outcome::Done : Outcome::Refused;
    if (result.outcome != Outcome::Done)
        result.replaced = 0;
    return result;
}

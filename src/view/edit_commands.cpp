// Copy, cut, paste, delete and the fills on the grid's selection, a block of cells or whole rows. Every
// cell they change goes through ChangeCellText's check; the clipboard is the shell's, with UTF-8 text.
// Rows a filter hides are not part of a block: its shown rows are the rows it has.
#include "view/trakdex_view.h"

#include "framework/code_page.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "framework/csv.h"
#include "view/cell_text.h"
#include "view/grid_layout.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr int kFirstCopiedColumn = 1;   // whole rows: columns 1 to 24, the row number left out
constexpr int kWholeRowFields = layout::kColumnCount - kFirstCopiedColumn;
const csv::Dialect kTabs { '\t', "\n" };

} // namespace

bool CTrakdexView::HasCopySource() const
{
    // Asked at every refresh of the commands' states: decided without listing the cells.
    return SelectionBlock() || IsFocusOnCell() || SelectedDataRows().size() >= 2;
}

std::vector<int> CTrakdexView::SelectedDataRows() const
{
    std::vector<int> rows = m_grid.SelectedRows();
    std::erase_if(rows, [this](int r) { return r < m_grid.GetFixedRows(); });
    return rows;
}

bool CTrakdexView::IsFocusOnCell() const
{
    const int row = m_grid.GetFocusRow(), column = m_grid.GetFocusColumn();
    return row >= m_grid.GetFixedRows() && row < m_grid.GetRows() && column >= 0 && column < m_grid.GetColumns();
}

bool CTrakdexView::CanChangeSelection() const
{
    return m_grid.IsEditingAllowed() && HasCopySource();
}

bool CTrakdexView::CanPaste() const
{
    return m_grid.IsEditingAllowed() && (IsFocusOnCell() || SelectionBlock());
}

bool CTrakdexView::CanFillDown() const
{
    return m_grid.IsEditingAllowed() && EditedBlock();
}

std::optional<CellBlock> CTrakdexView::SelectionBlock() const
{
    std::optional<CellBlock> block = m_grid.SelectedBlock();
    if (block && block->rows == 1 && m_grid.IsRowSelected(block->row) && m_grid.GetFocusRow() == block->row &&
        m_grid.GetFocusColumn() >= m_grid.GetFirstDataColumn())
        return std::nullopt;
    return block;
}

std::optional<CellBlock> CTrakdexView::EditedBlock() const
{
    if (const std::optional<CellBlock> block = SelectionBlock())
        return block;
    if (!IsFocusOnCell() || m_grid.GetFocusColumn() < m_grid.GetFirstDataColumn())
        return std::nullopt;
    return CellBlock { m_grid.GetFocusRow(), m_grid.GetFocusColumn(), 1, 1 };
}

std::vector<std::pair<int, int>> CTrakdexView::SelectionCells(bool emptying) const
{
    std::vector<std::pair<int, int>> cells;
    if (const std::optional<CellBlock> block = SelectionBlock()) {
        // A block as wide as the rows (whole rows, Select All) keeps the song's id when it is emptied,
        // so that each row still names its song.
        const bool wholeRows = block->column <= kFirstCopiedColumn && block->column + block->columns >= m_grid.GetColumns();
        cells.reserve(static_cast<std::size_t>(block->rows) * static_cast<std::size_t>(block->columns));
        for (int r = m_grid.NextShownRow(block->row); r < block->row + block->rows; r = m_grid.NextShownRow(r + 1))
            for (int c = block->column; c < block->column + block->columns; ++c)
                if (!(emptying && wholeRows && c < layout::kColumnCount && columns::kTable[c].identifiesSong))
                    cells.emplace_back(r, c);
        return cells;
    }
    const std::vector<int> rows = SelectedDataRows();
    if (rows.size() >= 2) {   // separate rows (Ctrl with a click): each whole
        for (int r : rows)
            for (int c = kFirstCopiedColumn; c < m_grid.GetColumns(); ++c)
                if (!emptying || !columns::kTable[c].identifiesSong)
                    cells.emplace_back(r, c);
        return cells;
    }
    if (IsFocusOnCell())
        cells.emplace_back(m_grid.GetFocusRow(), m_grid.GetFocusColumn());
    return cells;
}

std::string CTrakdexView::SelectionText() const
{
    const std::vector<std::pair<int, int>> cells = SelectionCells(false);
    if (cells.empty())
        return {};
    if (cells.size() == 1)
        return codepage::ToUtf8(m_grid.CellText(cells[0].first, cells[0].second));
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells[i].first == cells[i - 1].first ? kTabs.separator : '\n';
        csv::AppendField(text, codepage::ToUtf8(m_grid.CellText(cells[i].first, cells[i].second)), kTabs);
    }
    return text + std::string(kTabs.lineEnd);
}

std::optional<std::string> CTrakdexView::BlockText(int row, int column, int rows, int columns) const
{
    // In 64 bits: a block may reach far past the grid, up to twice the largest int.
    const auto clipped = [](int from, int count, int size) {
        const std::int64_t first = std::max(from, 0);
        const std::int64_t end = std::min<std::int64_t>(size, std::int64_t { from } + count);
        return std::make_pair(static_cast<int>(first), static_cast<int>(std::max(first, end)));
    };
    const auto [firstRow, endRow] = clipped(row, rows, m_grid.GetRows());
    const auto [firstColumn, endColumn] = clipped(column, columns, m_grid.GetColumns());
    if (firstRow == endRow || firstColumn == endColumn)
        return std::nullopt;
    std::string text;
    for (int r = m_grid.NextShownRow(firstRow); r < endRow; r = m_grid.NextShownRow(r + 1)) {
        std::vector<std::string> fields;
        for (int c = firstColumn; c < endColumn; ++c)
            fields.push_back(codepage::ToUtf8(m_grid.CellText(r, c)));
        csv::AppendRecord(text, fields, kTabs);
    }
    return text;
}

CTrakdexView::CellsChanged CTrakdexView::ChangeCells(const std::vector<CellChange>& changes)
{
    // Every text is checked before any cell changes, so a refusal leaves the grid as it was. The check
    // needs only the texts: a text the column's rule refuses is looked at with its cell, since a cell that
    // cannot be edited, is hidden or holds that text already keeps what it has. A text that many cells of
    // a column get in a row (a fill) is put to the rule once. Each cell is then looked up once, to be
    // stored; so a change of many cells reads each cell once.
    const std::string_view* ruled = nullptr;   // the last text the rule took, in the column `ruledColumn`
    int ruledColumn = -1;
    std::size_t bytes = 0;
    std::string scratch;   // the text of a cell that shows its song's
    for (const CellChange& change : changes) {
        // As CheckCellText decides for a cell that can be edited.
        CellEdit check = CellEdit::NotInCodePage;
        if (change.bytes && change.bytes == ruled && change.column == ruledColumn) {
            check = CellEdit::Stored;
        } else if (change.bytes) {
            bool anyRow = false;   // taken by the rule, not for one song's stored value
            check = CheckRule(change.row, change.column, *change.bytes, &anyRow);
            ruled = anyRow ? change.bytes : nullptr;
            ruledColumn = change.column;
        }
        if (change.bytes)
            bytes += change.bytes->size();
        if (check == CellEdit::Stored)
            continue;
        const CGridCtrl::FoundCell found = m_grid.FindCell(change.row, change.column);
        if (!found.editable || found.hidden || (change.bytes && celltext::SameText(m_grid.TextOf(found, scratch), *change.bytes)))
            continue;   // kept as it is
        m_shell.ShowMessage(RefusalText(change.row, change.column, check));
        return CellsChanged::Refused;
    }

    // The cells are stored as StoreCellText and SetCellEdited store and mark one, each noted in the one
    // step; the grid is redrawn once. Many cells lie beyond the processor's caches: each cell, then its
    // text, is asked for some cells ahead, so that memory is read while the cells before are handled.
    constexpr std::size_t kCellsAhead = CGridCtrl::kPrefetchCellsAhead, kTextsAhead = CGridCtrl::kPrefetchTextsAhead;
    constexpr std::size_t kPrefetchedFrom = 4096;
    const bool prefetch = changes.size() >= kPrefetchedFrom;
    std::optional<StepScope> step;   // from the first cell that can be edited
    const std::string_view* noted = nullptr;   // the text of the cell the step noted last
    CGridCtrl::FoundCell storedLast;      // a cell given the same text next shares its stored text
    const std::string_view* storedLastBytes = nullptr;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const CellChange& change = changes[i];
        if (prefetch && i + kCellsAhead < changes.size())
            m_grid.PrefetchCell(changes[i + kCellsAhead].row, changes[i + kCellsAhead].column, false);
        if (prefetch && i + kTextsAhead < changes.size())
            m_grid.PrefetchCell(changes[i + kTextsAhead].row, changes[i + kTextsAhead].column, true);
        CGridCtrl::FoundCell found = m_grid.FindCell(change.row, change.column);
        if (!found.editable || found.hidden)
            continue;   // kept as it is
        if (!step) {
            step.emplace(*this);
            m_step.Reserve(changes.size() - i, 2 * bytes);   // the old texts, about as long as the new ones
        }
        // (A cell that can be edited has a text: the check refused any without one.)
        std::string_view old = m_grid.TextOf(found, scratch);
        if (celltext::SameText(old, *change.bytes))
            continue;   // Unchanged
        if (!found.cell)   // a cell that shows its song's text keeps it, then takes the new one
            old = m_grid.KeepFoundCell(found);
        if (change.row < m_step.shapeBefore.rows) {   // rows the step adds are kept whole at its end
            if (change.bytes == noted)
                m_step.AddCellAfterLast(found.item, change.column, -1, old);
            else
                m_step.AddCell(found.item, change.column, -1, old, *change.bytes);
            noted = change.bytes;
        }
        if (storedLastBytes == change.bytes)
            m_grid.StoreTextOf(found, storedLast);
        else
            m_grid.StoreText(found, *change.bytes);
        storedLast = found;
        storedLastBytes = change.bytes;
        if (change.row >= 1 && change.column >= 1 && !m_editMarks.IsMarked(found.item, change.column))
            SetMark(found.item, change.column, true);   // as SetCellEdited marks a data cell
    }
    if (!step)
        return CellsChanged::NoneEditable;
    m_grid.Redraw();
    return CellsChanged::Done;
}

bool CTrakdexView::CheckBlock(const CellBlock& block)
{
    // In 64 bits: a block given by the command line may reach past the largest int.
    const std::int64_t endRow = std::int64_t { block.row } + block.rows;
    const std::int64_t endColumn = std::int64_t { block.column } + block.columns;
    if (block.rows >= 1 && block.columns >= 1 && block.row >= m_grid.GetFixedRows() &&
        block.column >= m_grid.GetFirstDataColumn() && endRow <= m_grid.GetRows() && endColumn <= m_grid.GetColumns())
        return true;
    m_shell.ShowMessage(RefusalText(block.row, block.column, CellEdit::OutOfRange));
    return false;
}

Outcome CTrakdexView::BlockOutcome(const CellBlock& block, CellsChanged changed)
{
    switch (changed) {
    case CellsChanged::Done: return Outcome::Done;
    case CellsChanged::NoneEditable: m_shell.ShowMessage(RefusalText(block.row, block.column, CellEdit::ReadOnly)); break;
    case CellsChanged::Refused: break;
    }
    return Outcome::Refused;
}

Outcome CTrakdexView::FillBlock(const CellBlock& block, std::string_view utf8)
{
    if (!CheckBlock(block))
        return Outcome::Refused;
    const std::optional<std::string> bytes = codepage::FromUtf8(utf8);
    const std::string_view text = bytes ? std::string_view(*bytes) : std::string_view();
    std::vector<CellChange> changes;
    changes.reserve(static_cast<std::size_t>(block.rows) * static_cast<std::size_t>(block.columns));
    for (int r = block.row; r < block.row + block.rows; ++r)
        for (int c = block.column; c < block.column + block.columns; ++c)
            changes.push_back({ r, c, bytes ? &text : nullptr });
    return BlockOutcome(block, ChangeCells(changes));
}

Outcome CTrakdexView::FillDown(const CellBlock& block)
{
    if (!CheckBlock(block))
        return Outcome::Refused;
    // A block one row high takes the row above it, as spreadsheets do (the rows shown, both).
    const int end = block.row + block.rows, top = m_grid.NextShownRow(block.row);
    const bool oneRow = top >= end || m_grid.NextShownRow(top + 1) >= end;
    const int source = oneRow ? m_grid.PreviousShownRow(std::min(top, end) - 1) : top;
    if (source < m_grid.GetFixedRows()) {
        m_shell.ShowMessage(msg::Text(msg::Id::NoRowAboveBlock));
        return Outcome::Refused;
    }
    std::vector<std::string> tops;
    for (int c = block.column; c < block.column + block.columns; ++c)
        tops.emplace_back(m_grid.CellText(source, c));
    const std::vector<std::string_view> topTexts(tops.begin(), tops.end());
    std::vector<CellChange> changes;
    for (int r = source + 1; r < end; ++r)
        for (int c = block.column; c < block.column + block.columns; ++c)
            changes.push_back({ r, c, &topTexts[static_cast<std::size_t>(c - block.column)] });
    return BlockOutcome(block, ChangeCells(changes));
}

bool CTrakdexView::PasteText(int row, int column, std::string_view utf8, char separator)
{
    return PasteLines(row, column, csv::SplitPastedFields(utf8, separator), 1);
}

bool CTrakdexView::PasteText(const CellBlock& into, std::string_view utf8, char separator)
{
    if (!CheckBlock(into))
        return false;
    const csv::PastedFields lines = csv::SplitPastedFields(utf8, separator);
    if (lines.LineCount() == 1 && lines.LineSize(0) == 1)
        return FillBlock(into, lines.Field(0, 0)) == Outcome::Done;
    bool asWide = lines.LineCount() > 0;
    for (std::size_t i = 0; i < lines.LineCount() && asWide; ++i)
        asWide = lines.LineSize(i) == static_cast<std::size_t>(into.columns);
    std::size_t height = 0;   // the block's shown rows
    for (int r = m_grid.NextShownRow(into.row); r < into.row + into.rows; r = m_grid.NextShownRow(r + 1))
        ++height;
    const bool tiles = asWide && height > lines.LineCount() && height % lines.LineCount() == 0;
    return PasteLines(into.row, into.column, lines, tiles ? height / lines.LineCount() : 1);
}

bool CTrakdexView::PasteLines(int row, int column, const csv::PastedFields& lines, std::size_t times)
{
    bool wholeRows = lines.LineCount() > 0;
    for (std::size_t i = 0; i < lines.LineCount() && wholeRows; ++i)
        wholeRows = lines.LineSize(i) == static_cast<std::size_t>(kWholeRowFields);
    if (wholeRows)
        column = kFirstCopiedColumn;

    // Each value is encoded once, however often it lands; nothing where the code page cannot hold it.
    const codepage::EncodedTexts encoded = codepage::FromUtf8Each(lines.fields);
    std::vector<std::string_view> values(encoded.size());
    std::vector<const std::string_view*> valueOf(encoded.size());   // null: not in the code page
    for (std::size_t i = 0; i < encoded.size(); ++i)
        if (const std::optional<std::string_view> value = encoded[i]) {
            values[i] = *value;
            valueOf[i] = &values[i];
        }
    // Each line goes to the next shown row; values past the grid's edge are dropped.
    std::vector<CellChange> changes;
    changes.reserve(lines.fields.size() * times);
    int r = row;   // the first line's row, then the shown rows after it
    for (std::size_t t = 0; t < times; ++t) {
        for (std::size_t i = 0; i < lines.LineCount(); ++i) {
            if (t + i > 0 && r < m_grid.GetRows())
                r = m_grid.NextShownRow(r + 1);
            if (r >= m_grid.GetRows())
                break;
            for (std::size_t j = 0; j < lines.LineSize(i); ++j) {
                const std::int64_t c = std::int64_t { column } + static_cast<std::int64_t>(j);
                if (c >= m_grid.GetColumns())
                    break;
                changes.push_back({ r, static_cast<int>(c), valueOf[lines.lineStarts[i] + j] });
            }
        }
    }
    // Nothing lands where it could be written (the header, the row numbers, past the grid): refused.
    return ChangeCells(changes) == CellsChanged::Done;
}

void CTrakdexView::ClearSelectionCells()
{
    const std::string_view empty;   // taken by every cell that can be edited
    std::vector<CellChange> changes;
    for (const auto& [row, column] : SelectionCells(true))
        changes.push_back({ row, column, &empty });
    ChangeCells(changes);
}

void CTrakdexView::OnEditCopy()
{
    m_shell.SetClipboardText(SelectionText());
}

void CTrakdexView::OnEditCut()
{
    OnEditCopy();
    ClearSelectionCells();
}

void CTrakdexView::OnEditClear()
{
    ClearSelectionCells();
}

Outcome CTrakdexView::OnEditPaste()
{
    const std::optional<ClipboardText> clipboard = m_shell.GetClipboardText();
    if (!clipboard || !CanPaste())
        return Outcome::Refused;
    const std::optional<CellBlock> block = SelectionBlock();
    const bool pasted = block ? PasteText(*block, clipboard->utf8, clipboard->separator)
                              : PasteText(m_grid.GetFocusRow(), m_grid.GetFocusColumn(), clipboard->utf8, clipboard->separator);
    return pasted ? Outcome::Done : Outcome::Refused;
}

Outcome CTrakdexView::OnEditFillDown()
{
    const std::optional<CellBlock> block = EditedBlock();
    return block ? FillDown(*block) : Outcome::Refused;
}

void CTrakdexView::OnEditSelectAll()
{
    m_grid.SelectAllCells();
}

void CTrakdexView::SelectColumn(int column)
{
    m_grid.SelectColumn(column);
}

// The focused cell, the anchor a selection is extended from, the selection (whole rows or a block) and
// the hidden rows that the selection leaves out.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

// An out-of-range row or column leaves no focus, both indexes -1. The anchor follows the focus, so
// a caller that wants to keep an anchor has to save it first, as MoveFocus does.
void CGridCtrl::SetFocusCell(int row, int column)
{
    if (d->store.InRange(row, column)) {
        d->focusRow = row;
        d->focusColumn = column;
    } else {
        d->focusRow = d->focusColumn = -1;
    }
    d->anchorRow = d->focusRow;
    d->anchorColumn = d->focusColumn;
    Changed();
}

void CGridCtrl::MoveFocus(int row, int column, bool extendSelection, bool keepSelection)
{
    // The old anchor serves only where whole rows are selected and one is set; otherwise the
    // target cell becomes the anchor. It is read before SetFocusCell overwrites it.
    const bool fromAnchor = extendSelection && d->rowSelectMode && d->anchorRow >= 0;
    const int anchorRow = fromAnchor ? d->anchorRow : row;
    const int anchorColumn = fromAnchor ? d->anchorColumn : column;
    SetFocusCell(row, column);
    d->anchorRow = anchorRow;
    d->anchorColumn = anchorColumn;
    if (!d->rowSelectMode)
        return;
    // The target row goes last because a single-row selection keeps just the last row.
    if (keepSelection)
        AddRowsToSelection(anchorRow, row);
    else
        SelectRows(anchorRow, row);
}

int CGridCtrl::GetFocusRow() const { return d->focusRow; }
int CGridCtrl::GetFocusColumn() const { return d->focusColumn; }

void CGridCtrl::SelectRows(int firstRow, int lastRow)
{
    d->selection.clear();
    AddRowsToSelection(firstRow, lastRow);
}

// Keeps the ranges sorted with a gap between them, which IsRowSelected's binary search relies on.
// With 2-4 and 8-9 selected, adding 5-6 gives 2-6 and 8-9; adding 5-7 closes the gap and gives
// 2-9.
void CGridCtrl::AddRowsToSelection(int firstRow, int lastRow)
{
    // Whole rows replace a block, even when clamping leaves no row to add.
    d->block.reset();
    if (d->singleRowSelect) {
        d->selection.clear();
        firstRow = lastRow;
    }
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, GetRows() - 1);
    if (firstRow <= lastRow) {
        // Ranges that overlap or touch the new one merge with it.
        std::vector<std::pair<int, int>> merged;
        merged.reserve(d->selection.size() + 1);
        bool placed = false;
        for (const auto& range : d->selection) {
            if (range.second + 1 < firstRow) {
                merged.push_back(range);
            } else if (range.first > lastRow + 1) {
                // Ranges come in order, so at the first one beyond the new range all that merge
                // with it have been taken in and its bounds are final.
                if (!placed)
                    merged.emplace_back(firstRow, lastRow);
                placed = true;
                merged.push_back(range);
            } else {
                firstRow = std::min(firstRow, range.first);
                lastRow = std::max(lastRow, range.second);
            }
        }
        if (!placed)
            merged.emplace_back(firstRow, lastRow);
        d->selection.swap(merged);
    }
    Changed();
}

// Splits the range that holds the row: 3-7 without 5 becomes 3-4 and 6-7, without 3 it becomes
// 4-7. A row in no range leaves the ranges as they are.
void CGridCtrl::DeselectRow(int row)
{
    std::vector<std::pair<int, int>> kept;
    kept.reserve(d->selection.size() + 1);
    for (const auto& range : d->selection) {
        if (row < range.first || row > range.second) {
            kept.push_back(range);
            continue;
        }
        if (range.first < row)
            kept.emplace_back(range.first, row - 1);
        if (row < range.second)
            kept.emplace_back(row + 1, range.second);
    }
    d->selection.swap(kept);
    Changed();
}

bool CGridCtrl::IsRowSelected(int row) const
{
    if (d->IsHidden(row))
        return false;
    // Finds the first range that starts after the row; only the one before it can contain the row.
    auto after = std::upper_bound(d->selection.begin(), d->selection.end(), row,
                                  [](int r, const std::pair<int, int>& range) { return r < range.first; });
    return after != d->selection.begin() && row <= std::prev(after)->second;
}

std::vector<int> CGridCtrl::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& range : d->selection)
        for (int r = range.first; r <= range.second; ++r)
            if (!d->IsHidden(r))
                rows.push_back(r);
    return rows;
}

// Hidden rows inside a range are included here, unlike in SelectedRows.
const std::vector<std::pair<int, int>>& CGridCtrl::SelectedRowRanges() const { return d->selection; }

void CGridCtrl::ClearSelection()
{
    d->selection.clear();
    d->block.reset();
    Changed();
}

int CGridCtrl::GetAnchorRow() const { return d->anchorRow; }
int CGridCtrl::GetAnchorColumn() const { return d->anchorColumn; }

void CGridCtrl::SelectBlock(int anchorRow, int anchorColumn, int row, int column)
{
    const int rows = GetRows(), columns = GetColumns(), firstColumn = d->FirstDataColumn();
    // Tested before clamping, since std::clamp needs a low bound no greater than the high one.
    if (d->fixedRows >= rows || firstColumn >= columns) {
        d->ClearFocusAndSelection();
        Changed();
        return;
    }
    anchorRow = d->NearestShownDataRow(std::clamp(anchorRow, d->fixedRows, rows - 1));
    row = d->NearestShownDataRow(std::clamp(row, d->fixedRows, rows - 1));
    if (row < 0) {   // every data row is hidden
        d->ClearFocusAndSelection();
        Changed();
        return;
    }
    anchorColumn = std::clamp(anchorColumn, firstColumn, columns - 1);
    column = std::clamp(column, firstColumn, columns - 1);
    d->selection.clear();
    // From anchor (5, 3) to (2, 4) the block starts at row 2, column 3, with 4 rows and 2 columns.
    // Hidden rows in between count in its height.
    d->block = CellBlock { std::min(anchorRow, row), std::min(anchorColumn, column), std::abs(row - anchorRow) + 1,
                           std::abs(column - anchorColumn) + 1 };
    // Set directly because SetFocusCell would move the anchor onto the focus.
    d->focusRow = row;
    d->focusColumn = column;
    d->anchorRow = anchorRow;
    d->anchorColumn = anchorColumn;
    Changed();
}

void CGridCtrl::SelectAllCells()
{
    const int firstColumn = d->FirstDataColumn();
    const bool onData = d->focusRow >= d->fixedRows && d->focusColumn >= firstColumn;   // -1: no focus
    const int row = onData ? d->focusRow : d->fixedRows, column = onData ? d->focusColumn : firstColumn;
    // Settles focus and anchor on one shown data cell; the block is then widened without moving
    // them.
    SelectBlock(row, column, row, column);
    if (d->block) {
        const int first = NextShownRow(d->fixedRows), last = PreviousShownRow(GetRows() - 1);
        d->block = CellBlock { first, firstColumn, last - first + 1, GetColumns() - firstColumn };
    }
    Changed();
}

void CGridCtrl::SelectColumn(int column)
{
    if (column < d->FirstDataColumn() || column >= GetColumns())
        return;
    const int row = d->focusRow >= d->fixedRows ? d->focusRow : d->fixedRows;
    SelectBlock(row, column, row, column);
    if (d->block) {
        const int first = NextShownRow(d->fixedRows), last = PreviousShownRow(GetRows() - 1);
        d->block = CellBlock { first, column, last - first + 1, 1 };
    }
    Changed();
}

// A single range of whole rows also counts as a block over the data columns, trimmed at both ends
// to shown data rows: range 0-4 with one fixed row and row 4 hidden gives rows 1-3. Several ranges
// give none.
std::optional<CellBlock> CGridCtrl::SelectedBlock() const
{
    if (d->block || d->selection.size() != 1)
        return d->block;
    const int first = NextShownRow(std::max(d->selection.front().first, d->fixedRows));
    const int last = PreviousShownRow(d->selection.front().second);
    const int firstColumn = d->FirstDataColumn();
    if (first > last || firstColumn >= GetColumns())
        return std::nullopt;
    return CellBlock { first, firstColumn, last - first + 1, GetColumns() - firstColumn };
}

int CGridCtrl::GetFirstDataColumn() const { return d->FirstDataColumn(); }

bool CGridCtrl::IsCellSelected(int row, int column) const
{
    return d->block ? d->block->Contains(row, column) && !d->IsHidden(row) : IsRowSelected(row);
}

// ---- Hidden rows

bool CGridCtrl::IsRowHidden(int row) const { return d->IsHidden(row); }

// Rows beyond the end of `hidden` are shown, which is how ShowAllRows works with an empty list,
// and fixed rows are never hidden. The revision grows even if no flag changes.
void CGridCtrl::SetHiddenRows(const std::vector<bool>& hidden)
{
    std::vector<cellstore::Row>& rows = d->store.rows;
    int count = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].hidden = r >= static_cast<std::size_t>(d->fixedRows) && r < hidden.size() && hidden[r];
        count += rows[r].hidden;
    }
    d->hiddenRows = count;
    ++d->shownRowsRevision;
    Changed();
}

void CGridCtrl::ShowAllRows() { SetHiddenRows({}); }

int CGridCtrl::HiddenRowCount() const { return d->hiddenRows; }

std::uint64_t CGridCtrl::ShownRowsRevision() const { return d->shownRowsRevision; }

// Returns the row itself when it is shown, and GetRows() when no shown row is left.
int CGridCtrl::NextShownRow(int row) const
{
    row = std::max(row, 0);
    while (row < GetRows() && d->IsHidden(row))
        ++row;
    return std::min(row, GetRows());
}

int CGridCtrl::PreviousShownRow(int row) const
{
    row = std::min(row, GetRows() - 1);
    while (row >= 0 && d->IsHidden(row))
        --row;
    return std::max(row, -1);
}

// Looks down first, and up only if nothing below is shown: with rows 4-7 hidden, row 4 leads to 8
// although 3 is closer. Expects an existing data row; -1 means that no data row is shown.
int CGridCtrl::Impl::NearestShownDataRow(int row) const
{
    const int rows = static_cast<int>(store.rows.size());
    int shown = row;
    while (shown < rows && IsHidden(shown))
        ++shown;
    if (shown < rows)
        return shown;
    for (shown = row; shown >= fixedRows && IsHidden(shown); --shown) {
    }
    return shown >= fixedRows ? shown : -1;
}

// Drops the hidden flag of rows that now lie among the fixed ones. The revision grows even if the
// count stays the same, unless no row was hidden before.
void CGridCtrl::Impl::RecountHiddenRows()
{
    if (hiddenRows == 0)
        return;
    ++shownRowsRevision;
    int count = 0;
    for (std::size_t r = 0; r < store.rows.size(); ++r) {
        cellstore::Row& row = store.rows[r];
        row.hidden = row.hidden && r >= static_cast<std::size_t>(fixedRows);
        count += row.hidden;
    }
    hiddenRows = count;
}

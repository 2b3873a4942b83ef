// The focused cell and the selected rows.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

void CGridCtrl::SetFocusCell(int row, int column)
{
    if (d->store.InRange(row, column)) {
        d->focusRow = row;
        d->focusColumn = column;
    } else {
        d->focusRow = d->focusColumn = -1;
    }
    d->anchorRow = d->focusRow;
    Changed();
}

void CGridCtrl::MoveFocus(int row, int column, bool extendSelection, bool keepSelection)
{
    const int anchor = extendSelection && d->rowSelectMode && d->anchorRow >= 0 ? d->anchorRow : row;
    SetFocusCell(row, column);
    d->anchorRow = anchor;
    if (!d->rowSelectMode)
        return;
    if (keepSelection)
        AddRowsToSelection(anchor, row);
    else
        SelectRows(anchor, row);
}

int CGridCtrl::GetFocusRow() const { return d->focusRow; }
int CGridCtrl::GetFocusColumn() const { return d->focusColumn; }

void CGridCtrl::SelectRows(int firstRow, int lastRow)
{
    d->selection.clear();
    AddRowsToSelection(firstRow, lastRow);
}

void CGridCtrl::AddRowsToSelection(int firstRow, int lastRow)
{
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
    auto after = std::upper_bound(d->selection.begin(), d->selection.end(), row,
                                  [](int r, const std::pair<int, int>& range) { return r < range.first; });
    return after != d->selection.begin() && row <= std::prev(after)->second;
}

std::vector<int> CGridCtrl::SelectedRows() const
{
    std::vector<int> rows;
    for (const auto& range : d->selection)
        for (int r = range.first; r <= range.second; ++r)
            rows.push_back(r);
    return rows;
}

void CGridCtrl::ClearSelection()
{
    d->selection.clear();
    Changed();
}

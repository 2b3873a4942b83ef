// The header sort: the rows ordered by a column's texts, as a click on the column's header orders them.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

using cellstore::Row;

bool CGridCtrl::OnHeaderClick(int row, int column)
{
    if (row < 0 || row >= d->fixedRows)
        return false;
    return SortByColumn(column, column == d->sortColumn ? !d->sortAscending : true);
}

bool CGridCtrl::SortByColumn(int column, bool ascending)
{
    if (!d->headerSort || !d->rowSelectMode || column < 0 || column >= d->store.columns)
        return false;
    d->sortColumn = column;
    d->sortAscending = ascending;

    // Sort row numbers, then move each row once (a row is where its cells start, its height and value). std::string::compare orders bytes as unsigned chars,
    // so "10" comes before "9" and bytes above 0x7F after ASCII. The sort is stable in both directions:
    // rows with equal keys keep their order, also when descending.
    // The keys are gathered first, next to their row numbers, so that comparing does not chase each
    // row's cells.
    std::vector<Row>& rows = d->store.rows;
    const int first = d->fixedRows;
    struct Key {
        std::string_view text;
        int row;
    };
    std::vector<Key> order;
    order.reserve(rows.size() - first);
    for (int r = first; r < static_cast<int>(rows.size()); ++r)
        order.push_back({ d->store.Text(d->store.cells[rows[r].first + static_cast<std::size_t>(column)]), r });
    if (ascending)
        std::stable_sort(order.begin(), order.end(), [](const Key& a, const Key& b) { return a.text.compare(b.text) < 0; });
    else
        std::stable_sort(order.begin(), order.end(), [](const Key& a, const Key& b) { return b.text.compare(a.text) < 0; });

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (int r = 0; r < first; ++r)
        sorted.push_back(std::move(rows[r]));
    for (const Key& key : order)
        sorted.push_back(std::move(rows[key.row]));
    rows.swap(sorted);

    d->ClearFocusAndSelection();
    Changed();
    return true;
}

int CGridCtrl::GetSortColumn() const { return d->sortColumn; }
bool CGridCtrl::IsSortAscending() const { return d->sortAscending; }

bool CGridCtrl::ReorderRows(const std::vector<int>& order)
{
    std::vector<Row>& rows = d->store.rows;
    const int first = d->fixedRows;
    if (order.size() != rows.size() - static_cast<std::size_t>(first))
        return false;
    std::vector<bool> named(rows.size(), false);
    for (int r : order) {
        if (r < first || r >= static_cast<int>(rows.size()) || named[static_cast<std::size_t>(r)])
            return false;
        named[static_cast<std::size_t>(r)] = true;
    }
    std::vector<Row> reordered(rows.begin(), rows.begin() + first);
    reordered.reserve(rows.size());
    for (int r : order)
        reordered.push_back(rows[static_cast<std::size_t>(r)]);
    rows.swap(reordered);
    d->ClearFocusAndSelection();
    Changed();
    return true;
}


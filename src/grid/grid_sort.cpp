// The header sort: the rows ordered by a column's texts or values, as a click on the column's header
// orders them, and the moves of rows that sorts and other orders share.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <optional>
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

    // std::string::compare orders bytes as unsigned chars, so "10" comes before "9" and bytes above 0x7F
    // after ASCII. The sort is stable in both directions: rows with equal keys keep their order, also when
    // descending. The keys are gathered first, next to their row numbers, so that comparing does not
    // chase each row's cells.
    const std::vector<Row>& rows = d->store.rows;
    struct Key {
        std::string_view text;
        int row;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size() - d->fixedRows);
    for (int r = d->fixedRows; r < static_cast<int>(rows.size()); ++r)
        keys.push_back({ d->store.Text(d->store.cells[rows[r].first + static_cast<std::size_t>(column)]), r });
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.text.compare(b.text) < 0; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return b.text.compare(a.text) < 0; });

    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.row);
    d->MoveRows(order);
    Changed();
    return true;
}

bool CGridCtrl::SortByColumn(int column, bool ascending, const CellValue& value)
{
    if (!d->headerSort || !d->rowSelectMode || column < 0 || column >= d->store.columns)
        return false;
    d->sortColumn = column;
    d->sortAscending = ascending;

    // Rows with a value are sorted by it, stable both ways; the others follow in their order.
    const std::vector<Row>& rows = d->store.rows;
    struct Key {
        double value;
        int row;
    };
    std::vector<Key> keys;
    std::vector<int> without;
    keys.reserve(rows.size() - d->fixedRows);
    for (int r = d->fixedRows; r < static_cast<int>(rows.size()); ++r) {
        if (const std::optional<double> v = value(d->store.Text(d->store.cells[rows[r].first + static_cast<std::size_t>(column)])))
            keys.push_back({ *v, r });
        else
            without.push_back(r);
    }
    if (ascending)
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.value < b.value; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return b.value < a.value; });

    std::vector<int> order;
    order.reserve(keys.size() + without.size());
    for (const Key& key : keys)
        order.push_back(key.row);
    order.insert(order.end(), without.begin(), without.end());
    d->MoveRows(order);
    Changed();
    return true;
}

int CGridCtrl::GetSortColumn() const { return d->sortColumn; }
bool CGridCtrl::IsSortAscending() const { return d->sortAscending; }

void CGridCtrl::ClearSortColumn()
{
    d->sortColumn = -1;
    d->sortAscending = true;
    Changed();
}

bool CGridCtrl::ReorderRows(const std::vector<int>& order)
{
    const std::vector<Row>& rows = d->store.rows;
    const int first = d->fixedRows;
    if (order.size() != rows.size() - static_cast<std::size_t>(first))
        return false;
    std::vector<bool> named(rows.size(), false);
    for (int r : order) {
        if (r < first || r >= static_cast<int>(rows.size()) || named[static_cast<std::size_t>(r)])
            return false;
        named[static_cast<std::size_t>(r)] = true;
    }
    d->MoveRows(order);
    Changed();
    return true;
}

void CGridCtrl::Impl::MoveRows(const std::vector<int>& order)
{
    // Each row moves once (where its cells start, its height and value); the cells of the row-header
    // columns are put back where they stood, so that they go on numbering the rows from the top.
    std::vector<Row>& rows = store.rows;
    const auto first = static_cast<std::size_t>(fixedRows);
    const auto headers = static_cast<std::size_t>(FirstDataColumn());
    struct HeaderCell {
        cellstore::Cell cell;
        cellstore::Look look;   // of a cell whose pair is kept in the overflow map, by cell index
    };
    std::vector<HeaderCell> standing;
    standing.reserve(headers * order.size());
    for (std::size_t r = first; r < rows.size() && headers > 0; ++r) {
        for (std::size_t c = 0; c < headers; ++c) {
            const std::size_t index = rows[r].first + c;
            HeaderCell kept { store.cells[index], {} };
            if ((kept.cell.look & cellstore::kLookMask) == cellstore::kLookElsewhere) {
                kept.look = store.overflowLooks.at(index);
                store.overflowLooks.erase(index);
            }
            standing.push_back(kept);
        }
    }

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    sorted.insert(sorted.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
    for (int r : order)
        sorted.push_back(rows[static_cast<std::size_t>(r)]);
    rows.swap(sorted);

    for (std::size_t i = 0; i < standing.size(); ++i) {
        const std::size_t index = rows[first + i / headers].first + i % headers;
        store.cells[index] = standing[i].cell;
        if ((standing[i].cell.look & cellstore::kLookMask) == cellstore::kLookElsewhere)
            store.overflowLooks[index] = standing[i].look;
    }
    ClearFocusAndSelection();
}

// The header sort: the rows ordered by a column's texts or values, as a click on the column's header
// orders them, and the moves of rows that sorts and other orders share.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using cellstore::Cell;
using cellstore::Row;

namespace {

// Rows that a sort moved lie anywhere in the cell array, and their texts anywhere in the arena: reading a
// column row by row would wait for memory at each row. So each row's cell and text are asked for a few
// rows ahead, and the memory is read while the rows before are handled.
constexpr int kCellsAhead = 16;
constexpr int kTextsAhead = 8;

// Calls visit(row, text) for the column's cell of every row from firstRow on, in row order.
template <typename Visit>
void VisitColumnTexts(const cellstore::CellStore& store, int firstRow, int column, Visit visit)
{
    const std::vector<Row>& rows = store.rows;
    const int end = static_cast<int>(rows.size());
    const auto cellOf = [&](int r) -> const Cell& { return store.cells[rows[r].first + static_cast<std::size_t>(column)]; };
    for (int r = firstRow; r < end; ++r) {
        if (r + kCellsAhead < end)
            __builtin_prefetch(&cellOf(r + kCellsAhead));
        if (r + kTextsAhead < end && cellOf(r + kTextsAhead).length != 0)
            __builtin_prefetch(store.arena.At(cellOf(r + kTextsAhead).text));
        visit(r, store.Text(cellOf(r)));
    }
}

// A value as 64 bits that order as the values do (negative values below positive ones, -0 with 0).
std::uint64_t OrderedBits(double value)
{
    if (value == 0)
        value = 0;
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return bits & (std::uint64_t(1) << 63) ? ~bits : bits | (std::uint64_t(1) << 63);
}

struct KeyedRow {
    std::uint64_t key;
    int row;
};

// Orders rows by their keys, stable. A sort by cell values is one of the grid's costliest actions on a long
// list, so this is a radix sort: one pass over the rows for each byte in which the keys differ (a column of
// small numbers has three or four such bytes), where a comparison sort reads each row log n times.
void SortByKeys(std::vector<KeyedRow>& rows)
{
    constexpr std::size_t kFewRows = 2048;   // below this a comparison sort costs less than the passes' tables
    if (rows.size() < kFewRows) {
        std::stable_sort(rows.begin(), rows.end(), [](const KeyedRow& a, const KeyedRow& b) { return a.key < b.key; });
        return;
    }
    std::array<std::array<std::size_t, 256>, sizeof(std::uint64_t)> counts {};
    for (const KeyedRow& row : rows)
        for (std::size_t byte = 0; byte < counts.size(); ++byte)
            ++counts[byte][(row.key >> (8 * byte)) & 0xFF];
    std::vector<KeyedRow> sorted(rows.size());
    for (std::size_t byte = 0; byte < counts.size(); ++byte) {
        std::array<std::size_t, 256>& count = counts[byte];
        if (std::find(count.begin(), count.end(), rows.size()) != count.end())
            continue;   // every key has the same byte here
        std::size_t start = 0;
        for (std::size_t& n : count)
            start += std::exchange(n, start);
        for (const KeyedRow& row : rows)
            sorted[count[(row.key >> (8 * byte)) & 0xFF]++] = row;
        rows.swap(sorted);
    }
}

} // namespace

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
    VisitColumnTexts(d->store, d->fixedRows, column, [&](int r, std::string_view text) { keys.push_back({ text, r }); });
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

    // Rows with a value are sorted by it, stable both ways (descending, by the keys turned round); the
    // others follow in their order.
    std::vector<KeyedRow> keys;
    std::vector<int> without;
    keys.reserve(d->store.rows.size() - d->fixedRows);
    VisitColumnTexts(d->store, d->fixedRows, column, [&](int r, std::string_view text) {
        if (const std::optional<double> v = value(text); v && !std::isnan(*v))
            keys.push_back({ ascending ? OrderedBits(*v) : ~OrderedBits(*v), r });
        else
            without.push_back(r);
    });
    SortByKeys(keys);

    std::vector<int> order;
    order.reserve(keys.size() + without.size());
    for (const KeyedRow& key : keys)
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
    if (hiddenRows > 0)   // the hidden rows move with their rows: the n-th shown row is another
        ++shownRowsRevision;
    struct HeaderCell {
        cellstore::Cell cell;
        cellstore::Look look;   // of a cell whose pair is kept in the overflow map, by cell index
    };
    std::vector<HeaderCell> standing;
    standing.reserve(headers * order.size());
    for (std::size_t r = first; r < rows.size() && headers > 0; ++r) {
        if (r + kCellsAhead < rows.size())
            __builtin_prefetch(&store.cells[rows[r + kCellsAhead].first]);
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
        if (i % headers == 0 && first + i / headers + kCellsAhead < rows.size())
            __builtin_prefetch(&store.cells[rows[first + i / headers + kCellsAhead].first], 1);
        const std::size_t index = rows[first + i / headers].first + i % headers;
        store.cells[index] = standing[i].cell;
        if ((standing[i].cell.look & cellstore::kLookMask) == cellstore::kLookElsewhere)
            store.overflowLooks[index] = standing[i].look;
    }
    ClearFocusAndSelection();
}

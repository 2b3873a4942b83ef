// The header sort: the rows ordered by a column's texts or values, as a click on the column's header
// orders them, and the moves of rows that sorts and other orders share.
#include "grid/grid_ctrl.h"

#include "grid/grid_impl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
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
constexpr int kCellsAhead = CGridCtrl::kPrefetchCellsAhead;
constexpr int kTextsAhead = CGridCtrl::kPrefetchTextsAhead;

// Calls visit(row, text) for the column's cell of every row from firstRow on, in row order. The texts of
// rows shown from the source are copied into `kept` when there is one (so that they all stay), else
// each is valid for its call only.
// `sourced(row, scratch)` gives the text of a row shown from the source.
template <typename Sourced, typename Visit>
void VisitColumnTexts(const cellstore::CellStore& store, const CellSource* source, int firstRow, int column, cellstore::TextArena* kept,
                      Sourced sourced, Visit visit)
{
    const std::vector<Row>& rows = store.rows;
    const int end = static_cast<int>(rows.size());
    std::string scratch;
    for (int r = firstRow; r < end; ++r) {
        PrefetchCellOf(store, source, r + kCellsAhead, column, false);
        PrefetchCellOf(store, source, r + kTextsAhead, column, true);
        if (rows[r].cells && !cellstore::FollowsSource(rows[r].cells[column])) {
            visit(r, store.Text(rows[r].cells[column]));
            continue;
        }
        scratch.clear();
        std::string_view text = sourced(r, scratch);
        if (kept && !text.empty()) {
            char* copy = kept->At(kept->Allocate(text.size()));
            std::memcpy(copy, text.data(), text.size());
            text = std::string_view(copy, text.size());
        }
        visit(r, text);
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
    cellstore::TextArena sourceTexts;   // the texts of rows shown from the source, for as long as the sort
    const auto sourced = [&](int r, std::string& scratch) { return d->TextAt(r, column, scratch); };
    VisitColumnTexts(d->store, d->source, d->fixedRows, column, &sourceTexts, sourced, [&](int r, std::string_view text) { keys.push_back({ text, r }); });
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
    const auto sourced = [&](int r, std::string& scratch) { return d->TextAt(r, column, scratch); };
    VisitColumnTexts(d->store, d->source, d->fixedRows, column, nullptr, sourced, [&](int r, std::string_view text) {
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
    // Each row moves once (its cells, height and value); the cells of the row-header columns are put back
    // where they stood, so that they go on numbering the rows from the top. Rows shown from the source
    // number themselves wherever they are; where such a row and a row with cells of its own trade places,
    // the header cells are written as the place showed them.
    std::vector<Row>& rows = store.rows;
    const auto first = static_cast<std::size_t>(fixedRows);
    const auto headers = static_cast<std::size_t>(FirstDataColumn());
    if (hiddenRows > 0)   // the hidden rows move with their rows: the n-th shown row is another
        ++shownRowsRevision;
    struct HeaderCell {
        cellstore::Cell cell;
        cellstore::Look look;   // of a cell whose pair is kept in the overflow map
    };
    enum class Stood : std::uint8_t { Cells, Source, Empty };   // what the place's header cells were
    std::vector<Stood> stood;
    std::vector<HeaderCell> standing;   // of the places whose row had cells, in place order
    const bool anyOwnCells = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.end(), [](const Row& row) { return row.cells; });
    if (headers > 0 && anyOwnCells) {
        stood.reserve(rows.size() - first);
        for (std::size_t r = first; r < rows.size(); ++r) {
            if (r + kCellsAhead < rows.size() && rows[r + kCellsAhead].cells)
                __builtin_prefetch(rows[r + kCellsAhead].cells);
            if (!rows[r].cells) {
                stood.push_back(rows[r].fromSource ? Stood::Source : Stood::Empty);
                continue;
            }
            stood.push_back(Stood::Cells);
            for (std::size_t c = 0; c < headers; ++c) {
                cellstore::Cell& cell = rows[r].cells[c];
                HeaderCell kept { cell, {} };
                if ((cell.look & cellstore::kLookMask) == cellstore::kLookElsewhere) {
                    kept.look = store.overflowLooks.at(&cell);
                    store.overflowLooks.erase(&cell);
                    cell.look = 0;
                }
                standing.push_back(kept);
            }
        }
    }

    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    sorted.insert(sorted.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(first));
    for (int r : order)
        sorted.push_back(rows[static_cast<std::size_t>(r)]);
    rows.swap(sorted);

    std::size_t next = 0;   // in standing
    std::string scratch;
    for (std::size_t i = 0; i < stood.size(); ++i) {
        const int r = static_cast<int>(first + i);
        Row& row = rows[first + i];
        switch (stood[i]) {
        case Stood::Cells: {
            cellstore::Cell* cells = OwnCells(r);
            for (std::size_t c = 0; c < headers; ++c, ++next) {
                if ((cells[c].look & cellstore::kLookMask) == cellstore::kLookElsewhere)
                    store.overflowLooks.erase(&cells[c]);
                cells[c] = standing[next].cell;
                if ((standing[next].cell.look & cellstore::kLookMask) == cellstore::kLookElsewhere)
                    store.overflowLooks[&cells[c]] = standing[next].look;
            }
            break;
        }
        case Stood::Source:
            if (row.fromSource && !row.cells)
                break;   // it numbers itself
            for (std::size_t c = 0; c < headers; ++c) {
                scratch.clear();
                const auto column = static_cast<int>(c);
                cellstore::Cell& cell = OwnCells(r)[c];
                // (the cell's old text may be a header cell kept above: it stays where it is)
                store.SetTextElsewhere(cell, source->Text(row.itemData, r, column, scratch));
                store.SetLook(cell, { source->State(column), source->Format(column) });
            }
            break;
        case Stood::Empty:
            if (!row.cells && !row.fromSource)
                break;
            for (std::size_t c = 0; c < headers; ++c) {
                cellstore::Cell& cell = OwnCells(r)[c];
                store.SetTextElsewhere(cell, {});
                store.SetLook(cell, { 0, 0 });
            }
            break;
        }
    }
    ClearFocusAndSelection();
}

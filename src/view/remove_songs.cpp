// Removing songs: the rows leave the grid and their records, dates and entries leave the list, as one
// step. The other rows keep their cells as they show them (typed texts not yet applied too) and their
// edited marks; only the records' places, which the rows' item values are, move up.
#include "view/trakdex_view.h"

#include "framework/shell.h"
#include "view/grid_layout.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>

namespace {

// The places of a side table's entries whose id is in `gone` but not in `staying`.
template <typename Entry>
std::vector<std::size_t> EntriesOfIds(const std::vector<Entry>& table, const std::unordered_set<std::int32_t>& gone,
                                      const std::unordered_set<std::int32_t>& staying)
{
    // Places come out ascending because the table is scanned in order. An id that a staying song
    // shares keeps its entries, since that song still finds them by id.
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (gone.count(table[i].songId) && !staying.count(table[i].songId))
            places.push_back(i);
    return places;
}

} // namespace

// Selected data rows win; the edited block stands in when there are none. Rows that are not shown
// are dropped either way, so the result can be empty although CanRemoveSongs says yes.
std::vector<int> CTrakdexView::SelectionRows() const
{
    std::vector<int> rows = SelectedDataRows();
    if (rows.empty())
        if (const std::optional<CellBlock> block = EditedBlock())
            for (int r = block->row; r < block->row + block->rows; ++r)
                rows.push_back(r);
    std::erase_if(rows, [this](int r) { return !IsRowShown(r); });
    return rows;
}

bool CTrakdexView::CanRemoveSongs() const
{
    return m_grid.IsEditingAllowed() && (!SelectedDataRows().empty() || EditedBlock());
}

Outcome CTrakdexView::OnRemoveSongs()
{
    const std::vector<int> rows = SelectionRows();
    if (!CanRemoveSongs() || rows.empty())
        return Outcome::Refused;
    return RemoveRows(rows);
}

// Counts shown rows, not grid rows: with row 6 hidden, row 5 and count 3 give rows 5, 7 and 8. It
// is all or nothing: if the first row is hidden or fixed, or too few shown rows follow, a message
// appears and nothing leaves.
Outcome CTrakdexView::RemoveRowsFrom(int row, int count)
{
    std::vector<int> rows;
    const int first = m_grid.GetFixedRows(), total = m_grid.GetRows();
    for (int r = std::max(row, first); r < total && static_cast<int>(rows.size()) < count; ++r)
        if (IsRowShown(r))
            rows.push_back(r);
    if (row < first || count < 1 || !IsRowShown(row) || static_cast<int>(rows.size()) < count) {
        m_shell.ShowMessage(RefusalText(row, layout::ColRow, CellEdit::OutOfRange));
        return Outcome::Refused;
    }
    return RemoveRows(rows);
}

// Takes rows in any order and with repeats. They are sorted and made unique first because the
// range check reads just the two ends, TakeOutRows walks them in step with the grid, and the focus
// goes by the smallest.
Outcome CTrakdexView::RemoveRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int first = m_grid.GetFixedRows(), total = m_grid.GetRows();
    if (rows.empty() || rows.front() < first || rows.back() >= total) {
        m_shell.ShowMessage(RefusalText(-1, layout::ColRow, CellEdit::OutOfRange));
        return Outcome::Refused;
    }
    if (!m_grid.IsEditingAllowed()) {
        m_shell.ShowMessage(RefusalText(-1, layout::ColRow, CellEdit::EditingNotAllowed));
        return Outcome::Refused;
    }

    // The records that leave, and the ids that leave with them: those no song that stays has.
    const std::vector<ChartHeader>& records = m_catalogue.Records();
    std::vector<bool> leaving(records.size(), false);
    std::vector<std::int64_t> removedRecords;
    // A row without a record (negative) leaves the grid but no table, and two rows with the same
    // record count once.
    for (int r : rows) {
        const int record = RecordOfRow(r);
        if (record >= 0 && !leaving[static_cast<std::size_t>(record)]) {
            leaving[static_cast<std::size_t>(record)] = true;
            removedRecords.push_back(record);
        }
    }
    // Rows may stand in another order than their records, and RenumberItems does binary searches
    // in this list, so it must ascend.
    std::sort(removedRecords.begin(), removedRecords.end());
    std::unordered_set<std::int32_t> gone, staying;
    // With ids 7, 7, 9 and the first and last song leaving, gone is {7, 9} and staying is {7}: the
    // entries of 9 leave, those of 7 remain.
    for (std::size_t i = 0; i < records.size(); ++i)
        (leaving[i] ? gone : staying).insert(records[i].songId);
    std::vector<std::size_t> recordPlaces, datePlaces;
    for (std::int64_t record : removedRecords) {
        recordPlaces.push_back(static_cast<std::size_t>(record));
        if (static_cast<std::size_t>(record) < m_catalogue.RegisterDates().size())   // dates belong to records by place
            datePlaces.push_back(static_cast<std::size_t>(record));
    }
    const std::vector<std::size_t> newSongPlaces = EntriesOfIds(m_catalogue.NewSongs(), gone, staying);
    const std::vector<std::size_t> pricePlaces = EntriesOfIds(m_catalogue.Prices(), gone, staying);

    const int focusColumn = std::max(m_grid.GetFocusColumn(), m_grid.GetFirstDataColumn());
    StepScope step(*this);
    // The rows first, while they still show their songs (rows shown from the catalogue read it).
    m_step.removedRecords = removedRecords;
    TakeOutRows(rows, removedRecords, &m_step);
    // The places for all four tables were worked out on the untouched catalogue, so no removal
    // here shifts the places another one uses.
    m_catalogue.RemoveEntries(SongTable::NewSongs, newSongPlaces);
    m_catalogue.RemoveEntries(SongTable::Prices, pricePlaces);
    m_catalogue.RemoveEntries(SongTable::RegisterDates, datePlaces);
    m_catalogue.RemoveEntries(SongTable::Records, recordPlaces);
    // The song after the first removed one takes the focus, or the last one when none follows.
    if (m_grid.GetRows() > first)
        FocusCell(std::min(rows.front(), m_grid.GetRows() - 1), focusColumn);
    m_grid.Redraw();
    return Outcome::Done;
}

ChangeStep::Row CTrakdexView::WholeRow(int row, int columns) const
{
    ChangeStep::Row whole { m_grid.GetItemData(row), m_grid.GetRowPixels(row), {}, {}, {} };
    whole.texts.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        whole.texts.emplace_back(m_grid.CellText(row, c));
        whole.states.push_back(m_grid.GetCellState(row, c));
        whole.formats.push_back(m_grid.GetCellFormat(row, c));
    }
    return whole;
}

// Needs rows ascending and without repeats, and removedRecords to be their records. It changes the
// grid and the marks but not the catalogue. With keep, what PutBackRows needs is recorded before
// anything changes; a repeated removal passes null because its step already holds that.
void CTrakdexView::TakeOutRows(const std::vector<int>& rows, const std::vector<std::int64_t>& removedRecords, ChangeStep* keep)
{
    const int first = m_grid.GetFixedRows(), total = m_grid.GetRows(), columns = m_grid.GetColumns();
    const int count = static_cast<int>(rows.size());
    if (keep) {
        for (int r : rows) {
            ChangeStep::RemovedRow removed { r, WholeRow(r, columns), {} };
            for (int c = 0; c < columns; ++c)
                if (m_editMarks.IsMarked(removed.row.item, c))
                    removed.marked.push_back(c);
            keep->removedRows.push_back(std::move(removed));
        }
        // The row numbers stay where they stand: the last rows' go with the grid's end.
        for (int r = total - count; r < total; ++r)
            keep->removedRowHeaders.push_back(WholeRow(r, m_grid.GetFirstDataColumn()));
    }
    // Marks are keyed by item, and items are about to move up: if record 4 left with its mark
    // still set, record 5 would become 4 and inherit it.
    for (int r : rows)
        for (int c = 0; c < columns; ++c)
            m_editMarks.SetMark(m_grid.GetItemData(r), c, false);

    // The rows go to the end, in their order, and away.
    std::vector<int> order, last;
    order.reserve(static_cast<std::size_t>(total - first));
    // For grid rows 1 to 5 with 2 and 4 leaving, order becomes 1, 3, 5, 2, 4, and cutting two rows
    // off the end takes just those.
    std::size_t next = 0;
    for (int r = first; r < total; ++r) {
        if (next < rows.size() && rows[next] == r) {
            last.push_back(r);
            ++next;
        } else {
            order.push_back(r);
        }
    }
    order.insert(order.end(), last.begin(), last.end());
    m_grid.ReorderRows(order);
    m_grid.SetRows(total - count);
    RenumberItems(removedRecords, true);
}

// Finds the rows by item rather than by their recorded numbers, since the grid may be ordered
// differently by now. All are looked up before the first change, so a missing one returns false
// with the grid as it was.
bool CTrakdexView::TakeOutRowsAgain(const ChangeStep& step)
{
    std::vector<int> rows;
    for (const ChangeStep::RemovedRow& removed : step.removedRows) {
        const int row = RowOfItem(removed.row.item);
        if (row < 0)
            return false;
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    TakeOutRows(rows, step.removedRecords, nullptr);
    return true;
}

bool CTrakdexView::PutBackRows(const ChangeStep& step)
{
    const std::size_t count = step.removedRows.size();
    if (step.removedRowHeaders.size() != count)
        return false;
    // The staying rows get their old items back first, which frees the numbers of the returning
    // records; otherwise two rows, and their marks, would share an item.
    RenumberItems(step.removedRecords, false);
    const int first = m_grid.GetFixedRows(), total = m_grid.GetRows();
    m_grid.SetRows(total + static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const int r = total + static_cast<int>(i);
        const ChangeStep::Row& row = step.removedRows[i].row;
        const ChangeStep::Row& header = step.removedRowHeaders[i];
        m_grid.SetItemData(r, row.item);
        m_grid.SetRowPixels(r, row.height);
        // Header cells come from the last rows as they stood, the rest from the song's own row, so
        // row numbers do not travel with the songs.
        for (std::size_t c = 0; c < row.texts.size(); ++c) {
            const ChangeStep::Row& from = c < header.texts.size() ? header : row;
            m_grid.SetCellState(r, static_cast<int>(c), from.states[c]);
            m_grid.SetCellTextAndFormat(r, static_cast<int>(c), from.texts[c], from.formats[c]);
        }
        for (int column : step.removedRows[i].marked)
            m_editMarks.SetMark(row.item, column, true);
    }
    // Each row where it stood, the others in their order around them.
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(total) + count - static_cast<std::size_t>(first));
    // In the example of TakeOutRows, the staying rows are now 1 to 3 and the returning ones wait
    // at 4 and 5, so places 2 and 4 give the order 1, 4, 2, 5, 3. Once the staying rows run out
    // (old == total), the returning ones fill the rest whatever their recorded place.
    std::size_t next = 0;
    int old = first;
    for (int at = first; at < total + static_cast<int>(count); ++at) {
        if (next < count && (step.removedRows[next].at == at || old == total))
            order.push_back(total + static_cast<int>(next++));
        else
            order.push_back(old++);
    }
    return m_grid.ReorderRows(order);
}

void CTrakdexView::RenumberItems(const std::vector<std::int64_t>& removedRecords, bool removing)
{
    if (removedRecords.empty())
        return;
    // After the removal, the records from removedRecords[j] - j on stand j + 1 places lower than before.
    std::vector<std::int64_t> lowered(removedRecords.size());
    // With records 2 and 5 removed, items 3, 4 and 6 become 2, 3 and 4. Here lowered is {2, 4},
    // and adding how many of its values are at or below an item turns 2, 3 and 4 back into 3, 4
    // and 6. Negative items lie below all records and stay as they are both ways.
    for (std::size_t j = 0; j < removedRecords.size(); ++j)
        lowered[j] = removedRecords[j] - static_cast<std::int64_t>(j);
    auto renumbered = [&](std::int64_t item) {
        if (removing)
            return item - (std::lower_bound(removedRecords.begin(), removedRecords.end(), item) - removedRecords.begin());
        return item + (std::upper_bound(lowered.begin(), lowered.end(), item) - lowered.begin());
    };
    for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
        m_grid.SetItemData(r, renumbered(m_grid.GetItemData(r)));
    if (m_editMarks.Empty())
        return;
    // Marks are collected and cleared before they are set again: moved one at a time, a new key
    // could meet an old one that has not moved yet.
    std::vector<std::pair<std::int64_t, int>> marks;
    marks.reserve(m_editMarks.Count());
    m_editMarks.ForEach([&](std::int64_t item, int column) { marks.emplace_back(renumbered(item), column); });
    m_editMarks.Clear();
    for (const auto& [item, column] : marks)
        m_editMarks.SetMark(item, column, true);
}

// Apply: the data cells of the grid are read back into their record and the song's side-table entries,
// and the grid is rewritten in the price layout. Also adds a new song when asked. A record field or date
// cell that nobody edited since the last fill or apply leaves its stored bytes alone: its text is a
// rendering (a BPM without its decimals, two decimals of a version) that need not give them back. Marks
// or prices typed for a song without their entry make one, as a save's rebuild would.
#include "view/trakdex_view.h"

#include "view/columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The id of a song appended as row `row`: the row number when no song has it, else the largest id
// (compared unsigned) plus one, or, where that wraps, the smallest unused id (0, what an empty ID cell
// reads as, is never given).
std::int32_t NewSongId(const std::vector<ChartHeader>& records, int row)
{
    const auto taken = [&](std::uint32_t id) {
        return std::any_of(records.begin(), records.end(),
                           [id](const ChartHeader& record) { return static_cast<std::uint32_t>(record.songId) == id; });
    };
    if (!taken(static_cast<std::uint32_t>(row)))
        return row;
    std::uint32_t largest = 0;
    for (const ChartHeader& record : records)
        largest = std::max(largest, static_cast<std::uint32_t>(record.songId));
    if (largest != UINT32_MAX)
        return static_cast<std::int32_t>(largest + 1);
    // N records leave one of the ids 1 to N + 1 unused.
    std::vector<bool> used(records.size() + 2, false);
    for (const ChartHeader& record : records)
        if (static_cast<std::uint32_t>(record.songId) < used.size())
            used[static_cast<std::uint32_t>(record.songId)] = true;
    std::uint32_t id = 1;
    while (used[id])
        ++id;
    return static_cast<std::int32_t>(id);
}

} // namespace

bool CTrakdexView::OnUpdateApplyEdits() const
{
    return !m_catalogue.RegisterDates().empty();
}

void CTrakdexView::OnApplyEdits()
{
    ApplyGridToCatalogue(false);
}

void CTrakdexView::OnAppendSong()
{
    ApplyGridToCatalogue(true);
}

void CTrakdexView::ApplyGridToCatalogue(bool appendRow)
{
    StepScope step(*this);   // apply, or apply and append, is one step
    const int n = static_cast<int>(m_catalogue.Records().size());
    const TitleSet titles = TitleSet::Price;

    const int oldRows = m_grid.GetRows();
    LayOutGrid(titles, appendRow ? n + 2 : n + 1);
    for (int r = std::max(oldRows, 1); r < m_grid.GetRows(); ++r)
        m_grid.SetItemData(r, r - 1);   // rows the grid did not have show the record at their position

    const std::string today = TodayText();
    const columns::SideIndex index(m_catalogue);

    std::array<bool, layout::kColumnCount> columnHasMarks {};
    for (const columns::Column& column : columns::kTable)
        columnHasMarks[static_cast<std::size_t>(column.id)] = m_editMarks.CountInColumn(column.id) != 0;
    std::vector<std::pair<int, int>> stillEdited;   // cells showing a text their song does not store yet

    // Whether the row's cells of a side table's home were edited to values a save would keep an entry for.
    const auto typedEntry = [&](int r, columns::Home home) {
        const std::vector<const columns::Column*>& group = columns::StoredIn(home);
        if (std::none_of(group.begin(), group.end(), [&](const columns::Column* column) {
                return columnHasMarks[static_cast<std::size_t>(column->id)] && IsCellEdited(r, column->id);
            }))
            return false;
        columns::SavedRow typed;
        for (const columns::Column* column : group)
            column->save(m_grid.CellText(r, column->id), typed);
        return typed.HasValues(home);
    };

    // A row that shows its song from the catalogue, none of its cells edited, comes back from apply as it
    // is: every column gives back the text it shows and leaves the bytes it is made from as they are (the
    // row number; the chart file's name, which ends in the chart extension in both layouts; the marks and
    // prices as their entries hold them, or 0 without one; the record's fields and the date kept as stored),
    // but for an empty date, which apply shows as today. Such a row writes nothing and goes on following
    // the catalogue, so it is passed without making its texts.
    const auto appliedAsShown = [&](int r) {
        if (!m_grid.IsRowFromSource(r) || m_grid.CellText(r, layout::ColRegisterDate).empty())
            return false;
        return std::none_of(std::begin(columns::kTable), std::end(columns::kTable), [&](const columns::Column& column) {
            return columnHasMarks[static_cast<std::size_t>(column.id)] && IsCellEdited(r, column.id);
        });
    };

    // Rows are applied one after the other: a row shown from the catalogue must not pick up what a row
    // before it writes into the entries they share.
    KeepRowsSharingEntries();

    for (int r = 1; r < m_grid.GetRows() && r <= n; ++r) {
        const int record = RecordOfRow(r);
        if (record < 0 || appliedAsShown(r))
            continue;
        columns::SongEdit song(m_catalogue, index, static_cast<std::size_t>(record));
        for (const columns::Home home : { columns::Home::NewSong, columns::Home::Price })
            if (typedEntry(r, home))
                song.MakeEntryIfMissing(home);
        const columns::CellContext at { titles, r, today };
        for (const columns::Column& column : columns::kTable) {
            // Most cells keep their own text: it is read in place and replaced only when it changes.
            const std::string_view text = m_grid.CellText(r, column.id);
            const bool edited = columnHasMarks[static_cast<std::size_t>(column.id)] && IsCellEdited(r, column.id);
            const columns::Applied applied =
                column.keepUnedited && !edited ? column.keepUnedited(text, at) : column.apply(text, song, at);
            SetColumnCell(r, column, titles, applied.text ? &*applied.text : nullptr);
            if (applied.staysEdited)
                stillEdited.emplace_back(r, column.id);
        }
        song.Commit();
    }

    if (appendRow) {
        const int i = n + 1;
        // The new song's files are named by its id, as the catalogue layout names every song's chart file.
        const columns::NewSong song = columns::MakeNewSong(NewSongId(m_catalogue.Records(), i));
        m_grid.SetItemData(i, n);
        const columns::CellContext at { titles, i, today };
        for (const columns::Column& column : columns::kTable) {
            const std::string text = column.appended(song, at);
            SetColumnCell(i, column, titles, &text);
        }
        m_catalogue.AppendRecord(song.record);
    }

    m_grid.FitColumnWidths();
    m_grid.Redraw();
    ClearEditMarks();   // every cell was written again
    for (const auto& [row, column] : stillEdited)
        SetCellEdited(row, column, true);
}

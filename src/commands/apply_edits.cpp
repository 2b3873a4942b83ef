// Apply: the data cells of the grid are read back into their record and the song's existing side-table
// entries, and the grid is rewritten in the price layout. Also adds a new song when asked. A record field
// or date cell that nobody edited since the last fill or apply leaves its stored bytes alone: its text is
// a rendering (a BPM without its decimals, two decimals of a version) that need not give them back.
#include "view/trakdex_view.h"

#include "view/columns.h"

#include <array>
#include <utility>
#include <vector>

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

    for (int r = 1; r < m_grid.GetRows() && r <= n; ++r) {
        const int record = RecordOfRow(r);
        if (record < 0)
            continue;
        columns::SongEdit song(m_catalogue, index, static_cast<std::size_t>(record));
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
        const columns::NewSong song = columns::MakeNewSong(i);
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

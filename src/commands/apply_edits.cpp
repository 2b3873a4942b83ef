// Apply: every data cell of the grid is read back into its record and the song's existing side-table
// entries, and the grid is rewritten in the price layout. Also adds a new song when asked.
#include "view/trakdex_view.h"

#include "view/columns.h"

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
    const int n = static_cast<int>(m_catalogue.Records().size());
    const TitleSet titles = TitleSet::Price;

    const int oldRows = m_grid.GetRows();
    LayOutGrid(titles, appendRow ? n + 2 : n + 1);
    for (int r = std::max(oldRows, 1); r < m_grid.GetRows(); ++r)
        m_grid.SetItemData(r, r - 1);   // rows the grid did not have show the record at their position

    const std::string today = TodayText();
    const columns::SideIndex index(m_catalogue);

    for (int r = 1; r < m_grid.GetRows() && r <= n; ++r) {
        const int record = RecordOfRow(r);
        if (record < 0)
            continue;
        columns::SongEdit song(m_catalogue, index, static_cast<std::size_t>(record));
        const columns::CellContext at { titles, r, today };
        for (const columns::Column& column : columns::kTable) {
            // Most cells keep their own text: it is read in place and replaced only when it changes.
            const std::optional<std::string> shown = column.apply(m_grid.CellText(r, column.id), song, at);
            SetColumnCell(r, column, titles, shown ? &*shown : nullptr);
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
    CatalogueChanged();
}

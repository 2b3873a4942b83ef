// The two fills: the catalogue as the grid shows it, in the catalogue or the price layout.
#include "view/trakdex_view.h"

#include "framework/messages.h"
#include "framework/shell.h"
#include "view/cell_text.h"
#include "view/columns.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

// Here, beside the fill that sets every cell of a list, so that the compiler can inline it there.
void CTrakdexView::SetColumnCell(int row, const columns::Column& column, TitleSet titles, const std::string* text)
{
    if (column.ReadOnly(titles))
        m_grid.SetCellState(row, column.id, CGridCtrl::CellReadOnly);
    if (text && m_stepDepth > 0 && row < m_step.shapeBefore.rows) {   // a change of a step: noted
        m_grid.SetCellFormat(row, column.id, column.format);
        StoreCellText(row, column.id, *text);
    } else if (text) {
        m_grid.SetCellTextAndFormat(row, column.id, *text, column.format);
    } else {
        m_grid.SetCellFormat(row, column.id, column.format);
    }
}

void CTrakdexView::FillCatalogueGrid()
{
    FillRows(TitleSet::Catalogue);
}

void CTrakdexView::FillPriceGrid()
{
    FillRows(TitleSet::Price);
}

void CTrakdexView::KeepShownCells()
{
    for (int r = m_grid.GetFixedRows(); r < m_grid.GetRows(); ++r)
        m_grid.KeepRowCells(r);
}

void CTrakdexView::KeepRowsSharingEntries()
{
    std::unordered_set<std::int32_t> ids;   // of the rows with cells of their own: stored and shown
    const int rows = m_grid.GetRows();
    for (int r = m_grid.GetFixedRows(); r < rows; ++r) {
        const int record = RecordOfRow(r);
        if (record < 0 || m_grid.IsRowFromSource(r))
            continue;
        ids.insert(m_catalogue.Records()[static_cast<std::size_t>(record)].songId);
        ids.insert(celltext::ReadInteger(m_grid.CellText(r, columns::SongIdColumn().id)));
    }
    for (int r = m_grid.GetFixedRows(); r < rows && !ids.empty(); ++r) {
        const int record = RecordOfRow(r);
        if (record >= 0 && m_grid.IsRowFromSource(r) && ids.count(m_catalogue.Records()[static_cast<std::size_t>(record)].songId))
            m_grid.KeepRowCells(r);
    }
}

void CTrakdexView::ShowSong(int row, std::size_t record, TitleSet titles, const columns::SideIndex& index,
                            std::string_view today, bool sideTables)
{
    const ChartHeader& stored = m_catalogue.Records()[record];
    const auto& dates = m_catalogue.RegisterDates();
    const columns::SongView song { stored, index.marks.Find(stored.songId), index.prices.Find(stored.songId),
                                   record < dates.size() ? &dates[record] : nullptr };
    const columns::CellContext at { titles, row, today };
    for (const columns::Column& column : columns::kTable) {
        if (!sideTables && column.stored.InSideTable())
            continue;
        const std::string text = column.show(song, at);
        SetColumnCell(row, column, titles, &text);
    }
}

void CTrakdexView::FillRows(TitleSet titles)
{
    const std::size_t count = m_catalogue.Records().size();
    // A fill that is part of a step (a price merge) writes every cell, so that the step notes what each
    // showed; it notes the order it changes too. Any other fill shows a new document (open, scan): its
    // rows show their songs from the catalogue, made when they are read.
    const bool noted = m_stepDepth > 0;
    if (noted) {
        PutRowsInRecordOrder();
        KeepShownCells();
    }
    LayOutGrid(titles, static_cast<int>(count) + 1);
    m_grid.ClearSortColumn();   // each row shows its record again: the list's own order

    const std::string today = TodayText();
    std::optional<columns::SideIndex> index;
    if (noted)
        index.emplace(m_catalogue);

    // The list is in the catalogue already: the fill cannot stop half-way, but the window repaints and
    // shows how far it is.
    WorkProgress progress(m_shell, msg::Text(msg::Id::FillingGrid), count, WorkProgress::Cancel::NotAllowed);
    // Columns that rewrite the record do so before any text is made.
    m_catalogue.RewriteRecords(columns::RewrittenAsFilled);
    for (int r = 1; r < m_grid.GetRows(); ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        progress.Done(i);
        m_grid.SetItemData(r, r - 1);
        if (noted)
            ShowSong(r, i, titles, *index, today, true);
    }
    if (!noted) {
        m_cells.Show(titles, today);
        m_grid.ShowRowsFromSource(1, m_grid.GetRows());
    }
    // A list shown anew (open, scan, price merge) fits every column; refills keep the user's widths.
    m_grid.ForgetUserColumnWidths();
    m_grid.FitColumnWidths();
    m_grid.Redraw();
    ClearEditMarks();
    if (m_stepDepth == 0) {   // a fill outside a step shows a new document (open, scan): a new stack, no filter
        StartNewStack();
        ClearFilter();
    }
}

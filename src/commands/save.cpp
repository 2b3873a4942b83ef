// Save: the list takes what the grid shows (the edited record cells as apply reads them, the side tables
// rebuilt from the grid), then the list and price files are written. The grid itself stays as it is.
#include "view/trakdex_view.h"

#include "framework/messages.h"
#include "framework/shell.h"
#include "view/columns.h"

#include <vector>

Outcome CTrakdexView::OnFileSave()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage(msg::Text(msg::Id::NothingToSave));
        return Outcome::Refused;
    }
    const std::string target = AbsolutePath(CSongCatalogue::kListFileName);
    CAtomicFile::InPlace uncopied {};
    if (const Outcome asked = ConfirmListWrite(target, false, uncopied); asked != Outcome::Done)
        return asked;
    StoreGridInCatalogue();
    m_catalogue.SaveList(uncopied);
    ListWritten(target);
    CatalogueStored({});
    return Outcome::Done;
}

void CTrakdexView::StoreGridInCatalogue()
{
    // Part of the state the stack is at, not a step: undoing the newest step puts these changes back too,
    // so that a save after an undo writes what the grid then shows.
    StepScope join(*this, StepScope::Kind::Join);
    KeepRowsSharingEntries();   // the rebuilt tables may give a shared id another first entry
    ApplyEditedRecordCells();
    RebuildSideTablesFromGrid();
}

void CTrakdexView::ApplyEditedRecordCells()
{
    // The record's columns read their text the same way in both layouts.
    const std::vector<const columns::Column*>& recordColumns = columns::StoredIn(columns::Home::Record);
    std::vector<const columns::Column*> edited;
    for (const columns::Column* column : recordColumns)
        if (m_editMarks.CountInColumn(column->id) != 0)
            edited.push_back(column);
    if (edited.empty())
        return;
    const std::string today = TodayText();
    const columns::SideIndex index(m_catalogue);
    const std::size_t records = m_catalogue.Records().size();
    for (int r = 1; r < m_grid.GetRows(); ++r) {
        const int record = RecordOfRow(r);
        if (record < 0 || static_cast<std::size_t>(record) >= records)
            continue;
        columns::SongEdit song(m_catalogue, index, static_cast<std::size_t>(record));
        const columns::CellContext at { TitleSet::Price, r, today };
        bool changed = false;
        for (const columns::Column* column : edited)
            if (IsCellEdited(r, column->id)) {
                column->apply(m_grid.CellText(r, column->id), song, at);   // the cell keeps its text
                changed = true;
            }
        if (changed)
            song.Commit();
    }
}

void CTrakdexView::RebuildSideTablesFromGrid()
{
    // Entries are written in record order, whatever order a header sort left the rows in, so that date
    // entry k always belongs to record k. Rows that name no record follow in row order.
    const int rows = m_grid.GetRows();
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
    std::vector<int> rowOfRecord(m_catalogue.Records().size(), -1);
    std::vector<int> strays;
    for (int r = 1; r < rows; ++r) {
        int record = RecordOfRow(r);
        if (record >= 0 && rowOfRecord[static_cast<std::size_t>(record)] < 0)
            rowOfRecord[static_cast<std::size_t>(record)] = r;
        else
            strays.push_back(r);
    }
    for (int r : rowOfRecord)
        if (r >= 0)
            order.push_back(r);
    order.insert(order.end(), strays.begin(), strays.end());

    // Every row gives a date; marks and prices only when one of their values is not 0.
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> dates;
    newSongs.reserve(order.size());
    prices.reserve(order.size());
    dates.reserve(order.size());
    const std::vector<RegisterDateEntry>& storedDates = m_catalogue.RegisterDates();
    for (int r : order) {
        columns::SavedRow row;
        const int record = RecordOfRow(r);
        if (record >= 0 && static_cast<std::size_t>(record) < storedDates.size())
            row.date = storedDates[static_cast<std::size_t>(record)];
        for (const columns::Column& column : columns::kTable)
            if (column.save)
                column.save(m_grid.CellText(r, column.id), row);
        if (row.HasValues(columns::Home::NewSong))
            newSongs.push_back(row.marks);
        if (row.HasValues(columns::Home::Price))
            prices.push_back(row.prices);
        dates.push_back(row.date);
    }
    StepScope join(*this, StepScope::Kind::Join);   // part of the state the stack is at, not a step
    m_catalogue.ReplaceSideTables(std::move(newSongs), std::move(prices), std::move(dates));
}

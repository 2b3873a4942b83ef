// Save: the side tables are rebuilt from the grid, then the list and price files are written.
#include "view/trakdex_view.h"

#include "framework/shell.h"
#include "view/columns.h"

#include <vector>

Outcome CTrakdexView::OnFileSave()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage("저장 할 내용이 없습니다..");
        return Outcome::Refused;
    }
    RebuildSideTablesFromGrid();
    m_catalogue.SaveList();
    CatalogueStored({});
    return Outcome::Done;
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

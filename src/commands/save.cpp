// Save: the side tables are rebuilt from the grid, then the list and price files are written.
#include "view/trakdex_view.h"

#include "framework/shell.h"
#include "view/cell_text.h"
#include "view/grid_layout.h"

#include <vector>

void CTrakdexView::OnFileSave()
{
    if (m_grid.GetRows() == 0) {
        m_shell.ShowMessage("저장 할 내용이 없습니다..");
        return;
    }
    RebuildSideTablesFromGrid();
    m_catalogue.SaveList();
}

void CTrakdexView::RebuildSideTablesFromGrid()
{
    using namespace layout;
    auto& newSongs = m_catalogue.m_newSongs;
    auto& prices = m_catalogue.m_prices;
    auto& dates = m_catalogue.m_registerDates;
    newSongs.clear();
    prices.clear();
    dates.clear();

    // Entries are written in record order, whatever order a header sort left the rows in, so that date
    // entry k always belongs to record k. Rows that name no record follow in row order.
    const int rows = m_grid.GetRows();
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(std::max(rows - 1, 0)));
    std::vector<int> rowOfRecord(m_catalogue.m_records.size(), -1);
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

    newSongs.reserve(order.size());
    prices.reserve(order.size());
    dates.reserve(order.size());
    for (int r : order) {
        auto number = [&](int column) { return celltext::ReadInteger(m_grid.CellText(r, column)); };
        std::int32_t a = number(ColNewMark), b = number(ColLatestMark), c = number(ColUpdateMark);
        if (a != 0 || b != 0 || c != 0)
            newSongs.push_back(NewSongEntry { number(ColId), a, b, c });
        std::int32_t d = number(ColWonPrice), e = number(ColGemPrice), f = number(ColNonePrice);
        if (d != 0 || e != 0 || f != 0)
            prices.push_back(PriceEntry { number(ColId), d, e, f });
        RegisterDateEntry date {};
        date.songId = number(ColId);
        StoreFieldText(date.registerDate, m_grid.CellText(r, ColRegisterDate));
        dates.push_back(date);
    }
}

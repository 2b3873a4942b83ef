// The view's operations on the grid that the window and trakdex-cli share: the sort and the focus.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using layout::ColArtist;
using layout::ColTitle;

class SortFocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowCatalogue(view, { MakeRecord(1, "delta"), MakeRecord(2, "alpha"), MakeRecord(3, "charlie"), MakeRecord(4, "bravo") },
                      {}, {}, { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02"), MakeDate(3, "2003-03-03"), MakeDate(4, "2004-04-04") });
    }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (int r = 1; r < grid.GetRows(); ++r)
            titles.push_back(grid.GetCellText(r, ColTitle));
        return titles;
    }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

using Texts = std::vector<std::string>;

TEST_F(SortFocusTest, SortByColumnGoesTheWayAskedAndUndoFollowsTheRecords)
{
    Type(view, RowOfId(grid, 1), ColTitle, "echo");   // record 0
    Type(view, RowOfId(grid, 3), ColArtist, "x");     // record 2

    // Asked twice the same way, a sort stays that way (a header click would turn it round).
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(view.SortByColumn(ColTitle, true));
        EXPECT_EQ(Titles(), (Texts { "alpha", "bravo", "charlie", "echo" }));
    }
    ASSERT_TRUE(view.SortByColumn(ColTitle, false));
    EXPECT_EQ(Titles(), (Texts { "echo", "charlie", "bravo", "alpha" }));
    EXPECT_EQ(grid.GetSortColumn(), ColTitle);
    EXPECT_FALSE(grid.IsSortAscending());
    EXPECT_TRUE(view.IsCellEdited(1, ColTitle));   // the mark went with record 0 to the top
    EXPECT_FALSE(view.IsCellEdited(RowOfId(grid, 4), ColTitle));

    // Undo finds each record's row; the rows stay where the sort put them.
    view.Undo();
    EXPECT_EQ(grid.GetCellText(RowOfId(grid, 3), ColArtist), "");
    EXPECT_EQ(grid.GetFocusRow(), RowOfId(grid, 3));
    view.Undo();
    EXPECT_EQ(Titles(), (Texts { "delta", "charlie", "bravo", "alpha" }));
    EXPECT_FALSE(view.IsCellEdited(1, ColTitle));
    EXPECT_FALSE(view.CanUndo());
    view.Redo();
    view.Redo();
    EXPECT_EQ(Titles(), (Texts { "echo", "charlie", "bravo", "alpha" }));
    EXPECT_EQ(grid.GetCellText(RowOfId(grid, 3), ColArtist), "x");
    EXPECT_TRUE(view.IsCellEdited(1, ColTitle));
}

TEST_F(SortFocusTest, SortIsRefusedOutsideTheColumnsAndBeforeALayout)
{
    ASSERT_TRUE(view.SortByColumn(ColTitle, true));
    for (int column : { -1, layout::kColumnCount }) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(view.SortByColumn(column, false));
        EXPECT_FALSE(view.OnHeaderClick(0, column));
        EXPECT_EQ(Titles(), (Texts { "alpha", "bravo", "charlie", "delta" }));
        EXPECT_EQ(grid.GetSortColumn(), ColTitle);
    }
    EXPECT_FALSE(view.OnHeaderClick(1, ColTitle));   // a data row is no header
    CTrakdexView empty(shell);
    EXPECT_FALSE(empty.SortByColumn(ColTitle, true));
}

// A window that notes where it was asked to scroll.
class ScrollLog : public GridWindow {
public:
    explicit ScrollLog(std::vector<std::pair<int, int>>& shown) : m_shown(shown) {}
    void MoveWindow(int, int, int, int) override {}
    void Invalidate() override {}
    void Print() override {}
    TextMetrics* Metrics() override { return nullptr; }
    void EnsureVisible(int row, int column) override { m_shown.emplace_back(row, column); }

private:
    std::vector<std::pair<int, int>>& m_shown;
};

TEST_F(SortFocusTest, FocusCellSelectsTheCellAndScrollsItIntoView)
{
    std::vector<std::pair<int, int>> shown;
    CGridCtrl::SetWindowFactory([&](CGridCtrl&, void*, const GridRect&, int, std::uint32_t) -> std::unique_ptr<GridWindow> {
        return std::make_unique<ScrollLog>(shown);
    });
    CTrakdexView windowed(shell);
    windowed.OnInitialUpdate(nullptr);
    CGridCtrl::SetWindowFactory(nullptr);
    ShowCatalogue(windowed, { MakeRecord(1, "one"), MakeRecord(2, "two"), MakeRecord(3, "three") });
    const CGridCtrl& g = windowed.Grid();

    windowed.FocusCell(3, ColTitle);
    EXPECT_EQ(g.GetFocusRow(), 3);
    EXPECT_EQ(g.GetFocusColumn(), ColTitle);
    EXPECT_EQ(g.SelectedBlock(), (CellBlock { 3, ColTitle, 1, 1 }));
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>> { { 3, ColTitle } }));

    // Outside the grid: nothing is focused, the selection stays and nothing scrolls.
    for (auto [row, column] : std::vector<std::pair<int, int>> { { -1, -1 }, { 4, ColTitle }, { 1, layout::kColumnCount } }) {
        windowed.FocusCell(row, column);
        EXPECT_EQ(g.GetFocusRow(), -1);
        EXPECT_EQ(g.GetFocusColumn(), -1);
        EXPECT_EQ(g.SelectedBlock(), (CellBlock { 3, ColTitle, 1, 1 }));
    }
    EXPECT_EQ(shown.size(), 1u);

    // Copy takes the cell focused; a cell of the row numbers selects its row.
    windowed.FocusCell(2, ColTitle);
    EXPECT_EQ(windowed.SelectionText(), "two");
    windowed.FocusCell(2, 0);
    EXPECT_EQ(g.SelectedRows(), (std::vector<int> { 2 }));

    // A sort keeps the focused cell on its song and brings it into view.
    windowed.FocusCell(1, ColArtist);
    shown.clear();
    ASSERT_TRUE(windowed.SortByColumn(ColTitle, false));   // two, three, one
    EXPECT_EQ(g.GetFocusRow(), 3);
    EXPECT_EQ(g.GetFocusColumn(), ColArtist);
    EXPECT_EQ(g.SelectedBlock(), (CellBlock { 3, ColArtist, 1, 1 }));
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>> { { 3, ColArtist } }));
    ASSERT_EQ(windowed.FileOrder(), Outcome::Done);
    EXPECT_EQ(g.GetFocusRow(), 1);
    EXPECT_EQ(shown.back(), std::make_pair(1, int(ColArtist)));
}

// The texts of a column from the top, and the row numbers beside them.
std::vector<std::string> ColumnTexts(const CGridCtrl& grid, int column)
{
    std::vector<std::string> texts;
    for (int r = 1; r < grid.GetRows(); ++r)
        texts.push_back(grid.GetCellText(r, column));
    return texts;
}

TEST(SortByValue, NumberColumnsSortByTheValueShownAndTextColumnsByBytes)
{
    FakeShell shell;
    CTrakdexView view(shell);
    // Versions as shown: 120.50, 99.00, nan, 1000.00, 99.00 again, one typed empty and one typed " +5 ".
    std::vector<ChartHeader> records;
    const std::vector<std::int32_t> ids = { 1, 10, 100, 1000, 10000, 100000, 10001 };
    const std::vector<float> versions = { 120.5f, 99.0f, std::nanf(""), 1000.0f, 99.0f, 7.0f, 5.0f };
    const std::vector<std::string> titles = { "b", "B", "a10", "a9", "", "\xB0\xA1", "a" };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records.push_back(MakeRecord(ids[i], titles[i]));
        records.back().ver = versions[i];
    }
    ShowCatalogue(view, records);
    const CGridCtrl& grid = view.Grid();
    Type(view, 6, layout::ColVer, "");
    Type(view, 7, layout::ColVer, " +5 ");   // as a cell takes it: spaces and a sign
    using Texts = std::vector<std::string>;

    struct Case {
        int column;
        bool ascending;
        Texts ids;   // the ID column from the top
    };
    const std::vector<Case> cases = {
        { layout::ColId, true, { "1", "10", "100", "1000", "10000", "10001", "100000" } },
        { layout::ColId, false, { "100000", "10001", "10000", "1000", "100", "10", "1" } },
        // Equal values keep their order both ways; empty and unreadable cells ("nan") come last.
        // (each sort starts from the order the one before left)
        { layout::ColVer, true, { "10001", "10000", "10", "1", "1000", "100000", "100" } },
        { layout::ColVer, false, { "1000", "1", "10000", "10", "10001", "100000", "100" } },
        // Text columns compare bytes, unsigned.
        { ColTitle, true, { "10000", "10", "10001", "100", "1000", "1", "100000" } },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(testing::Message() << t.column << (t.ascending ? " ascending" : " descending"));
        ASSERT_TRUE(view.SortByColumn(t.column, t.ascending));
        EXPECT_EQ(ColumnTexts(grid, layout::ColId), t.ids);
        EXPECT_EQ(ColumnTexts(grid, layout::ColRow), (Texts { "1", "2", "3", "4", "5", "6", "7" }));
        EXPECT_EQ(grid.GetSortColumn(), t.column);
        EXPECT_EQ(grid.IsSortAscending(), t.ascending);
    }
}

TEST_F(SortFocusTest, RowNumbersCountFromTheTopAndFileOrderPutsTheListBack)
{
    const Texts fileOrder { "delta", "alpha", "charlie", "bravo" };
    // A header click sorts, the second reverses; the row-number header or File order restores.
    ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
    ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
    EXPECT_EQ(Titles(), (Texts { "delta", "charlie", "bravo", "alpha" }));
    EXPECT_EQ(ColumnTexts(grid, layout::ColRow), (Texts { "1", "2", "3", "4" }));
    // A refusal names the row as the grid numbers it.
    EXPECT_EQ(view.TypeCellText(4, layout::ColLevelE, "70000"), CellEdit::BreaksRule);
    EXPECT_EQ(view.RefusalText(4, layout::ColLevelE, CellEdit::BreaksRule).rfind("4행 Level E 칸: ", 0), 0u);

    ASSERT_EQ(view.FileOrder(), Outcome::Done);
    EXPECT_EQ(Titles(), fileOrder);
    EXPECT_EQ(grid.GetSortColumn(), -1);
    ASSERT_TRUE(view.OnHeaderClick(0, ColTitle));
    ASSERT_TRUE(view.OnHeaderClick(0, layout::ColRow));
    EXPECT_EQ(Titles(), fileOrder);
    EXPECT_EQ(grid.GetSortColumn(), -1);

    // The commands sort by the focused cell's column; a refill (apply) shows the list's order, no sort.
    CommandRouter router(shell);
    router.AddTarget(&view);
    EXPECT_FALSE(router.IsEnabled(cmd::SortAscending));
    view.FocusCell(2, ColTitle);
    EXPECT_EQ(router.Execute(cmd::SortDescending), Outcome::Done);
    EXPECT_EQ(Titles(), (Texts { "delta", "charlie", "bravo", "alpha" }));
    EXPECT_EQ(grid.GetFocusRow(), 4);   // alpha, still focused
    EXPECT_EQ(router.Execute(cmd::SortAscending), Outcome::Done);
    EXPECT_EQ(Titles(), (Texts { "alpha", "bravo", "charlie", "delta" }));
    view.FillCatalogueGrid();
    EXPECT_EQ(Titles(), fileOrder);
    EXPECT_EQ(grid.GetSortColumn(), -1);

    CTrakdexView empty(shell);
    EXPECT_EQ(empty.FileOrder(), Outcome::Refused);
}

} // namespace

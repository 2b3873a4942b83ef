// The view's operations on the grid that the window and trakdex-cli share: the sort and the focus.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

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

TEST_F(SortFocusTest, FocusCellSelectsTheRowAndScrollsItIntoView)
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
    EXPECT_EQ(g.SelectedRows(), (std::vector<int> { 3 }));
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>> { { 3, ColTitle } }));

    // Outside the grid: nothing is focused, the selection stays and nothing scrolls.
    for (auto [row, column] : std::vector<std::pair<int, int>> { { -1, -1 }, { 4, ColTitle }, { 1, layout::kColumnCount } }) {
        windowed.FocusCell(row, column);
        EXPECT_EQ(g.GetFocusRow(), -1);
        EXPECT_EQ(g.GetFocusColumn(), -1);
        EXPECT_EQ(g.SelectedRows(), (std::vector<int> { 3 }));
    }
    EXPECT_EQ(shown.size(), 1u);

    // Copy takes the cell focused.
    windowed.FocusCell(2, ColTitle);
    EXPECT_EQ(windowed.SelectionText(), "two");
}

} // namespace

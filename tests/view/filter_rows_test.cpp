// The filter through the view: the rows it hides keep their numbers and are left out of everything the
// user does to the selection (copy, cut, delete, fill, fill down, paste, find), while undo and redo
// reach them, edits never filter again, and saves and exports take the whole list.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using layout::ColArtist;
using layout::ColLevelE;
using layout::ColRow;
using layout::ColTitle;

using Cells = std::map<std::pair<int, int>, std::string>;

class FilterRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Levels 10, 50, 20, 60, 30, 70: ">=50" leaves rows 2, 4 and 6, "<50" rows 1, 3 and 5.
        std::vector<ChartHeader> records;
        const char* titles[] = { "Blue", "Red", "Blue Wind", "Green", "Navy Blue", "Black" };
        for (int i = 0; i < 6; ++i) {
            records.push_back(MakeRecord(10 * (i + 1), titles[i], "A" + std::to_string(i + 1)));
            records.back().level[0] = static_cast<std::uint16_t>(i % 2 ? 40 + 10 * (i + 1) / 2 : 10 * (i / 2 + 1));
        }
        std::vector<RegisterDateEntry> dates;
        for (const ChartHeader& record : records)
            dates.push_back(MakeDate(record.songId, "2001-01-01"));
        ShowCatalogue(view, records, {}, {}, dates);
        original = GridTexts(grid);
        shell.messages.clear();
    }

    std::vector<int> ShownRows() const
    {
        std::vector<int> rows;
        for (int r = 1; r < grid.GetRows(); ++r)
            if (!grid.IsRowHidden(r))
                rows.push_back(r);
        return rows;
    }
    Cells Changed() const { return ChangedCells(grid, original); }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
    CGridCtrl& raw = TestAccess::Grid(view);   // selections the widget makes
    std::vector<std::vector<std::string>> original;
};

TEST_F(FilterRowsTest, ExpressionsHideRowsWhichKeepTheirNumbers)
{
    ASSERT_EQ(grid.GetCellText(2, ColLevelE), "50");
    ASSERT_EQ(grid.GetCellText(5, ColLevelE), "30");
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(view.ShownRowCount(), 6);

    EXPECT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);
    EXPECT_TRUE(view.IsFiltered());
    EXPECT_EQ(ShownRows(), (std::vector<int> { 2, 4, 6 }));
    EXPECT_EQ(view.ShownRowCount(), 3);
    for (int r = 1; r < grid.GetRows(); ++r)
        EXPECT_EQ(grid.GetCellText(r, ColRow), std::to_string(r));   // not renumbered
    EXPECT_EQ(view.SetColumnFilter(ColTitle, "b"), Outcome::Done);   // and: Red, Black
    EXPECT_EQ(ShownRows(), (std::vector<int> { 6 }));
    EXPECT_EQ(view.ColumnFilterText(ColTitle), "b");

    // A malformed expression is refused, names the column, and leaves the rows as they were.
    EXPECT_EQ(view.SetColumnFilter(ColLevelE, "50..x"), Outcome::Refused);
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_NE(shell.messages[0].find("Level E"), std::string::npos) << shell.messages[0];
    EXPECT_TRUE(shell.messages[0].ends_with("..")) << shell.messages[0];
    EXPECT_EQ(view.ColumnFilterText(ColLevelE), ">=50");
    EXPECT_EQ(ShownRows(), (std::vector<int> { 6 }));
    EXPECT_EQ(view.SetColumnFilter(layout::kColumnCount, "x"), Outcome::Refused);

    EXPECT_EQ(view.SetColumnFilter(ColLevelE, ""), Outcome::Done);   // one column cleared
    EXPECT_EQ(ShownRows(), (std::vector<int> { 1, 3, 5, 6 }));
    view.ClearFilter();
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(ShownRows(), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
    EXPECT_TRUE(Changed().empty());
    EXPECT_FALSE(view.CanUndo());   // filtering is no change of the list
}

TEST_F(FilterRowsTest, TheFocusLeavesARowThatIsHidden)
{
    view.FocusCell(3, ColTitle);
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);
    EXPECT_EQ(grid.GetFocusRow(), 4);   // the next shown row, in the same column
    EXPECT_EQ(grid.GetFocusColumn(), ColTitle);
    view.FocusCell(6, ColTitle);
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, "50"), Outcome::Done);
    EXPECT_EQ(grid.GetFocusRow(), 2);   // none below: the one above
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, "999"), Outcome::Done);
    EXPECT_EQ(view.ShownRowCount(), 0);
    EXPECT_EQ(grid.GetFocusRow(), -1);   // none at all
    EXPECT_EQ(grid.SelectedBlock(), std::nullopt);
}

TEST_F(FilterRowsTest, HiddenRowsAreLeftOutOfEveryChangeOfTheSelection)
{
    struct Case {
        const char* what;
        std::function<void()> action;
        Cells expected;
    };
    const std::vector<Case> cases = {
        { "fill over every row", [&] { EXPECT_EQ(view.FillBlock({ 1, ColArtist, 6, 1 }, "x"), Outcome::Done); },
          { { { 2, ColArtist }, "x" }, { { 4, ColArtist }, "x" }, { { 6, ColArtist }, "x" } } },
        { "delete of all cells", [&] { view.OnEditSelectAll(); view.OnEditClear(); },
          [&] {
              Cells cells;
              for (int r : { 2, 4, 6 })
                  for (int c = 1; c < layout::kColumnCount; ++c)
                      if (grid.CanEditCell(r, c) && c != layout::ColId && !original[r][c].empty())
                          cells[{ r, c }] = "";
              return cells;
          }() },
        { "cut of whole rows", [&] { raw.SetFocusCell(-1, -1); raw.SelectRows(1, 5); view.OnEditCut(); },
          [&] {
              Cells cells;
              for (int r : { 2, 4 })
                  for (int c = 1; c < layout::kColumnCount; ++c)
                      if (grid.CanEditCell(r, c) && c != layout::ColId && !original[r][c].empty())
                          cells[{ r, c }] = "";
              return cells;
          }() },
        { "paste of lines lands on shown rows", [&] { EXPECT_TRUE(view.PasteText(2, ColArtist, "a\nb\nc\nd\n")); },
          { { { 2, ColArtist }, "a" }, { { 4, ColArtist }, "b" }, { { 6, ColArtist }, "c" } } },
        { "paste into a block over its shown rows", [&] { EXPECT_TRUE(view.PasteText(CellBlock { 2, ColArtist, 5, 1 }, "a\nb\nc\n")); },
          { { { 2, ColArtist }, "a" }, { { 4, ColArtist }, "b" }, { { 6, ColArtist }, "c" } } },
        { "fill down from the block's top shown row", [&] { EXPECT_EQ(view.FillDown({ 2, ColArtist, 5, 1 }), Outcome::Done); },
          { { { 4, ColArtist }, "A2" }, { { 6, ColArtist }, "A2" } } },
        { "a shown row alone takes the shown row above", [&] { EXPECT_EQ(view.FillDown({ 4, ColArtist, 2, 1 }), Outcome::Done); },
          { { { 4, ColArtist }, "A2" } } },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        ASSERT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);
        t.action();
        EXPECT_EQ(Changed(), t.expected);
        for (int r : { 1, 3, 5 })
            EXPECT_EQ(RowTexts(grid, r), original[r]) << "hidden row " << r;
        if (!t.expected.empty()) {
            view.Undo();   // still one step
            EXPECT_TRUE(Changed().empty());
        }
    }
}

TEST_F(FilterRowsTest, CopyAndFindSeeOnlyShownRows)
{
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, "<50"), Outcome::Done);   // rows 1, 3, 5
    raw.SelectBlock(1, ColTitle, 5, ColTitle);
    EXPECT_EQ(view.SelectionText(), "Blue\nBlue Wind\nNavy Blue\n");
    raw.SelectRows(1, 2);   // whole rows: only row 1 is selected
    EXPECT_EQ(grid.SelectedRows(), std::vector<int> { 1 });
    EXPECT_EQ(view.BlockText(1, ColTitle, 3, 1), "Blue\nBlue Wind\n");   // the shown rows of the block

    // Red (row 2) is hidden.
    view.FocusCell(-1, -1);
    EXPECT_FALSE(view.FindText("red", FindDirection::Forward).found);
    const FindResult wind = view.FindText("wind", FindDirection::Forward);
    ASSERT_TRUE(wind.found);
    EXPECT_EQ(wind.row, 3);
    const FindResult blue = view.FindText("blue", FindDirection::Forward);
    EXPECT_EQ(blue.row, 5);
}

TEST_F(FilterRowsTest, UndoAndRedoReachHiddenRowsAndEditsDoNotFilterAgain)
{
    Type(view, 1, ColArtist, "before");
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);   // row 1 is hidden now
    view.Undo();
    EXPECT_EQ(grid.GetCellText(1, ColArtist), "A1");
    view.Redo();
    EXPECT_EQ(grid.GetCellText(1, ColArtist), "before");
    EXPECT_TRUE(grid.IsRowHidden(1));

    // A cell edited out of the filter stays in sight until the filter changes.
    Type(view, 4, ColLevelE, "5");
    EXPECT_FALSE(grid.IsRowHidden(4));
    view.OnApplyEdits();
    EXPECT_FALSE(grid.IsRowHidden(4));
    ASSERT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);
    EXPECT_TRUE(grid.IsRowHidden(4));
    // Undone, the value is back but the row stays hidden until the filter runs again.
    view.Undo();
    view.Undo();
    EXPECT_EQ(grid.GetCellText(4, ColLevelE), "60");
    EXPECT_TRUE(grid.IsRowHidden(4));
}

TEST_F(FilterRowsTest, HiddenRowsFollowTheirSongsThroughASort)
{
    ASSERT_EQ(view.SetColumnFilter(ColTitle, "blue"), Outcome::Done);   // Blue, Blue Wind, Navy Blue
    ASSERT_TRUE(view.SortByColumn(ColTitle, true));   // Black, Blue, Blue Wind, Green, Navy Blue, Red
    std::vector<std::string> shownTitles;
    for (int r : ShownRows())
        shownTitles.push_back(grid.GetCellText(r, ColTitle));
    EXPECT_EQ(shownTitles, (std::vector<std::string> { "Blue", "Blue Wind", "Navy Blue" }));
    EXPECT_EQ(ShownRows(), (std::vector<int> { 2, 3, 5 }));
}

TEST_F(FilterRowsTest, SavesAndExportsTakeTheWholeListAndAnOpenClearsTheFilter)
{
    TempWorkDir dir;
    const auto saved = [&] {
        EXPECT_EQ(view.OnFileSave(), Outcome::Done);
        return ReadFileBytes(dir / "Trakdex.dat") + ReadFileBytes(dir / "MusicPrice.dat");
    };
    Type(view, 1, ColArtist, "Z1");   // edits of rows that will be hidden are saved too
    const std::string unfiltered = saved();
    const std::string allRows = view.CsvText();

    ASSERT_EQ(view.SetColumnFilter(ColLevelE, ">=50"), Outcome::Done);
    EXPECT_EQ(saved(), unfiltered);
    EXPECT_EQ(view.CsvText(), allRows);
    // What trakdex-cli's grid prints: the header and the shown rows.
    const std::string shown = view.GridText();
    EXPECT_NE(shown.find(",Red,"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(",Blue,"), std::string::npos) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4);

    view.OpenListFile(dir / "Trakdex.dat");
    EXPECT_FALSE(view.IsFiltered());
    EXPECT_EQ(view.ColumnFilterText(ColLevelE), "");
    EXPECT_EQ(ShownRows().size(), 6u);
}

} // namespace

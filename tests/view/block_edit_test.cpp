// Blocks of cells through the view: paste into a block, fill, fill down, and copy, cut and delete of the
// selected block. Every change is one step and passes the cells' rules, or changes nothing.
#include "view_test_helpers.h"

#include "view/columns.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using layout::ColArtist;
using layout::ColChartFile;
using layout::ColEditor;
using layout::ColId;
using layout::ColLevelE;
using layout::ColNewMark;
using layout::ColTitle;

using Cells = std::map<std::pair<int, int>, std::string>;

class BlockEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowCatalogue(view,
                      { MakeRecord(10, "One", "A1"), MakeRecord(20, "Two", "A2"), MakeRecord(30, "Three", "A3"),
                        MakeRecord(40, "Four", "A4") },
                      {}, {},
                      { MakeDate(10, "2001-01-01"), MakeDate(20, "2002-02-02"), MakeDate(30, "2003-03-03"),
                        MakeDate(40, "2004-04-04") });
        original = GridTexts(grid);
        shell.messages.clear();
    }

    // The cells that differ from the grid as filled: (row, column) -> text.
    Cells Changed() const { return ChangedCells(grid, original); }

    // Every cell of a block set to a text (read-only cells left out).
    Cells Block(const CellBlock& block, const std::string& text) const
    {
        Cells cells;
        for (int r = block.row; r < block.row + block.rows; ++r)
            for (int c = block.column; c < block.column + block.columns; ++c)
                if (grid.CanEditCell(r, c))
                    cells[{ r, c }] = text;
        return cells;
    }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
    CGridCtrl& raw = TestAccess::Grid(view);   // selections the widget makes
    std::vector<std::vector<std::string>> original;
};

TEST_F(BlockEditTest, PasteIntoABlockFillsTilesOrStartsAtItsTopLeft)
{
    struct Case {
        const char* what;
        CellBlock into;
        std::string text;
        Cells expected;
    };
    Cells tiledRows;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c < layout::kColumnCount; ++c)
            if (c != ColChartFile)
                tiledRows[{ r, c }] = CellValueFor(r % 2 ? 1 : 2, c);
    const std::vector<Case> cases = {
        { "a single value fills every cell", { 1, ColArtist, 3, 2 }, "x", Block({ 1, ColArtist, 3, 2 }, "x") },
        { "a single value with its line break", { 2, ColArtist, 2, 1 }, "x\r\n", Block({ 2, ColArtist, 2, 1 }, "x") },
        { "read-only cells keep their values", { 1, ColChartFile, 2, 2 }, "x",
          { { { 1, ColTitle }, "x" }, { { 2, ColTitle }, "x" } } },
        { "lines as wide as the block repeat when its height divides", { 1, ColArtist, 4, 2 }, "a\tb\nc\td\n",
          { { { 1, ColArtist }, "a" }, { { 1, ColEditor }, "b" }, { { 2, ColArtist }, "c" }, { { 2, ColEditor }, "d" },
            { { 3, ColArtist }, "a" }, { { 3, ColEditor }, "b" }, { { 4, ColArtist }, "c" }, { { 4, ColEditor }, "d" } } },
        { "a height that does not divide: once, from the top-left", { 1, ColArtist, 3, 2 }, "a\tb\nc\td\n",
          { { { 1, ColArtist }, "a" }, { { 1, ColEditor }, "b" }, { { 2, ColArtist }, "c" }, { { 2, ColEditor }, "d" } } },
        { "another width: once, from the top-left, past the block", { 2, ColArtist, 3, 1 }, "a\tb\n",
          { { { 2, ColArtist }, "a" }, { { 2, ColEditor }, "b" } } },
        { "a smaller block: from its top-left", { 3, ColArtist, 1, 2 }, "a\tb\nc\td\n",
          { { { 3, ColArtist }, "a" }, { { 3, ColEditor }, "b" }, { { 4, ColArtist }, "c" }, { { 4, ColEditor }, "d" } } },
        { "whole rows repeat down whole rows", { 1, 1, 4, layout::kColumnCount - 1 }, WholeRowValues(1) + "\n" + WholeRowValues(2) + "\n", tiledRows },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        ASSERT_TRUE(view.PasteText(t.into, t.text));
        EXPECT_EQ(Changed(), t.expected);
        for (const auto& [cell, text] : t.expected)
            EXPECT_TRUE(view.IsCellEdited(cell.first, cell.second));
        view.Undo();   // one paste, one step
        EXPECT_TRUE(Changed().empty());
        EXPECT_FALSE(view.CanUndo());
    }
}

TEST_F(BlockEditTest, FillAndFillDownAreRefusedWholeNamingTheFirstCell)
{
    // A title that fills its whole field shows without a NUL: taken in its own row (it is what the song
    // stores), refused in any other.
    std::vector<ChartHeader> records = { MakeRecord(10, "One"), MakeRecord(20, "Two"), MakeRecord(30, "Three") };
    std::memset(records[0].title, 'T', sizeof records[0].title);
    struct Case {
        const char* what;
        std::function<Outcome()> action;
        std::string message;
    };
    const std::vector<Case> cases = {
        { "the code page", [&] { return view.FillBlock({ 1, ColTitle, 2, 1 }, "\u0E01"); },
          "1행 Title 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다.." },
        { "a later column's rule refuses the cells before it too", [&] { return view.FillBlock({ 2, ColTitle, 2, 2 }, "abc"); },
          "2행 New 칸: " + columns::kTable[ColNewMark].rule.words() + ".." },
        { "the level's range", [&] { return view.FillBlock({ 1, ColLevelE, 3, 1 }, "70000"); },
          "1행 Level E 칸: " + columns::kTable[ColLevelE].rule.words() + ".." },
        { "only read-only cells", [&] { return view.FillBlock({ 2, ColChartFile, 2, 1 }, "x"); },
          "2행 FileName(QNT) 칸: 고칠 수 없는 칸입니다.." },
        { "a text only its own song shows", [&] { return view.FillDown({ 1, ColTitle, 3, 1 }); },
          "2행 Title 칸: " + columns::kTable[ColTitle].rule.words() + ".." },
        { "no row above the block", [&] { return view.FillDown({ 1, ColArtist, 1, 2 }); }, "블록 위에 복사할 행이 없습니다.." },
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        ShowCatalogue(view, records);
        original = GridTexts(grid);
        shell.messages.clear();
        EXPECT_EQ(t.action(), Outcome::Refused);
        EXPECT_TRUE(Changed().empty());
        EXPECT_FALSE(view.CanUndo());
        EXPECT_EQ(shell.messages, std::vector<std::string> { t.message });
    }
}

// A fill puts a text to the column's rule once for all its rows, but a text taken only because a row's
// own song shows it (a title filling its whole field) is taken in that row alone.
TEST_F(BlockEditTest, AFillTakesATextItsOwnSongShowsInThatRowAlone)
{
    std::vector<ChartHeader> records = { MakeRecord(10, "One"), MakeRecord(20, "Two") };
    std::memset(records[0].title, 'T', sizeof records[0].title);
    ShowCatalogue(view, records);
    const std::string whole(sizeof records[0].title, 'T');
    Type(view, 1, ColTitle, "x");
    shell.messages.clear();
    EXPECT_EQ(view.FillBlock({ 1, ColTitle, 2, 1 }, whole), Outcome::Refused);
    EXPECT_EQ(shell.messages, std::vector<std::string> { "2행 Title 칸: " + columns::kTable[ColTitle].rule.words() + ".." });
    EXPECT_EQ(grid.GetCellText(1, ColTitle), "x");
    EXPECT_EQ(view.FillBlock({ 1, ColTitle, 1, 1 }, whole), Outcome::Done);
    EXPECT_EQ(grid.GetCellText(1, ColTitle), whole);
}

// A fill keeps its text once for the cells it writes, and its step keeps once an old text that many of
// them held: a cell typed over afterwards, and undo and redo of each step, leave every other cell as it was.
TEST_F(BlockEditTest, CellsOfAFillKeepTheirTextsThroughEditsUndoAndRedo)
{
    const CellBlock block { 1, ColArtist, 4, 2 };   // Artist and Editor, both text
    ASSERT_EQ(view.FillBlock(block, "First fill"), Outcome::Done);
    ASSERT_EQ(view.FillBlock(block, "Second"), Outcome::Done);   // every old text the same
    Type(view, 2, ColEditor, "XY");   // shorter: could take the shared text's place
    Type(view, 3, ColArtist, "A longer text than the fill's");
    Cells expected = Block(block, "Second");
    expected[{ 2, ColEditor }] = "XY";
    expected[{ 3, ColArtist }] = "A longer text than the fill's";
    EXPECT_EQ(Changed(), expected);

    const std::vector<Cells> states = { {}, Block(block, "First fill"), Block(block, "Second") };
    view.Undo();
    view.Undo();
    EXPECT_EQ(Changed(), states[2]);
    view.Undo();
    EXPECT_EQ(Changed(), states[1]);
    view.Undo();
    EXPECT_EQ(Changed(), states[0]);
    for (std::size_t i = 1; i < states.size(); ++i) {
        view.Redo();
        EXPECT_EQ(Changed(), states[i]) << "redo " << i;
    }
    view.Redo();
    view.Redo();
    EXPECT_EQ(Changed(), expected);
}

TEST_F(BlockEditTest, BlocksOutsideTheDataCellsAreRefused)
{
    const int rows = grid.GetRows(), columns = grid.GetColumns();
    const std::vector<CellBlock> outside = {
        { 0, ColTitle, 2, 1 },                 // the header row
        { 1, 0, 1, 2 },                        // the row numbers
        { rows - 1, ColTitle, 2, 1 },          // past the last row
        { 1, columns - 1, 1, 2 },              // past the last column
        { 1, ColTitle, 0, 1 },                 // empty
        { 1, ColTitle, -1, 1 },
        { INT_MAX, ColTitle, INT_MAX, 1 },     // where ROW + ROWS overflows
        { 1, INT_MAX, 1, INT_MAX },
    };
    for (const CellBlock& block : outside) {
        SCOPED_TRACE(testing::Message() << block.row << " " << block.column << " " << block.rows << " " << block.columns);
        shell.messages.clear();
        EXPECT_EQ(view.FillBlock(block, "x"), Outcome::Refused);
        EXPECT_EQ(view.FillDown(block), Outcome::Refused);
        EXPECT_EQ(shell.messages, std::vector<std::string>(2, "표에 그런 칸이 없습니다.."));
    }
    EXPECT_TRUE(Changed().empty());
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(BlockEditTest, FillDownCopiesTheTopRowAndAOneRowBlockTakesTheRowAbove)
{
    Type(view, 1, ColNewMark, "5");
    // Read-only cells keep their texts; the rest of each column takes its top cell.
    ASSERT_EQ(view.FillDown({ 1, ColChartFile, 3, 3 }), Outcome::Done);
    Cells expected = { { { 1, ColNewMark }, "5" } };
    for (int r = 2; r <= 3; ++r) {
        expected[{ r, ColTitle }] = "One";
        expected[{ r, ColNewMark }] = "5";
    }
    EXPECT_EQ(Changed(), expected);
    view.Undo();   // the fill down, one step
    EXPECT_EQ(Changed(), (Cells { { { 1, ColNewMark }, "5" } }));

    ASSERT_EQ(view.FillDown({ 4, ColTitle, 1, 1 }), Outcome::Done);
    EXPECT_EQ(grid.GetCellText(4, ColTitle), "Three");
    EXPECT_TRUE(view.IsCellEdited(4, ColTitle));
    // What already holds the text is no change and no step, and still done.
    view.Undo();
    view.Undo();
    ASSERT_FALSE(view.CanUndo());
    EXPECT_EQ(view.FillBlock({ 1, ColTitle, 1, 1 }, "One"), Outcome::Done);
    EXPECT_FALSE(view.CanUndo());
}

TEST_F(BlockEditTest, CopyCutAndDeleteTakeTheSelectedBlock)
{
    raw.SelectBlock(1, ColId, 2, ColTitle);
    std::string expected;
    for (int r = 1; r <= 2; ++r)
        expected += original[r][ColId] + "\t" + original[r][ColChartFile] + "\t" + original[r][ColTitle] + "\n";
    EXPECT_EQ(view.SelectionText(), expected);
    // A block the user drew over the ids empties them (read-only cells stay), in one step.
    view.OnEditCut();
    EXPECT_EQ(shell.GetClipboardText()->utf8, expected);
    EXPECT_EQ(Changed(), (Cells { { { 1, ColId }, "" }, { { 1, ColTitle }, "" }, { { 2, ColId }, "" }, { { 2, ColTitle }, "" } }));
    view.Undo();
    EXPECT_TRUE(Changed().empty());

    // Blocks as wide as the rows, a row taken whole or all cells: the ids stay, so that each row still
    // names its song.
    for (bool all : { false, true }) {
        SCOPED_TRACE(all ? "select all" : "one whole row");
        if (all)
            view.OnEditSelectAll();
        else
            raw.SelectRows(3, 3);
        const int first = all ? 1 : 3, last = all ? 4 : 3;
        if (!all) {   // one row taken whole is copied whole
            std::string row;
            for (int c = 1; c < layout::kColumnCount; ++c)
                row += (c > 1 ? "\t" : "") + codepage::ToUtf8(original[3][c]);
            EXPECT_EQ(view.SelectionText(), row + "\n");
        }
        view.OnEditClear();
        for (int r = first; r <= last; ++r)
            for (int c = 1; c < layout::kColumnCount; ++c)
                EXPECT_EQ(grid.GetCellText(r, c), c == ColId || c == ColChartFile ? original[r][c] : "") << r << "," << c;
        view.Undo();
        EXPECT_TRUE(Changed().empty());
    }
}

TEST_F(BlockEditTest, TheCommandsActOnTheSelectedBlockOrTheFocusedCell)
{
    CommandRouter router(shell);
    router.AddTarget(&view);
    EXPECT_FALSE(router.IsEnabled(cmd::EditFillDown));
    EXPECT_TRUE(router.IsEnabled(cmd::EditSelectAll));

    // A focused data cell is a block of one cell: fill down takes the cell above it.
    view.FocusCell(2, ColTitle);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 2, ColTitle, 1, 1 }));
    EXPECT_EQ(view.EditedBlock(), (CellBlock { 2, ColTitle, 1, 1 }));
    ASSERT_TRUE(router.IsEnabled(cmd::EditFillDown));
    EXPECT_EQ(router.Execute(cmd::EditFillDown), Outcome::Done);
    EXPECT_EQ(Changed(), (Cells { { { 2, ColTitle }, "One" } }));
    view.Undo();

    // Paste of one value fills the selected block; Select All selects every data cell.
    raw.SelectBlock(2, ColArtist, 3, ColEditor);
    shell.SetClipboardText("p");
    EXPECT_EQ(router.Execute(cmd::EditPaste), Outcome::Done);
    EXPECT_EQ(Changed(), Block({ 2, ColArtist, 2, 2 }, "p"));
    EXPECT_EQ(router.Execute(cmd::EditSelectAll), Outcome::Done);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, 1, 4, layout::kColumnCount - 1 }));

    // A click on a row number selects the row: copied whole. One row selected with the focus on one of
    // its cells (a click on a cell once selected its row) is that cell.
    view.FocusCell(3, 0);
    EXPECT_EQ(grid.SelectedRows(), std::vector<int> { 3 });
    EXPECT_EQ(view.SelectionBlock(), (CellBlock { 3, 1, 1, layout::kColumnCount - 1 }));
    raw.SetFocusCell(3, ColTitle);
    EXPECT_EQ(view.SelectionBlock(), std::nullopt);
    EXPECT_EQ(view.SelectionText(), "Three");
    EXPECT_EQ(view.EditedBlock(), (CellBlock { 3, ColTitle, 1, 1 }));
    // Select column takes a column's data cells.
    view.SelectColumn(ColTitle);
    EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 1, ColTitle, 4, 1 }));
}

} // namespace

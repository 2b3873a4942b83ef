// Copy, paste, cut, delete, undo and redo through the view: what lands where, what is refused, and how
// a step is put back, also after a sort.
#include "view_test_helpers.h"

#include "view/columns.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using layout::ColArtist;
using layout::ColChartFile;
using layout::ColId;
using layout::ColRegisterDate;
using layout::ColTitle;

class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowCatalogue(view, { MakeRecord(10, "One", "A1"), MakeRecord(20, "Two", "A2"), MakeRecord(30, "Three", "A3") }, {},
                      {}, { MakeDate(10, "2001-01-01"), MakeDate(20, "2002-02-02"), MakeDate(30, "2003-03-03") });
        original = GridTexts(grid);
    }

    // The cells that differ from the grid as filled: (row, column) -> text.
    std::map<std::pair<int, int>, std::string> Changed() const { return ChangedCells(grid, original); }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
    CGridCtrl& raw = TestAccess::Grid(view);   // what no view operation makes: several rows selected, a read-only cell, a raw text
    std::vector<std::vector<std::string>> original;
};

TEST_F(EditCommandsTest, PasteLandsFromTheStartCellAndDropsWhatHasNoCell)
{
    struct Case {
        const char* what;
        int row, column;
        std::string text;
        char separator;
        std::map<std::pair<int, int>, std::string> expected;
    };
    const int last = layout::kColumnCount - 1;
    const std::vector<Case> cases = {
        { "single value", 2, ColTitle, "새 제목", '\t', { { { 2, ColTitle }, Cp("새 제목") } } },
        { "single value with its line break", 2, ColTitle, "x\r\n", '\t', { { { 2, ColTitle }, "x" } } },
        { "single value keeps its quotes", 1, ColTitle, "12\" \"Mix\"", '\t', { { { 1, ColTitle }, "12\" \"Mix\"" } } },
        { "block right and down", 1, ColArtist, "a\tb\nc\td\n", '\t',
          { { { 1, ColArtist }, "a" }, { { 1, ColArtist + 1 }, "b" }, { { 2, ColArtist }, "c" }, { { 2, ColArtist + 1 }, "d" } } },
        { "CRLF lines and an empty field", 1, ColArtist, "a\t\r\nb\tc\r\n", '\t',
          { { { 1, ColArtist }, "a" }, { { 1, ColArtist + 1 }, "" }, { { 2, ColArtist }, "b" }, { { 2, ColArtist + 1 }, "c" } } },
        { "quoted fields keep their quotes", 1, ColArtist, "\"say \"\"hi\"\"\"\t\"plain\"\n", '\t',
          { { { 1, ColArtist }, "say \"hi\"" }, { { 1, ColArtist + 1 }, "plain" } } },
        { "a stray quote is text as it stands", 1, ColArtist, "5\" disk\tz\n", '\t',
          { { { 1, ColArtist }, "5\" disk" }, { { 1, ColArtist + 1 }, "z" } } },
        { "past the last column and row", 3, last - 1, "1.5\tq\tr\n2\tt\n", '\t', { { { 3, last - 1 }, "1.5" }, { { 3, last }, "q" } } },
        { "comma-separated clipboard", 1, ColArtist, "a,\"b,c\"\n", ',', { { { 1, ColArtist }, "a" }, { { 1, ColArtist + 1 }, "b,c" } } },
        { "whole rows start at column 1 of the start row", 2, ColArtist, WholeRowValues(2) + "\n" + WholeRowValues(3) + "\n" + WholeRowValues(4),
          '\t', {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EXPECT_TRUE(view.PasteText(c.row, c.column, c.text, c.separator));
        std::map<std::pair<int, int>, std::string> expected = c.expected;
        if (expected.empty())   // whole rows: rows 2 and 3, every editable column; row 4 is not there
            for (int r = 2; r <= 3; ++r)
                for (int col = 1; col < layout::kColumnCount; ++col)
                    if (col != ColChartFile)
                        expected[{ r, col }] = CellValueFor(r, col);
        EXPECT_EQ(Changed(), expected);
        EXPECT_EQ(grid.GetRows(), 4) << "no row is added";
        EXPECT_TRUE(shell.messages.empty());
        // One paste, one step.
        view.Undo();
        EXPECT_TRUE(Changed().empty());
        EXPECT_FALSE(view.CanUndo());
    }
}

TEST_F(EditCommandsTest, ReadOnlyCellsDropTheirValueAndTheOthersStayInPlace)
{
    raw.SetCellState(1, ColTitle + 1, CGridCtrl::CellReadOnly);
    EXPECT_TRUE(view.PasteText(1, ColTitle - 1, "a\tb\tc\n", '\t'));
    // Column 2 is the chart file (read-only in both layouts), 3 the title, 4 read-only now.
    EXPECT_EQ(Changed(), (std::map<std::pair<int, int>, std::string> { { { 1, ColTitle }, "b" } }));
    // Pasted on the row-number column, the first value is dropped, not moved into the ID.
    EXPECT_TRUE(view.PasteText(2, layout::ColRow, "9\t77\n", '\t'));
    EXPECT_EQ(grid.GetCellText(2, layout::ColRow), original[2][layout::ColRow]);
    EXPECT_EQ(grid.GetCellText(2, ColId), "77");

    // A paste of which no value lands on a cell that takes it does nothing and answers so.
    view.Undo();
    view.Undo();
    struct Case {
        const char* what;
        int row, column;
        std::string text;
    };
    const Case nothingLands[] = {
        { "the header row", 0, ColTitle, "x" },
        { "the row number alone", 2, layout::ColRow, "9" },
        { "the read-only cell alone", 1, ColTitle + 1, "x" },
        { "past the last row", 4, ColTitle, "x\ty" },
        { "past the last column", 1, layout::kColumnCount, "x" },
        { "empty text", 1, ColTitle, "" },
    };
    for (const Case& c : nothingLands) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(view.PasteText(c.row, c.column, c.text));
        EXPECT_TRUE(Changed().empty());
        EXPECT_FALSE(view.CanUndo());
        EXPECT_TRUE(shell.messages.empty());
    }
}

TEST_F(EditCommandsTest, TextTheCodePageCannotHoldRefusesTheWholePasteNamingTheCell)
{
    EXPECT_FALSE(view.PasteText(1, ColArtist, "fine\tok\nstill fine\ta\u0E01b\n", '\t'));
    EXPECT_TRUE(Changed().empty());
    EXPECT_FALSE(view.CanUndo());
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "2행 Editor 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다..");
    // A value that would be dropped anyway refuses nothing.
    EXPECT_TRUE(view.PasteText(3, layout::kColumnCount - 1, "x\t\u0E01\n", '\t'));
}

TEST_F(EditCommandsTest, CopyGivesTheFocusedCellOrWholeSelectedRows)
{
    EXPECT_FALSE(view.HasCopySource());
    EXPECT_EQ(view.SelectionText(), "");

    view.FocusCell(2, ColTitle);
    EXPECT_EQ(view.SelectionText(), "Two");

    // Rows 1 and 3 (Ctrl with a click): columns 1 to 24, tab-separated, a line each.
    TestAccess::SetCellText(raw, 3, ColArtist, "tab\there");   // a text with a tab, whether a cell may take it or not
    raw.SelectRows(1, 1);
    raw.AddRowsToSelection(3, 3);
    const std::string copied = view.SelectionText();
    std::string expected;
    for (int r : { 1, 3 }) {
        for (int c = 1; c < layout::kColumnCount; ++c) {
            const std::string text = codepage::ToUtf8(grid.GetCellText(r, c));
            expected += (c > 1 ? "\t" : "") + (text.find('\t') != std::string::npos ? "\"" + text + "\"" : text);
        }
        expected += "\n";
    }
    EXPECT_EQ(copied, expected);

    // An artist with a tab is not one a record can hold: pasted into row 2, it refuses the paste.
    const auto before = GridTexts(grid);
    EXPECT_FALSE(view.PasteText(1, ColRegisterDate, copied));
    EXPECT_EQ(shell.messages.back(), "2행 Artist 칸: 제어 문자가 없고 CP949 코드 페이지로 31바이트 이하인 글자만 넣을 수 있습니다..");
    EXPECT_EQ(GridTexts(grid), before);

    // What copy writes, paste puts back as whole rows (from column 1 of the focused row).
    TestAccess::SetCellText(raw, 3, ColArtist, original[3][ColArtist]);
    const std::string clean = view.SelectionText();
    view.ClearSelectionCells();
    EXPECT_EQ(grid.GetCellText(1, ColTitle), "");
    EXPECT_TRUE(view.PasteText(1, ColRegisterDate, clean));
    EXPECT_EQ(GridTexts(grid)[1], original[1]);
}

TEST_F(EditCommandsTest, CutAndDeleteEmptyTheCopiedCellsButNeverTheIdOfWholeRows)
{
    raw.SelectRows(1, 2);
    view.OnEditCut();
    ASSERT_TRUE(shell.GetClipboardText());
    EXPECT_EQ(shell.GetClipboardText()->utf8, [&] {
        std::string text;
        for (int r = 1; r <= 2; ++r) {
            for (int c = 1; c < layout::kColumnCount; ++c)
                text += (c > 1 ? "\t" : "") + codepage::ToUtf8(original[r][c]);
            text += "\n";
        }
        return text;
    }());
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c < layout::kColumnCount; ++c)
            EXPECT_EQ(grid.GetCellText(r, c), c == ColId || c == ColChartFile ? original[r][c] : "") << r << "," << c;
    EXPECT_EQ(GridTexts(grid)[3], original[3]);
    view.Undo();
    EXPECT_TRUE(Changed().empty()) << "one cut, one step";

    // A single focused cell is emptied whatever its column; delete leaves the clipboard alone.
    shell.SetClipboardText("kept");
    view.FocusCell(3, ColId);
    view.OnEditClear();
    EXPECT_EQ(Changed(), (std::map<std::pair<int, int>, std::string> { { { 3, ColId }, "" } }));
    EXPECT_EQ(shell.GetClipboardText()->utf8, "kept");
}

TEST_F(EditCommandsTest, UndoAndRedoFollowTheirRecordsThroughASort)
{
    Type(view, 1, ColTitle, "typed");                              // record 0
    EXPECT_TRUE(view.PasteText(2, ColArtist, "p1\tp2\nq1\tq2\n"));  // records 1 and 2
    view.FocusCell(3, ColTitle);
    view.OnEditCut();                                              // record 2's title

    // Sort by id, descending: rows move, the history still names the records.
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    auto cell = [&](int id, int column) { return grid.GetCellText(RowOfId(grid, id), column); };
    ASSERT_EQ(RowOfId(grid, 10), 3);

    view.Undo();   // the cut
    EXPECT_EQ(cell(30, ColTitle), "Three");
    EXPECT_EQ(grid.GetFocusRow(), RowOfId(grid, 30)) << "the undone cell gets the focus";
    view.Undo();   // the paste
    EXPECT_EQ(cell(20, ColArtist), "A2");
    EXPECT_EQ(cell(30, ColArtist + 1), original[3][ColArtist + 1]);
    view.Undo();   // the typing
    EXPECT_EQ(cell(10, ColTitle), "One");
    EXPECT_FALSE(view.CanUndo());

    view.Redo();
    view.Redo();
    EXPECT_EQ(cell(10, ColTitle), "typed");
    EXPECT_EQ(cell(30, ColArtist), "q1");
    EXPECT_TRUE(view.CanRedo());

    // A new change ends what could be redone.
    Type(view, RowOfId(grid, 20), ColTitle, "new");
    EXPECT_FALSE(view.CanRedo());
    view.Undo();
    EXPECT_EQ(cell(20, ColTitle), "Two");
    // Typing what a cell already holds is no step.
    Type(view, RowOfId(grid, 20), ColTitle, "Two");
    EXPECT_TRUE(view.CanRedo());
}

TEST_F(EditCommandsTest, UndoAndRedoPutTheEditedMarkBackWithTheText)
{
    // A cell typed before the paste stays marked when the paste is undone; an untouched one is untouched again.
    Type(view, 1, ColTitle, "typed");
    EXPECT_TRUE(view.PasteText(1, ColTitle, "pasted\t7\n"));
    ASSERT_TRUE(view.IsCellEdited(1, ColTitle + 1));
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));
    ASSERT_TRUE(view.OnHeaderClick(0, ColId));   // record 0 is in row 3 now
    view.Undo();
    EXPECT_EQ(grid.GetCellText(3, ColTitle), "typed");
    EXPECT_TRUE(view.IsCellEdited(3, ColTitle));
    EXPECT_FALSE(view.IsCellEdited(3, ColTitle + 1));
    view.Undo();
    EXPECT_FALSE(view.IsCellEdited(3, ColTitle));
    EXPECT_TRUE(view.EditMarks().Empty());
    view.Redo();
    view.Redo();
    EXPECT_TRUE(view.IsCellEdited(3, ColTitle));
    EXPECT_TRUE(view.IsCellEdited(3, ColTitle + 1));
}

TEST_F(EditCommandsTest, AFillStartsANewStackAndAnApplyIsAStepOnIt)
{
    struct Case {
        const char* what;
        std::function<void()> action;
        bool isStep;
    };
    const std::vector<Case> cases = {
        { "catalogue fill", [&] { view.FillCatalogueGrid(); }, false },
        { "price fill", [&] { view.FillPriceGrid(); }, false },
        { "apply", [&] { view.OnApplyEdits(); }, true },
        { "append", [&] { view.OnAppendSong(); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Type(view, 1, ColTitle, "a");
        Type(view, 1, ColTitle, "b");
        view.Undo();
        ASSERT_TRUE(view.CanUndo() && view.CanRedo());
        c.action();
        EXPECT_EQ(view.CanUndo(), c.isStep);
        EXPECT_FALSE(view.CanRedo());
        if (!c.isStep)
            continue;
        // Undo takes the action back, then the typing before it.
        view.Undo();
        EXPECT_EQ(grid.GetCellText(1, ColTitle), "a");
        view.Undo();
        EXPECT_EQ(GridTexts(grid), original);
        EXPECT_FALSE(view.CanUndo());
    }
}

TEST_F(EditCommandsTest, EnableRulesFollowTheSelectionAndTheHistory)
{
    CommandRouter router(shell);
    router.AddTarget(&view);
    for (int id : { cmd::EditCopy, cmd::EditCut, cmd::EditClear, cmd::EditPaste, cmd::EditUndo, cmd::EditRedo })
        EXPECT_FALSE(router.IsEnabled(id)) << id;
    view.FocusCell(1, ColTitle);
    for (int id : { cmd::EditCopy, cmd::EditCut, cmd::EditClear, cmd::EditPaste })
        EXPECT_TRUE(router.IsEnabled(id)) << id;
    shell.SetClipboardText("pasted");
    router.Execute(cmd::EditPaste);
    EXPECT_EQ(grid.GetCellText(1, ColTitle), "pasted");
    EXPECT_TRUE(router.IsEnabled(cmd::EditUndo));
    router.Execute(cmd::EditUndo);
    EXPECT_TRUE(router.IsEnabled(cmd::EditRedo));
    EXPECT_FALSE(router.IsEnabled(cmd::EditUndo));
    raw.AllowEditing(false);
    EXPECT_TRUE(router.IsEnabled(cmd::EditCopy));
    EXPECT_FALSE(router.IsEnabled(cmd::EditCut));
    EXPECT_FALSE(router.IsEnabled(cmd::EditPaste));
}

} // namespace

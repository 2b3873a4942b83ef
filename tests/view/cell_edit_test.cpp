// Typed text reaching a cell through the view: what is stored, what is refused and why.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

namespace {

class CellEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowCatalogue(view, { MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, { MakeDate(1, "2001-01-01") });
    }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

TEST_F(CellEditTest, TypedTextIsStoredInTheCodePageOrRefusedWithItsReason)
{
    struct Case {
        const char* what;
        int row, column;
        std::string utf8;
        CellEdit expected;
    };
    const int rows = grid.GetRows(), columns = grid.GetColumns();
    const std::vector<Case> cases = {
        { "Korean title", 1, layout::ColTitle, "새 제목", CellEdit::Stored },
        { "empty text", 2, layout::ColTitle, "", CellEdit::Stored },
        { "the text the cell shows", 1, layout::ColArtist, grid.GetCellText(1, layout::ColArtist), CellEdit::Unchanged },
        { "a Thai letter", 1, layout::ColTitle, "a\u0E01b", CellEdit::NotInCodePage },
        { "unencodable text on a header cell", 0, layout::ColTitle, "\u0E01", CellEdit::NotInCodePage },
        { "header row", 0, layout::ColTitle, "x", CellEdit::ReadOnly },
        { "row-number column", 1, layout::ColRow, "x", CellEdit::ReadOnly },
        { "row past the end", rows, layout::ColTitle, "x", CellEdit::OutOfRange },
        { "column past the end", 1, columns, "x", CellEdit::OutOfRange },
        { "negative row", -1, layout::ColTitle, "x", CellEdit::OutOfRange },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool inRange = c.row >= 0 && c.row < rows && c.column >= 0 && c.column < columns;
        const std::string before = inRange ? grid.GetCellText(c.row, c.column) : std::string();
        const std::uint64_t revision = grid.Revision();
        EXPECT_EQ(view.TypeCellText(c.row, c.column, c.utf8), c.expected);
        if (c.expected == CellEdit::Stored) {
            EXPECT_EQ(grid.GetCellText(c.row, c.column), Cp(c.utf8));
            EXPECT_NE(grid.Revision(), revision);
        } else {
            // Refused or unchanged: nothing was written, not even the same text again.
            EXPECT_EQ(grid.Revision(), revision);
            if (inRange) {
                EXPECT_EQ(grid.GetCellText(c.row, c.column), before);
            }
        }
    }
    EXPECT_FALSE(Accepted(CellEdit::ReadOnly));
    EXPECT_TRUE(Accepted(CellEdit::Unchanged));
}

TEST_F(CellEditTest, NothingIsStoredWhileTheGridDoesNotAllowEditing)
{
    TestAccess::Grid(view).AllowEditing(false);
    EXPECT_EQ(view.TypeCellText(1, layout::ColTitle, "x"), CellEdit::EditingNotAllowed);
    EXPECT_EQ(grid.GetCellText(1, layout::ColTitle), "One");
    TestAccess::Grid(view).AllowEditing(true);
    EXPECT_EQ(view.TypeCellText(1, layout::ColTitle, "x"), CellEdit::Stored);
}

TEST_F(CellEditTest, CellTextInTheCodePageGoesThroughTheSameRefusals)
{
    EXPECT_EQ(view.ChangeCellText(1, layout::ColTitle, Cp("한")), CellEdit::Stored);
    EXPECT_EQ(view.ChangeCellText(1, layout::ColTitle, Cp("한")), CellEdit::Unchanged);
    EXPECT_EQ(view.ChangeCellText(0, layout::ColTitle, "x"), CellEdit::ReadOnly);
    EXPECT_EQ(view.ChangeCellText(1, -1, "x"), CellEdit::OutOfRange);
}

} // namespace

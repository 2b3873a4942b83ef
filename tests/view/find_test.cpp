// Finding text in the grid: what a cell's text matches (decoded, Latin case ignored, never across a cut
// character) and the walk from the focused cell, forwards and backwards, round the end.
#include "view_test_helpers.h"

#include "view/find_text.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

namespace {

// Each case: the text looked for (UTF-8), a cell's bytes in CP949, whether it matches.
TEST(CellTextMatcherTest, DecodedTextLatinCaseIgnored)
{
    codepage::SetCurrent(codepage::kDefault);
    struct Case {
        const char* what;
        std::string needle;
        std::string cell;
        bool matches;
    };
    const std::string gakA = "\x81\x41";   // U+AC02, whose second byte is 'A'
    // The second byte of 가 and the first of 각 make a character of their own.
    const std::string straddling = codepage::ToUtf8(Cp("가각").substr(1, 2));
    ASSERT_EQ(straddling.find("\xEF\xBF\xBD"), std::string::npos);
    const Case cases[] = {
        { "ASCII, another case", "blue", "Ocean BLUE", true },
        { "ASCII, mixed cases", "bLuE wI", "Blue Wind", true },
        { "ASCII, absent", "blues", "Blue Wind", false },
        { "digits", "149", "149", true },
        { "Korean", "사랑", Cp("사랑의 노래"), true },
        { "Korean across a space", "의 노", Cp("사랑의 노래"), true },
        { "Korean, absent", "노래방", Cp("사랑의 노래"), false },
        { "Korean text is never in ASCII text", "노래", "Blue Wind", false },
        { "ASCII in Korean text", "kt", Cp("이수진 KT 밴드"), true },
        { "a second byte is no letter", "a", gakA, false },
        { "nor with the letter's case", "A", gakA, false },
        { "a real letter after it", "a", gakA + "a", true },
        { "never across two characters", straddling, Cp("가각"), false },
        { "full-width letters", "ａｂ", Cp("ＡＢＣ"), true },
        { "Latin beyond ASCII", "æ", Cp("Æ"), true },
        { "a cut character at the end", "abc", "abc\xB0", true },
        { "empty text matches nothing", "", "anything", false },
        { "invalid UTF-8 matches nothing", "\xFF", "\xFF", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellTextMatcher(c.needle).Matches(c.cell), c.matches);
    }
}

TEST(CellTextMatcherTest, LatinFoldingNeverLandsOnAscii)
{
    EXPECT_EQ(FoldLatinCase(U'Q'), U'q');
    EXPECT_EQ(FoldLatinCase(U'Ä'), U'ä');
    EXPECT_EQ(FoldLatinCase(U'Ｚ'), U'ｚ');
    EXPECT_EQ(FoldLatinCase(U'İ'), U'İ');   // its lower case would be ASCII 'i'
    EXPECT_EQ(FoldLatinCase(U'Ω'), U'Ω');   // not Latin
    EXPECT_EQ(FoldLatinCase(U'가'), U'가');
}

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        codepage::SetCurrent(codepage::kDefault);
        // Four data rows; only the cells set here hold text.
        view.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 5);
        CGridCtrl& raw = TestAccess::Grid(view);   // texts no list shows, read-only cells among them
        for (int r = 1; r <= 4; ++r)
            TestAccess::SetCellText(raw, r, layout::ColRow, std::to_string(r) + "7");
        TestAccess::SetCellText(raw, 1, layout::ColTitle, "Blue Wind");
        TestAccess::SetCellText(raw, 2, layout::ColTitle, Cp("사랑의 노래"));
        TestAccess::SetCellText(raw, 2, layout::ColArtist, "blue");
        TestAccess::SetCellText(raw, 4, layout::ColId, "BLUE");
        TestAccess::SetCellText(raw, 4, layout::ColRegisterDate, Cp("별빛"));
    }

    struct Step {
        FindDirection direction;
        int row, column;
        bool wrapped;
    };
    // Runs the searches in turn, each from where the last one left the focus.
    void Walk(const std::string& needle, const std::vector<Step>& steps)
    {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            FindResult found = view.FindText(needle, steps[i].direction);
            ASSERT_TRUE(found.found);
            EXPECT_EQ(found.row, steps[i].row);
            EXPECT_EQ(found.column, steps[i].column);
            EXPECT_EQ(found.wrapped, steps[i].wrapped);
            EXPECT_EQ(grid.GetFocusRow(), steps[i].row);
            EXPECT_EQ(grid.GetFocusColumn(), steps[i].column);
            EXPECT_EQ(grid.SelectedBlock(), (CellBlock { steps[i].row, steps[i].column, 1, 1 }));
        }
    }

    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

constexpr auto F = FindDirection::Forward;
constexpr auto B = FindDirection::Backward;

TEST_F(FindTest, ForwardsInReadingOrderRoundTheEnd)
{
    Walk("blue", { { F, 1, 3, false }, { F, 2, 10, false }, { F, 4, 1, false }, { F, 1, 3, true }, { F, 2, 10, false } });
}

TEST_F(FindTest, BackwardsRoundTheStart)
{
    // Without a focused cell a backward search starts from the last cell.
    Walk("blue", { { B, 4, 1, false }, { B, 2, 10, false }, { B, 1, 3, false }, { B, 4, 1, true }, { F, 1, 3, true } });
}

TEST_F(FindTest, ASingleMatchIsFoundAgainRoundTheGrid)
{
    Walk("별빛", { { F, 4, 24, false }, { F, 4, 24, true }, { B, 4, 24, true } });
}

TEST_F(FindTest, FromTheFocusedCellAndTheRowNumberColumn)
{
    view.FocusCell(2, 10);   // on a match: the search moves on from it
    Walk("BLUE", { { F, 4, 1, false } });
    view.FocusCell(4, layout::ColRow);   // just before the row's ID cell
    Walk("blue", { { F, 4, 1, false } });
    view.FocusCell(4, layout::ColRow);
    Walk("blue", { { B, 2, 10, false } });
    view.FocusCell(1, layout::ColRow);   // before the first cell: backwards goes round at once
    Walk("blue", { { B, 4, 1, true } });
}

TEST_F(FindTest, NotFoundLeavesFocusAndSelectionAndSkipsRowNumbers)
{
    view.FocusCell(2, 3);
    for (const char* needle : { "zebra", "27", "", "\xC3" }) {
        SCOPED_TRACE(needle);
        for (FindDirection direction : { F, B }) {
            FindResult found = view.FindText(needle, direction);
            EXPECT_FALSE(found.found);
            EXPECT_FALSE(found.wrapped);
        }
        EXPECT_EQ(grid.GetFocusRow(), 2);
        EXPECT_EQ(grid.GetFocusColumn(), 3);
        EXPECT_EQ(grid.SelectedBlock(), (CellBlock { 2, 3, 1, 1 }));
    }
}

TEST_F(FindTest, AnEmptyGridFindsNothing)
{
    CTrakdexView empty(shell);
    EXPECT_FALSE(empty.FindText("blue", F).found);
    empty.LayOutGrid(CTrakdexView::TitleSet::Catalogue, 1);   // the header row alone
    const std::string title = codepage::ToUtf8(empty.Grid().CellText(0, layout::ColTitle));
    ASSERT_FALSE(title.empty());
    EXPECT_FALSE(empty.FindText(title, B).found);   // titles are not searched
}

} // namespace

// Finding text in the grid: what a cell's text matches (decoded, Latin case ignored, never across a cut
// character) and the walk from the focused cell, forwards and backwards, round the end.
#include "view_test_helpers.h"

#include "view/find_text.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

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

namespace {

// Each case: the text looked for and its replacement (UTF-8), the options, a cell's bytes in CP949 and
// what they become (nothing: no match).
TEST(CellTextMatcherTest, ReplacedKeepsTheBytesAroundEachMatch)
{
    codepage::SetCurrent(codepage::kDefault);
    struct Case {
        const char* what;
        std::string needle, replacement;
        bool matchCase, wholeCell;
        std::string cell;
        std::optional<std::string> after;
    };
    const std::string gakA = "\x81\x41";   // U+AC02, whose second byte is 'A'
    const std::string straddling = codepage::ToUtf8(Cp("가각").substr(1, 2));   // as in the test above
    const Case cases[] = {
        { "every occurrence, either case", "blue", "red", false, false, "Blue sky, BLUE sea", "red sky, red sea" },
        { "the case must match", "blue", "red", true, false, "Blue sky, blue sea", "Blue sky, red sea" },
        { "no occurrence in that case", "BLUE", "red", true, false, "Blue blue", std::nullopt },
        { "whole cell", "blue", "red", false, true, "BLUE", "red" },
        { "whole cell, only a part", "blue", "red", false, true, "blue sky", std::nullopt },
        { "whole cell, the case must match", "blue", "red", true, true, "Blue", std::nullopt },
        { "Korean", "노래", "song", false, false, Cp("사랑의 노래와 노래"), Cp("사랑의 song와 song") },
        { "into Korean", "love", "사랑", false, false, "Love me", Cp("사랑 me") },
        { "Korean, whole cell", "사랑", "", false, true, Cp("사랑"), "" },
        { "Korean, whole cell, only a part", "사랑", "x", true, true, Cp("사랑의"), std::nullopt },
        { "a second byte is no letter", "a", "b", false, false, gakA + "a", gakA + "b" },
        { "a cut character at the end stays", "abc", "x", false, false, "abc\xB0", "x\xB0" },
        { "bytes that do not decode stay", "노래", "x", false, false, "\xFF" + Cp("노래"), "\xFFx" },
        { "full-width letters in either case", "ａｂ", "c", false, false, Cp("ＡＢＣ"), Cp("cＣ") },
        { "full-width letters, the case must match", "ａｂ", "c", true, false, Cp("ＡＢＣ"), std::nullopt },
        { "Latin beyond ASCII", "æ", "ae", false, false, Cp("Æ!"), "ae!" },
        { "an empty replacement removes", "-", "", false, false, "a-b-c", "abc" },
        { "empty text matches nothing", "", "x", false, false, "abc", std::nullopt },
        // Korean text is looked for by its bytes first; the cells that hold them are decoded to be sure.
        { "Korean bytes across two characters, the case must match", straddling, "x", true, false, Cp("가각"), std::nullopt },
        { "Korean bytes across two characters, then the text", straddling, "x", true, false, Cp("가각") + Cp(straddling), Cp("가각") + "x" },
        { "Korean and a letter in another case", "노래a", "x", false, false, Cp("새 노래A"), Cp("새 x") },
        { "a byte that does not decode is U+FFFD", "\uFFFD", "?", true, false, "a\xFF", "a?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string replacement = Cp(c.replacement);
        const CellTextMatcher matcher(c.needle, c.matchCase, c.wholeCell);
        EXPECT_EQ(matcher.Matches(c.cell), c.after.has_value());
        EXPECT_EQ(matcher.Replaced(c.cell, replacement), c.after);
    }
}

// Four songs; rows 1 to 4 show ids 10 to 40. The file names (column 2) are read-only.
class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        codepage::SetCurrent(codepage::kDefault);
        ShowCatalogue(view, { MakeRecord(10, "Blue Wind", "blue"), MakeRecord(20, Cp("사랑의 노래"), "Ocean BLUE"),
                              MakeRecord(30, "blue", "Sky"), MakeRecord(40, "Bluebird", "BLUE") });
        before = GridTexts(view.Grid());
    }

    FakeShell shell;
    CTrakdexView view { shell };
    std::vector<std::vector<std::string>> before;
};

constexpr int T = layout::ColTitle, A = layout::ColArtist;

// Replace All with each option: the cells it changes, how many it says, how it ends; every change is
// one step that undo takes back whole and redo makes again.
TEST_F(ReplaceTest, ReplaceAllOptionsAndUndo)
{
    using Cells = std::map<std::pair<int, int>, std::string>;
    struct Case {
        const char* what;
        std::string find, replacement;
        FindOptions options;
        std::function<void(CTrakdexView&)> select;   // the focus or the selection the scope reads
        Outcome outcome;
        Cells changed;
        std::string message;   // a refusal's
    };
    const auto none = [](CTrakdexView&) {};
    const Case cases[] = {
        { "every cell, either case", "blue", "red", {}, none, Outcome::Done,
          { { { 1, T }, "red Wind" }, { { 1, A }, "red" }, { { 2, A }, "Ocean red" }, { { 3, T }, "red" }, { { 4, T }, "redbird" }, { { 4, A }, "red" } }, "" },
        { "match case", "blue", "red", { true, false, FindScope::AllCells }, none, Outcome::Done,
          { { { 1, A }, "red" }, { { 3, T }, "red" } }, "" },
        { "whole cell", "blue", "red", { false, true, FindScope::AllCells }, none, Outcome::Done,
          { { { 1, A }, "red" }, { { 3, T }, "red" }, { { 4, A }, "red" } }, "" },
        { "whole cell, match case", "BLUE", "red", { true, true, FindScope::AllCells }, none, Outcome::Done, { { { 4, A }, "red" } }, "" },
        { "the focused column", "blue", "red", { false, false, FindScope::FocusedColumn }, [](CTrakdexView& v) { v.FocusCell(2, T); },
          Outcome::Done, { { { 1, T }, "red Wind" }, { { 3, T }, "red" }, { { 4, T }, "redbird" } }, "" },
        { "the selected block", "blue", "red", { false, false, FindScope::SelectedBlock },
          [](CTrakdexView& v) { TestAccess::Grid(v).SelectBlock(1, T, 2, A); }, Outcome::Done,
          { { { 1, T }, "red Wind" }, { { 1, A }, "red" }, { { 2, A }, "Ocean red" } }, "" },
        { "Korean", "노래", "song", {}, none, Outcome::Done, { { { 2, T }, Cp("사랑의 song") } }, "" },
        // The file names are read-only: only the chart's other file name changes.
        { "read-only cells keep their texts", "kiro", "x", {}, none, Outcome::Done,
          { { { 1, 12 }, "x10.qmd" }, { { 2, 12 }, "x20.qmd" }, { { 3, 12 }, "x30.qmd" }, { { 4, 12 }, "x40.qmd" } }, "" },
        { "only read-only cells match", "kiro10.qnt", "x", {}, none, Outcome::Negative, {}, "" },
        { "a text one cell does not take refuses all", "5", "70000", { false, true, FindScope::AllCells }, none, Outcome::Refused, {},
          "1행 Level N 칸: 0부터 65535까지의 정수만 넣을 수 있습니다.." },
        { "a replacement the code page lacks", "blue", "\u0E01", {}, none, Outcome::Refused, {},
          "1행 Title 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다.." },
        { "nothing found", "green", "red", {}, none, Outcome::Negative, {}, "" },
        { "no focused column", "blue", "red", { false, false, FindScope::FocusedColumn }, none, Outcome::Negative, {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.messages.clear();
        view.FocusCell(-1, -1);
        TestAccess::Grid(view).ClearSelection();
        c.select(view);
        const ReplaceResult result = view.ReplaceAll(c.find, c.replacement, c.options);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.replaced, c.changed.size());
        EXPECT_EQ(ChangedCells(view.Grid(), before), c.changed);
        EXPECT_EQ(shell.messages, c.message.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.message });
        for (const auto& [cell, text] : c.changed)
            EXPECT_TRUE(view.IsCellEdited(cell.first, cell.second));
        if (c.changed.empty()) {
            EXPECT_FALSE(view.CanUndo());
            continue;
        }
        // One step: undo puts every cell and mark back, redo makes them again.
        view.Undo();
        EXPECT_EQ(GridTexts(view.Grid()), before);
        EXPECT_TRUE(view.EditMarks().Empty());
        EXPECT_FALSE(view.CanUndo());
        view.Redo();
        EXPECT_EQ(ChangedCells(view.Grid(), before), c.changed);
        view.Undo();
        EXPECT_FALSE(view.IsModified());
    }
}

// Replace changes the focused cell only while it is still a match, then finds the next; in the selected
// block the block stays selected and the search keeps to it.
TEST_F(ReplaceTest, ReplaceTheFocusedMatchThenFindTheNext)
{
    const FindOptions options;
    ReplaceResult result = view.ReplaceText("blue", "red", options);   // nothing focused: finds the first
    EXPECT_EQ(result.outcome, Outcome::Done);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(std::make_pair(result.next.row, result.next.column), std::make_pair(1, T));
    result = view.ReplaceText("blue", "red", options);
    EXPECT_EQ(result.replaced, 1u);
    EXPECT_EQ(view.Grid().GetCellText(1, T), "red Wind");
    EXPECT_EQ(std::make_pair(view.Grid().GetFocusRow(), view.Grid().GetFocusColumn()), std::make_pair(1, A));
    // A focused cell that no longer matches is left alone.
    Type(view, 1, A, "grey");
    result = view.ReplaceText("blue", "red", options);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(view.Grid().GetCellText(1, A), "grey");
    EXPECT_EQ(std::make_pair(result.next.row, result.next.column), std::make_pair(2, A));

    // In a block: rows 3 and 4, title and artist.
    const FindOptions inBlock { false, false, FindScope::SelectedBlock };
    TestAccess::Grid(view).SelectBlock(3, T, 4, A);
    result = view.ReplaceText("blue", "sea", inBlock);
    EXPECT_EQ(std::make_pair(result.next.row, result.next.column), std::make_pair(3, T));
    for (int i = 0; i < 3; ++i)
        result = view.ReplaceText("blue", "sea", inBlock);
    EXPECT_EQ(view.Grid().GetCellText(3, T), "sea");
    EXPECT_EQ(view.Grid().GetCellText(4, T), "seabird");
    EXPECT_EQ(view.Grid().GetCellText(4, A), "sea");
    EXPECT_EQ(view.Grid().GetCellText(2, A), "Ocean BLUE");   // outside the block
    EXPECT_EQ(view.Grid().SelectedBlock(), (CellBlock { 3, T, 2, A - T + 1 }));
    EXPECT_EQ(result.outcome, Outcome::Negative);
    EXPECT_FALSE(result.next.found);

    // A replacement the cell's rule refuses changes nothing and says why.
    view.FocusCell(1, layout::ColLevelN);
    result = view.ReplaceText("5", "70000", options);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(view.Grid().GetCellText(1, layout::ColLevelN), "5");
    EXPECT_EQ(shell.messages.back(), "1행 Level N 칸: 0부터 65535까지의 정수만 넣을 수 있습니다..");
}

// Find keeps to the scope and the options too.
TEST_F(ReplaceTest, FindWithOptions)
{
    FindResult found = view.FindText("blue", FindDirection::Forward, { true, false, FindScope::AllCells });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(1, A));
    found = view.FindText("blue", FindDirection::Forward, { false, true, FindScope::AllCells });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(3, T));
    found = view.FindText("blue", FindDirection::Forward, { false, false, FindScope::FocusedColumn });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(4, T));
    found = view.FindText("blue", FindDirection::Forward, { false, false, FindScope::FocusedColumn });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(1, T));
    EXPECT_TRUE(found.wrapped);
    // Backwards in a block, from a focus above it: round its end.
    TestAccess::Grid(view).SelectBlock(2, T, 4, A);
    TestAccess::Grid(view).SetFocusCell(1, T);
    found = view.FindText("blue", FindDirection::Backward, { false, false, FindScope::SelectedBlock });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(4, A));
    EXPECT_TRUE(found.wrapped);
    EXPECT_EQ(view.Grid().SelectedBlock(), (CellBlock { 2, T, 3, A - T + 1 }));
}

} // namespace

namespace {

// Replace All looks for its cells with progress the user may cancel: then nothing changes and no step is made.
TEST_F(ReplaceTest, ACancelledReplaceAllChangesNothing)
{
    shell.cancelAfterReports = 0;
    shell.works.clear();
    const ReplaceResult result = view.ReplaceAll("blue", "red", {});
    EXPECT_EQ(result.outcome, Outcome::Cancelled);
    EXPECT_EQ(result.replaced, 0u);
    EXPECT_EQ(GridTexts(view.Grid()), before);
    EXPECT_FALSE(view.CanUndo());
    ASSERT_EQ(shell.works.size(), 1u);
    EXPECT_TRUE(shell.works[0].cancellable);
    EXPECT_TRUE(shell.works[0].ended);
    EXPECT_EQ(shell.messages.back(), "작업을 취소했습니다. 목록과 파일은 그대로입니다..");
}

// Rows a filter hides are neither found nor replaced; removing songs counts only shown rows and refuses
// a hidden one.
TEST_F(ReplaceTest, HiddenRowsAreLeftAlone)
{
    TestAccess::Grid(view).SetHiddenRows({ false, false, false, true, false });   // row 3: title "blue"
    const FindResult found = view.FindText("blue", FindDirection::Forward, { false, true, FindScope::AllCells });
    EXPECT_EQ(std::make_pair(found.row, found.column), std::make_pair(1, A));
    EXPECT_EQ(view.FindText("blue", FindDirection::Forward, { false, true, FindScope::AllCells }).row, 4);
    const ReplaceResult result = view.ReplaceAll("blue", "red", {});
    EXPECT_EQ(result.replaced, 5u);
    EXPECT_EQ(view.Grid().GetCellText(3, T), "blue");

    EXPECT_EQ(view.RemoveRowsFrom(3, 1), Outcome::Refused);
    ASSERT_EQ(view.RemoveRowsFrom(2, 2), Outcome::Done);   // rows 2 and 4
    EXPECT_EQ(view.Catalogue().Records().size(), 2u);
    EXPECT_EQ(view.Grid().GetCellText(2, T), "blue");
}

} // namespace

namespace {

// Replace All reads a title shown from its record in the record's field: up to its NUL, or the whole field
// when the text fills it, never the bytes after the NUL; a title typed into its cell is read there.
TEST(ReplaceAllInRecords, TakesEachTitleAsItsCellShowsIt)
{
    codepage::SetCurrent(codepage::kDefault);
    const auto withTitleBytes = [](std::int32_t id, std::string_view bytes) {
        ChartHeader record = MakeRecord(id, "");
        std::memset(record.title, 0, sizeof record.title);
        std::memcpy(record.title, bytes.data(), bytes.size());
        return record;
    };
    const std::string filling = std::string(sizeof(ChartHeader::title) - 4, 'x') + "Blue";   // no NUL
    FakeShell shell;
    CTrakdexView view(shell);
    ShowCatalogue(view, { withTitleBytes(10, filling), withTitleBytes(20, std::string("ab\0Blue", 7)),
                          withTitleBytes(30, std::string("Bl\0ue", 5)), MakeRecord(40, "grey"), MakeRecord(50, "Blue"),
                          MakeRecord(60, "Blue hidden"), MakeRecord(70, "Blue Blue") });
    Type(view, 4, T, "Blue sky");   // the record says "grey"
    Type(view, 5, T, "grey");       // the record says "Blue"
    TestAccess::Grid(view).SetHiddenRows({ false, false, false, false, false, false, true, false });
    const auto before = GridTexts(view.Grid());
    ASSERT_EQ(before[1][T], filling);
    ASSERT_EQ(before[2][T], "ab");

    const std::map<std::pair<int, int>, std::string> changed {
        { { 1, T }, std::string(sizeof(ChartHeader::title) - 4, 'x') + "Red" }, { { 4, T }, "Red sky" }, { { 7, T }, "Red Red" } };
    for (const bool matchCase : { true, false }) {
        SCOPED_TRACE(matchCase ? "match case" : "either case");
        view.FocusCell(1, T);
        const ReplaceResult result = view.ReplaceAll("Blue", "Red", { matchCase, false, FindScope::FocusedColumn });
        EXPECT_EQ(result.outcome, Outcome::Done);
        EXPECT_EQ(result.replaced, changed.size());
        EXPECT_EQ(ChangedCells(view.Grid(), before), changed);
        view.Undo();
        EXPECT_EQ(GridTexts(view.Grid()), before);
    }
}

// A walk over a block hands out every shown cell's text as CellText gives it, in reading order: cells read
// from the records, a row partly written, a row whose item names no record; with bytes to look for, at
// least every cell that holds them.
TEST(ReplaceAllInRecords, AWalkOverCellsSeesWhatTheCellsShow)
{
    codepage::SetCurrent(codepage::kDefault);
    FakeShell shell;
    CTrakdexView view(shell);
    ShowCatalogue(view, { MakeRecord(10, "Blue", "Sky"), MakeRecord(20, Cp("사랑"), "Blue Sea"), MakeRecord(30, "Rain", "x"),
                          MakeRecord(40, "Blue Rain", "y") });
    Type(view, 2, A, "Blue Moon");
    TestAccess::Grid(view).SetItemData(3, 99);   // no such record: empty cells
    TestAccess::Grid(view).SetHiddenRows({ false, false, false, false, true });
    const CGridCtrl& grid = view.Grid();
    const CellBlock block { 1, 1, grid.GetRows() - 1, grid.GetColumns() - 1 };

    using Visited = std::vector<std::tuple<int, int, std::string>>;
    const auto walk = [&](std::string_view held) {
        Visited visited;
        EXPECT_TRUE(grid.VisitCellTexts(block, held, nullptr, [&](int r, int c, std::string_view text) {
            visited.emplace_back(r, c, std::string(text));
            return true;
        }));
        return visited;
    };
    Visited every;
    for (int r = 1; r < grid.GetRows(); ++r)
        for (int c = 1; c < grid.GetColumns() && !grid.IsRowHidden(r); ++c)
            every.emplace_back(r, c, std::string(grid.CellText(r, c)));
    EXPECT_EQ(walk(""), every);
    ASSERT_EQ(std::get<2>(every[(3 - 1) * (grid.GetColumns() - 1) + T - 1]), "");

    Visited holding;
    for (const auto& cell : every)
        if (std::get<2>(cell).find("Blue") != std::string::npos)
            holding.push_back(cell);
    Visited found;
    for (const auto& cell : walk("Blue"))
        if (std::get<2>(cell).find("Blue") != std::string::npos)
            found.push_back(cell);
    EXPECT_EQ(found, holding);
    EXPECT_EQ(holding.size(), 2u);   // row 1's title, row 2's artist as typed (not its record's), not hidden row 4

    // A visit that answers false ends the walk.
    int visits = 0;
    EXPECT_FALSE(grid.VisitCellTexts(block, "", nullptr, [&](int, int, std::string_view) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
}

} // namespace

// Typed text reaching a cell through the view: what is stored, what is refused and why.
#include "view_test_helpers.h"

#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Sends texts to grid cells through the view and checks the CellEdit that comes back together with
// what the grid then shows. The fixture lists two songs, with row 0 as the header and rows 1 and 2
// as the songs. TypeCellText takes UTF-8 and ChangeCellText takes code-page bytes; a refusal has
// to leave the cell as it was, and RefusalText turns the result into a message. Edits stay in the
// grid until OnApplyEdits brings them into the catalogue, which the last two tests read back.
class CellEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShowCatalogue(view, { MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, { MakeDate(1, "2001-01-01") });
    }

    // Declaration order matters: the view is constructed from the shell and the grid reference is
    // taken from the view, so moving a member up would use one that does not exist yet.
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
    // The cases share one view and run in order. The artist text is read while the table is built
    // and still holds when its turn comes, because the cases before it type only into titles. On
    // the header cell a Thai letter gives NotInCodePage and "x" gives ReadOnly, which fixes that
    // the code page is checked before the cell's own refusal.
    const std::vector<Case> cases = {
        { "Korean title", 1, layout::ColTitle, "새 제목", CellEdit::Stored },
        { "empty text", 2, layout::ColTitle, "", CellEdit::Stored },
        { "the text the cell shows", 1, layout::ColArtist, grid.GetCellText(1, layout::ColArtist), CellEdit::Unchanged },
        { "a Thai letter", 1, layout::ColTitle, "a\u0E01b", CellEdit::NotInCodePage },
        { "a level its field cannot hold", 1, layout::ColLevelE, "70000", CellEdit::BreaksRule },
        { "unencodable text on a header cell", 0, layout::ColTitle, "\u0E01", CellEdit::NotInCodePage },
        { "header row", 0, layout::ColTitle, "x", CellEdit::ReadOnly },
        { "row-number column", 1, layout::ColRow, "x", CellEdit::ReadOnly },
        { "row past the end", rows, layout::ColTitle, "x", CellEdit::OutOfRange },
        { "column past the end", 1, columns, "x", CellEdit::OutOfRange },
        { "negative row", -1, layout::ColTitle, "x", CellEdit::OutOfRange },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Out-of-range cases have no cell to read, so the text is fetched only for coordinates the
        // grid has.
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
    // Unchanged writes nothing but counts as accepted, so Accepted must not be read as a sign that
    // the grid changed.
    EXPECT_FALSE(Accepted(CellEdit::ReadOnly));
    EXPECT_TRUE(Accepted(CellEdit::Unchanged));
}

TEST_F(CellEditTest, NothingIsStoredWhileTheGridDoesNotAllowEditing)
{
    // The fixture's grid is a const reference, so the switch is set through TestAccess. The same
    // "x" is refused here and stored once the switch is back on, which ties the refusal to the
    // switch alone.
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

// Every kind of column through the one cell operation: what each takes, what it refuses, and the
// values at the edges of its field.
TEST_F(CellEditTest, EachColumnTakesOnlyWhatItsFieldCanHold)
{
    using namespace layout;
    struct Case {
        int column;
        std::string utf8;
        bool taken;
    };
    // Thirty-one syllables of two bytes each make 62 bytes in CP949, within the title's 63; one
    // more makes 64 and is refused. In UTF-8 the same 31 take 93 bytes, so a limit applied to the
    // typed form would refuse a text that fits.
    const std::string hangul31 = [] {
        std::string text;
        for (int i = 0; i < 31; ++i)
            text += "가";
        return text;
    }();
    // Spaces around a number are taken, but a tab, a trailing letter or a space after the sign is
    // not. For floats, 3.4e38 lies just under the largest finite value, about 3.4028e38, and
    // 3.5e38 lies above it. Genre names are matched by case, so "Rock" passes and "rock" does not.
    const std::vector<Case> cases = {
        // 32-bit integers: the id, the marks, the prices and the note counts.
        { ColId, "5", true }, { ColId, " -12 ", true }, { ColId, "+7", true }, { ColNewMark, "2147483647", true },
        { ColWonPrice, "-2147483648", true }, { ColNotesH, "-1", true }, { ColId, "2147483648", false },
        { ColGemPrice, "-2147483649", false }, { ColNonePrice, "", true },
        { ColId, "0x10", false }, { ColId, "5abc", false }, { ColLatestMark, "1.5", false }, { ColNotesE, "1e3", false },
        { ColUpdateMark, "- 5", false }, { ColNotesN, "--5", false }, { ColId, "5 5", false }, { ColId, "\t5", false },
        { ColId, "nan", false }, { ColId, "99999999999999999999999", false },
        // Level 0..65535, FileVer 0..255.
        { ColLevelE, "0", true }, { ColLevelN, "65535", true }, { ColLevelH, "65536", false }, { ColLevelE, "-1", false },
        { ColLevelE, "70000", false }, { ColFileVer, "255", true }, { ColFileVer, "256", false }, { ColFileVer, "300", false },
        { ColFileVer, "-1", false },
        // Decimals a 32-bit float holds, finite.
        { ColQntVer, "1.5", true }, { ColVer, "-2", true }, { ColBpm, ".5", true }, { ColBpm, "5.", true },
        { ColVer, "1e3", true }, { ColQntVer, " 3.25 ", true }, { ColBpm, "3.4e38", true }, { ColBpm, "3.5e38", false },
        { ColQntVer, "1e999", false }, { ColVer, "inf", false }, { ColVer, "nan", false }, { ColBpm, "0x10", false },
        { ColBpm, "1,5", false }, { ColBpm, "1e", false }, { ColBpm, ".", false }, { ColQntVer, "1.5x", false },
        // Texts: the field's width less its NUL, in code-page bytes, without control characters.
        { ColTitle, std::string(63, 'a'), true }, { ColTitle, std::string(64, 'a'), false }, { ColTitle, hangul31, true },
        { ColTitle, hangul31 + "가", false }, { ColArtist, std::string(31, 'a'), true }, { ColArtist, std::string(32, 'a'), false },
        { ColEditor, "a\tb", false }, { ColQmdFile, "a\x7F", false }, { ColTitle, "line\nbreak", false },
        // The register date: its 24-byte field the same way; dates that are not calendar dates stay allowed.
        { ColRegisterDate, std::string(23, '1'), true }, { ColRegisterDate, std::string(24, '1'), false },
        { ColRegisterDate, "2024-13-45", true }, { ColRegisterDate, "someday", true },
        // The genre: a name of the genre table or a number 0..65535.
        { ColGenre, "Jazz", true }, { ColGenre, " Rock ", true }, { ColGenre, "3", true }, { ColGenre, "65535", true },
        { ColGenre, "65536", false }, { ColGenre, "Pop", false }, { ColGenre, "rock", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + " \"" + c.utf8 + "\"");
        const std::string before = grid.GetCellText(1, c.column);
        const CellEdit edit = view.TypeCellText(1, c.column, c.utf8);
        if (c.taken) {
            EXPECT_TRUE(Accepted(edit));
            // The cell keeps the text as typed, spaces included: after " -12 " it shows " -12 "
            // and not "-12".
            EXPECT_EQ(grid.GetCellText(1, c.column), Cp(c.utf8));
        } else {
            EXPECT_EQ(edit, CellEdit::BreaksRule);
            EXPECT_EQ(grid.GetCellText(1, c.column), before);
        }
    }
    // An empty text is taken by every editable column; the chart file's name is read-only in both layouts.
    for (int c = ColId; c < kColumnCount; ++c) {
        // Accepted is asked for rather than Stored, since a cell of row 2 that is already empty
        // gives Unchanged.
        if (c != ColChartFile) {
            EXPECT_TRUE(Accepted(view.TypeCellText(2, c, ""))) << c;
        }
    }
    EXPECT_EQ(view.TypeCellText(2, ColChartFile, "x.qnt"), CellEdit::ReadOnly);
    view.FillPriceGrid();
    EXPECT_EQ(view.TypeCellText(2, ColChartFile, "x.qnt"), CellEdit::ReadOnly);
}

TEST_F(CellEditTest, ARefusalNamesTheRowTheColumnAndTheRule)
{
    struct Case {
        int row, column;
        std::string utf8;
        std::string message;
    };
    // Messages are compared whole. The byte limits in them follow the field widths: 64 less the
    // NUL gives 63 for the title, and 24 gives 23 for the date. The last case is refused for the
    // code page rather than by the title's rule, so its sentence is a different one.
    const std::vector<Case> cases = {
        { 1, layout::ColLevelE, "70000", "1행 Level E 칸: 0부터 65535까지의 정수만 넣을 수 있습니다.." },
        { 2, layout::ColNotesH, "x", "2행 Note Count H 칸: -2147483648부터 2147483647까지의 정수만 넣을 수 있습니다.." },
        { 1, layout::ColFileVer, "300", "1행 FileVer 칸: 0부터 255까지의 정수만 넣을 수 있습니다.." },
        { 1, layout::ColBpm, "1e999", "1행 BPM 칸: 32비트 실수에 담기는 유한한 십진수만 넣을 수 있습니다.." },
        { 2, layout::ColTitle, std::string(64, 'a'),
          "2행 Title 칸: 제어 문자가 없고 CP949 코드 페이지로 63바이트 이하인 글자만 넣을 수 있습니다.." },
        { 1, layout::ColRegisterDate, std::string(30, '2'),
          "1행 Register Date 칸: 제어 문자가 없고 CP949 코드 페이지로 23바이트 이하인 글자만 넣을 수 있습니다.." },
        { 1, layout::ColGenre, "Pop",
          "1행 GENRE 칸: 장르 표의 이름(Ballad, Rock, Dance, Techno, Hip-Hop, Soul / R&B, Jazz, Funk, Classical, "
          "Traditional, Etc.)이나 0부터 65535까지의 정수만 넣을 수 있습니다.." },
        { 1, layout::ColTitle, "a\u0E01b", "1행 Title 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다.." },
    };
    for (const Case& c : cases) {
        const CellEdit edit = view.TypeCellText(c.row, c.column, c.utf8);
        EXPECT_FALSE(Accepted(edit));
        EXPECT_EQ(view.RefusalText(c.row, c.column, edit), c.message);
    }
    // In the price layout the mark and price columns are told apart by their groups.
    view.FillPriceGrid();
    // N also heads a mark column in this layout, so the title alone would not say which column
    // refused.
    EXPECT_EQ(view.RefusalText(1, layout::ColGemPrice, view.TypeCellText(1, layout::ColGemPrice, "x")),
              "1행 Price N 칸: -2147483648부터 2147483647까지의 정수만 넣을 수 있습니다..");
}

// A text a fill shows for the stored value is taken back whatever the rule says, and apply then keeps
// the stored bytes: a NaN with its own bits, a title and a date filling their whole fields, a BPM shown
// without its decimals.
TEST(CellEditStoredTexts, TypedBackUnchangedTheyStoreWhatTheyShow)
{
    FakeShell shell;
    CTrakdexView view(shell);
    ChartHeader record = MakeRecord(1);
    std::memset(record.title, 'T', sizeof record.title);
    // A quiet NaN with extra bits set. It is shown as plain "nan", which carries none of those
    // bits, so parsing the text could not bring them back. The memcpy puts the exact pattern into
    // the float.
    const std::uint32_t nanBits = 0x7FC12345u;
    std::memcpy(&record.qntVer, &nanBits, sizeof nanBits);
    record.ver = -std::numeric_limits<float>::infinity();
    // Shown as "149"; reading that text as a number would store 149.0 and lose the fraction.
    record.bpm = 149.99f;
    record.noteCount[0] = -1;
    RegisterDateEntry date {};
    date.songId = 1;
    std::memset(date.registerDate, '9', sizeof date.registerDate);
    ShowCatalogue(view, { record, MakeRecord(2, "Two") }, {}, {}, { date, MakeDate(2, "2002-02-02") });
    const CGridCtrl& grid = view.Grid();

    struct Shown {
        int column;
        std::string text;
    };
    const std::vector<Shown> shown = {
        { layout::ColQntVer, "nan" },          { layout::ColVer, "-inf" },  { layout::ColBpm, "149" },
        { layout::ColTitle, std::string(64, 'T') }, { layout::ColNotesE, "-1" },
        { layout::ColRegisterDate, std::string(24, '9') },
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.column);
        ASSERT_EQ(grid.GetCellText(1, s.column), s.text);
        // Another text goes in first, because typing what the cell already shows would give
        // Unchanged and not the Stored expected next.
        Type(view, 1, s.column, "1");
        EXPECT_EQ(view.TypeCellText(1, s.column, s.text), CellEdit::Stored);
        EXPECT_TRUE(view.IsCellEdited(1, s.column));
        // Another song does not show that value: there the rule holds.
        if (s.column != layout::ColNotesE && s.column != layout::ColBpm) {
            // "-1" and "149" are ordinary values of their columns, so row 2 would take them; the
            // other texts break the rule there.
            EXPECT_EQ(view.TypeCellText(2, s.column, s.text), CellEdit::BreaksRule);
        }
    }
    view.OnApplyEdits();
    // Bytes are compared, since a NaN is not equal to itself and a float comparison would fail
    // even on an untouched record.
    EXPECT_TRUE(SameBytes(view.Catalogue().Records()[0], record));
    EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates()[0], date));
}

TEST_F(CellEditTest, ApplyStoresTheGenreTypedByNameOrNumber)
{
    // The shown text can differ from the typed one because apply puts the genre back in its own
    // form: "3" becomes "Techno", " Funk " loses its spaces, 300 has no name and stays a number,
    // and an empty text is stored as 0, which is "Ballad".
    struct Case {
        std::string typed;
        std::uint16_t stored;
        std::string shown;
    };
    const std::vector<Case> cases = {
        { "Jazz", 6, "Jazz" }, { " Funk ", 7, "Funk" }, { "3", 3, "Techno" }, { "300", 300, "300" }, { "", 0, "Ballad" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(view, 1, layout::ColGenre, c.typed);
        view.OnApplyEdits();
        EXPECT_EQ(view.Catalogue().Records()[0].genre, c.stored);
        EXPECT_EQ(grid.GetCellText(1, layout::ColGenre), c.shown);
    }
}

} // namespace

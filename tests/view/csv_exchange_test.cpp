// The grid as a CSV file and back: what export writes, what import takes, refuses and reports, and the
// exact round trip through a spreadsheet that only re-saves the file.
#include "view_test_helpers.h"

#include "framework/csv.h"
#include "view/grid_layout.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

namespace {

using Lines = std::vector<std::vector<std::string>>;

// The records of a CSV text, fields only.
Lines Fields(const std::string& text)
{
    // A failed parse is recorded but does not stop the helper: the records that were read are
    // still returned, so a caller that indexes them asserts the count first where it matters.
    const csv::ReadResult read = csv::Read(text);
    EXPECT_TRUE(read.Ok()) << read.error;
    Lines lines;
    for (const csv::Record& record : read.records)
        lines.push_back(record.fields);
    return lines;
}

// Every field goes through csv::AppendRecord, so commas, quotes and line breaks in a field are
// written in the form the reader takes apart again. No byte-order mark is added; a case that wants
// one puts it in front itself.
std::string Text(const Lines& lines, std::string_view lineEnd = "\r\n")
{
    std::string out;
    for (const auto& fields : lines)
        csv::AppendRecord(out, fields, { ',', lineEnd });
    return out;
}

// What a spreadsheet does to a number when it saves it: the shortest text of the same value.
std::string AsSpreadsheetWrites(const std::string& field)
{
    // Only a field that is a number from its first to its last character is rewritten. "1.50"
    // becomes "1.5", while in "2001-01-01" the parse ends at the first dash, so the date comes
    // back as it was, as do ordinary titles.
    double value = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size())
        return field;
    // The shortest text that gives a double back needs far fewer than 64 characters, so the
    // conversion cannot run out of room and its error code is not looked at.
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

// Three songs fill rows 1 to 3 with the ids 7, 8 and 7. The repeated id makes the tests decide
// which of two rows a line belongs to, and the quoted title makes them depend on proper CSV
// quoting.
class CsvExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ChartHeader a = MakeRecord(7, Cp("첫 노래"), "KT");
        ChartHeader b = MakeRecord(8, "Second, \"quoted\"", "Frost");
        ChartHeader c = MakeRecord(7, "Same id again");
        // The stored float holds more than its cell shows: 149.99 is exported as "149". Importing
        // that "149" again has to count as no change, or an untouched file would alter the song.
        a.bpm = 149.99f;
        a.qntVer = 2.9f;
        // The table tests call SetUp again for each case, so this refill must bring the same view
        // back to its starting state, whatever the case before it imported.
        ShowCatalogue(view, { a, b, c }, { NewSongEntry { 8, 1, 0, 0 } }, { PriceEntry { 7, 1000, 5, 0 } },
                      { MakeDate(7, "2001-01-01"), MakeDate(8, "2002-02-02"), MakeDate(7, "2003-03-03") });
    }

    Lines Exported() { return Fields(view.CsvText()); }

    // The order of these three members matters: members are built in the order they are declared,
    // the view is constructed from the shell, and the grid reference is taken from the view.
    FakeShell shell;
    CTrakdexView view { shell };
    const CGridCtrl& grid = view.Grid();
};

TEST_F(CsvExchangeTest, ExportWritesEveryCellAsUtf8WithAByteOrderMark)
{
    const std::string text = view.CsvText();
    // The mark is three bytes long. It is asserted because the next check cuts exactly three bytes
    // off and compares the rest with the grid's own text.
    ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.substr(3), view.GridText());
    const Lines lines = Fields(text);
    // One header line and three songs. The assertion guards the indexing below, which would run
    // past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0][layout::ColTitle], "Title");
    EXPECT_EQ(lines[1][layout::ColTitle], "첫 노래");
    EXPECT_EQ(lines[2][layout::ColTitle], "Second, \"quoted\"");
    // The decimals are cut, not rounded: 149.99 gives 149, not 150.
    EXPECT_EQ(lines[1][layout::ColBpm], "149");

    // The dialog's folder does not become the current directory: Save still writes where it did.
    TempWorkDir dir;
    std::filesystem::create_directory(dir.path() / "out");
    // The answer given for the dialog has no extension, yet the file is read back as grid.csv: the
    // export command adds the ending.
    shell.saveAnswers.push_back(dir / "out/grid");
    view.OnExportCsv();
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
    EXPECT_EQ(ReadFileBytes(dir / "out/grid.csv"), text);
}

TEST_F(CsvExchangeTest, ImportTypesWhatDiffersAndLeavesTheRest)
{
    // An edit works on a fresh export, where l[0] is the header and l[n] starts out as the line of
    // grid row n. The counts are of cells and rows that really change, so a line that says what
    // the grid already says adds nothing to either.
    struct Case {
        const char* what;
        std::function<std::string(Lines&)> edit;   // changes the exported lines, returns the file's text
        int cells, rows;
        std::vector<std::tuple<int, int, std::string>> expect;   // (row, column, UTF-8 text) after the import
    };
    const std::vector<Case> cases = {
        { "the export as it is", [](Lines& l) { return "\xEF\xBB\xBF" + Text(l); }, 0, 0, {} },
        { "no byte-order mark, LF line ends, blank lines at the end", [](Lines& l) { return Text(l, "\n") + "\n\n"; }, 0,
          0, {} },
        { "numbers rewritten as spreadsheets do",
          [](Lines& l) {
              // Starts at 1 so that the header's titles are left alone.
              for (std::size_t i = 1; i < l.size(); ++i)
                  for (auto& field : l[i])
                      field = AsSpreadsheetWrites(field);
              return Text(l);
          },
          0, 0, {} },
        { "a title with a comma and a quote",
          [](Lines& l) {
              l[1][layout::ColTitle] = "새, \"제목\" 둘째";
              return Text(l);
          },
          1, 1, { { 1, layout::ColTitle, "새, \"제목\" 둘째" } } },
        { "the read-only chart file name is not imported",
          [](Lines& l) {
              // The differing name is passed over, not refused: the counts stay at zero and the
              // rest of the file would still be taken.
              l[1][layout::ColChartFile] = "other.qnt";
              return Text(l);
          },
          0, 0, {} },
        { "repeated ids go to their rows in order",
          [](Lines& l) {
              // After the swap the ids stand in the order 8, 7, 7. The first line with id 7 still
              // takes row 1 and the second takes row 3, because lines sharing an id take its rows
              // from the top down.
              l[1][layout::ColTitle] = "first seven";
              l[3][layout::ColTitle] = "second seven";
              std::swap(l[1], l[2]);   // lines are matched by id, not by where they stand
              return Text(l);
          },
          2, 2, { { 1, layout::ColTitle, "first seven" }, { 3, layout::ColTitle, "second seven" } } },
        { "lines that leave the grid's order after the first row",
          [](Lines& l) {
              // After the swap the ids run 7, 7, 8. The first line fits row 1 unchanged, the
              // second 7 has to skip row 2 and take row 3, and the line with id 8 has to go back
              // to row 2. An import that only moved forward through the grid would miss it.
              l[2][layout::ColTitle] = "eight";
              l[3][layout::ColTitle] = "second seven";
              std::swap(l[2], l[3]);   // the second line with id 7 now comes before the line with id 8
              return Text(l);
          },
          2, 2, { { 1, layout::ColTitle, "첫 노래" }, { 2, layout::ColTitle, "eight" }, { 3, layout::ColTitle, "second seven" } } },
        { "a Korean text that differs in its last character only",
          [](Lines& l) {
              // Both titles have the same length and the same beginning, so a comparison that
              // checked only the length or stopped early would take them for equal.
              l[1][layout::ColTitle] = "첫 노랑";
              return Text(l);
          },
          1, 1, { { 1, layout::ColTitle, "첫 노랑" } } },
        { "some of the rows only: the rows without a line stay",
          [](Lines& l) {
              l[2][layout::ColTitle] = "eight";
              return Text({ l[0], l[2] });
          },
          1, 1, { { 1, layout::ColTitle, "첫 노래" }, { 2, layout::ColTitle, "eight" }, { 3, layout::ColTitle, "Same id again" } } },
        { "the price layout's titles are taken too",
          [](Lines& l) {
              // The grid shows the catalogue layout here, but the header carries the other
              // layout's titles for the six mark and price columns. The file is accepted, and
              // "300" still lands in the won price of row 2.
              l[0][layout::ColNewMark] = "E";
              l[0][layout::ColLatestMark] = "N";
              l[0][layout::ColUpdateMark] = "H";
              l[0][layout::ColWonPrice] = "E";
              l[0][layout::ColGemPrice] = "N";
              l[0][layout::ColNonePrice] = "H";
              l[2][layout::ColWonPrice] = "300";
              return Text(l);
          },
          1, 1, { { 2, layout::ColWonPrice, "300" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one view, so it is filled again first; otherwise the changes of one case
        // would count in the next.
        SetUp();
        Lines lines = Exported();
        const CsvImportResult result = view.ImportCsv(c.edit(lines));
        // Leaves the whole test at the first refused case, since the counts and texts below mean
        // nothing after a refusal.
        ASSERT_FALSE(result.refused) << result.refusal;
        EXPECT_EQ(result.cellsChanged, c.cells);
        EXPECT_EQ(result.rowsChanged, c.rows);
        for (const auto& [row, column, text] : c.expect)
            EXPECT_EQ(grid.GetCellText(row, column), Cp(text));
    }
}

TEST_F(CsvExchangeTest, AMalformedFileIsRefusedWholeAndChangesNothing)
{
    struct Case {
        const char* what;
        std::function<std::string(Lines&)> edit;
        std::string message;   // a part of the refusal
    };
    const std::vector<Case> cases = {
        { "a header that names another column",
          [](Lines& l) {
              l[0][layout::ColArtist] = "Singer";
              return Text(l);
          },
          "11번째 열 \"Singer\" (표: \"Artist\")" },
        { "a header with a column missing",
          [](Lines& l) {
              // The field is taken off every line, header included. The lines therefore agree with
              // each other, and it is the header check that reports the missing 25th column.
              for (auto& line : l)
                  line.pop_back();
              return Text(l);
          },
          "25번째 열" },
        { "a line with a field too many",
          [](Lines& l) {
              // The grid has 25 columns, so one more field makes the 26 that the message names.
              l[3].push_back("extra");
              return Text(l);
          },
          "4번째 줄의 칸이 26 개" },
        { "an id that is no number",
          [](Lines& l) {
              l[2][layout::ColId] = "8a";
              return Text(l);
          },
          "3번째 줄의 곡 ID \"8a\"" },
        { "text the code page cannot hold, after a good change",
          [](Lines& l) {
              // This change is valid and stands before the bad line. It must not reach the grid,
              // which means that the whole file has to be checked before the first cell is
              // written.
              l[1][layout::ColTitle] = "fine";
              l[3][layout::ColEditor] = "a\u0E01b";
              return Text(l);
          },
          "4번째 줄의 Editor 칸: CP949 코드 페이지에 없는 글자는 넣을 수 없습니다." },
        // Each broken rule names the first cell that breaks one, by its line.
        { "a level its field cannot hold, before a title with a line break",
          [](Lines& l) {
              l[1][layout::ColEditor] = "fine";
              l[2][layout::ColLevelN] = "70000";
              l[3][layout::ColTitle] = "two\nlines";
              return Text(l);
          },
          "3번째 줄의 Level N 칸: 0부터 65535까지의 정수만 넣을 수 있습니다." },
        { "a title with a line break",
          [](Lines& l) {
              l[3][layout::ColTitle] = "two\nlines";
              return Text(l);
          },
          "4번째 줄의 Title 칸: 제어 문자가 없고" },
        { "a quote left open",
          [](Lines& l) { return Text(l) + "\"7,unclosed\r\n"; }, "5번째 줄의 따옴표" },
        { "an empty file", [](Lines&) { return std::string(); }, "머리글이 없습니다" },
        { "a UTF-16 file: its header quoted with the control bytes escaped",
          [](Lines&) { return std::string("\xFF\xFE#\0*\0*\0#\0,\0I\0D\0\r\0\n\0", 20); },
          "1번째 열 \"\xFF\xFE#\\x00*\\x00*\\x00#\\x00\" (표: \"#**#\")" },
        // Lines and rows pair one to one: a line that finds no row of its own refuses the whole file.
        { "an id that is not in the list",
          [](Lines& l) {
              // The added fifth line copies song 8 with the id " +99". The refusal names 99, so
              // the leading space and plus sign are read as part of a number, and it is the lookup
              // in the list that fails.
              l[1][layout::ColTitle] = "changed before the bad line";
              l.push_back(l[2]);
              l.back()[layout::ColId] = " +99";
              return Text(l);
          },
          "5번째 줄의 곡 ID 99 은(는) 표에 없습니다." },
        { "more lines with an id than rows with it",
          [](Lines& l) {
              l.push_back(l[3]);
              return Text(l);
          },
          "5번째 줄의 곡 ID 7 은(는) 표에 2 개뿐인데 앞선 줄이 이미 모두 차지했습니다 (줄 번호: 2, 4)." },
        { "an id mistyped as another song's: that song is not overwritten",
          [](Lines& l) {
              l[2][layout::ColTitle] = "eight";
              l[2][layout::ColId] = "7";   // the line of song 8, its id typed as 7
              return Text(l);
          },
          "4번째 줄의 곡 ID 7 은(는) 표에 2 개뿐인데 앞선 줄이 이미 모두 차지했습니다 (줄 번호: 2, 3)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Taken after the refill and before the import, so that the comparison at the end covers
        // every cell and not just those the case edits.
        const auto before = GridTexts(grid);
        Lines lines = Exported();
        const CsvImportResult result = view.ImportCsv(c.edit(lines));
        EXPECT_TRUE(result.refused);
        EXPECT_NE(result.refusal.find(c.message), std::string::npos) << result.refusal;
        EXPECT_NE(result.Report().find("가져오지 않았습니다.."), std::string::npos);
        EXPECT_EQ(GridTexts(grid), before);
    }
}

// A row shown from the catalogue compares a line's fields with what its song stores, without making its
// cells' texts. What the import takes, refuses and reports must be what comparing every cell's text gives
// (the rows of the second view keep their cells): on awkward records, in both layouts, for fields that
// differ in every way a field can, or read the same as their cells in another form.
TEST(CsvImportOfShownRows, TakesAndRefusesWhatComparingEveryCellsTextDoes)
{
    std::vector<ChartHeader> records;
    ChartHeader full = MakeAwkwardRecord(-7);
    // Fills the name to its last byte and leaves no terminating NUL, so code that reads it has to
    // stop at the size of the field.
    std::memset(full.qmdFileName, 'q', sizeof full.qmdFileName);
    full.qntVer = -0.0f;
    records.push_back(full);
    ChartHeader korean = MakeRecord(70000, Cp("첫 노래 12"), Cp("이수진 KT"));
    korean.bpm = 149.99f;
    // The float nearest to 2.675 lies slightly below it, at about 2.67499995, so the text depends
    // on rounding the stored value and not the number written here. A case below types 2.68 into
    // this cell.
    korean.ver = 2.675f;
    std::memcpy(korean.editor, "a\0hidden", 8);   // bytes past the NUL are not shown
    records.push_back(korean);
    // Shares the id 70000 with the record before it, so the lines of these two are told apart by
    // their order alone.
    ChartHeader quoted = MakeRecord(70000, "Comma, \"quoted\"", "KT's");
    quoted.genre = 3;
    quoted.qntVer = 1e30f;
    records.push_back(quoted);
    records.push_back(MakeRecord(std::numeric_limits<std::int32_t>::max(), "", ""));
    // Id 70000 has two entries with different values, and id -7 has the extremes of a 32-bit
    // integer. The last song has no entry at all, nor a price.
    const std::vector<NewSongEntry> marks = { { 70000, 1, 2, 3 }, { 70000, 9, 9, 9 }, { -7, INT32_MIN, INT32_MAX, 0 } };
    // The second entry names id 4, which no record has.
    const std::vector<PriceEntry> prices = { { -7, 5, 0, 0 }, { 4, 1, 1, 1 } };
    std::vector<RegisterDateEntry> dates = { MakeDate(-7, ""), MakeDate(70000, "2002-02-02"), MakeDate(70000, "x") };
    std::memset(dates[2].registerDate, '9', sizeof dates[2].registerDate);   // fills its field; the last song has none

    // The returned function keeps its own copies of the line, column and text. It runs long after
    // this call has ended, so references to the parameters would dangle.
    const auto set = [](int line, int column, std::string field) {
        return [=](Lines& l) { l[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)] = field; };
    };
    struct Case {
        const char* what;
        std::function<void(Lines&)> edit;
        bool refused = false;
    };
    const std::vector<Case> cases = {
        { "the export as it is", [](Lines&) {} },
        { "numbers rewritten as spreadsheets do",
          [](Lines& l) {
              for (std::size_t i = 1; i < l.size(); ++i)
                  for (auto& field : l[i])
                      field = AsSpreadsheetWrites(field);
          } },
        { "numbers with spaces and signs", [&](Lines& l) { set(1, layout::ColLevelE, " +65535 ")(l), set(2, layout::ColWonPrice, "00")(l); } },
        { "a Korean title's last character", set(2, layout::ColTitle, "첫 노래 13") },
        { "a title's case", set(3, layout::ColTitle, "comma, \"Quoted\"") },
        { "the whole-field title one character short", [](Lines& l) { l[1][layout::ColTitle].pop_back(); } },
        { "the hidden editor bytes typed", set(2, layout::ColEditor, "a hidden") },
        { "the chart file name, ASCII", set(1, layout::ColChartFile, "other.qnt") },
        { "the chart file name, Korean", set(2, layout::ColChartFile, "노래.qnt") },
        { "the chart file name, outside the code page", set(2, layout::ColChartFile, "a\u0E01b"), true },
        { "a genre by its number", set(3, layout::ColGenre, "3") },
        { "a genre beyond the table by its number", set(1, layout::ColGenre, "200") },
        { "a genre by another name", set(2, layout::ColGenre, "Jazz") },
        { "a stored NaN typed back, and a number", [&](Lines& l) { set(1, layout::ColVer, "nan")(l), set(2, layout::ColVer, "2.68")(l); } },
        { "a negative zero as zero", set(1, layout::ColQntVer, "0.00") },
        { "BPM with its decimals", set(2, layout::ColBpm, "149.99") },
        { "dates", [&](Lines& l) { set(1, layout::ColRegisterDate, "2001-01-01")(l), set(4, layout::ColRegisterDate, "")(l); } },
        { "marks of a song without an entry", set(4, layout::ColGemPrice, "3") },
        { "a text its field cannot hold", set(3, layout::ColArtist, std::string(40, 'a')), true },
        { "the lines in another order", [&](Lines& l) { std::swap(l[1], l[4]), set(1, layout::ColTitle, "moved")(l); } },
    };
    FakeShell shell;
    for (const columns::Layout layout : { columns::Layout::Catalogue, columns::Layout::Price }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layout == columns::Layout::Price ? ", price layout" : ""));
            // Both views are built anew for each case and filled from the same lists, so any
            // difference found below comes from the way the import compared the fields.
            CTrakdexView shown(shell), everyCell(shell);
            for (CTrakdexView* view : { &shown, &everyCell }) {
                ShowCatalogue(*view, records, marks, prices, dates);
                if (layout == columns::Layout::Price)
                    view->FillPriceGrid();
            }
            // Row 0 is the header, so the loop starts at 1. This is the one step that sets the two
            // views apart.
            for (int r = 1; r < everyCell.Grid().GetRows(); ++r)
                TestAccess::Grid(everyCell).KeepRowCells(r);
            Lines lines = Fields(shown.CsvText());
            c.edit(lines);
            // One text goes to both views. It is made from the export of the view whose rows are
            // shown from the catalogue, so that export is also tried against the kept cells.
            const std::string text = Text(lines);
            const CsvImportResult fast = shown.ImportCsv(text), full = everyCell.ImportCsv(text);
            // Each result is held against the expected answer as well as against the other, since
            // two views that were wrong in the same way would otherwise pass.
            EXPECT_EQ(fast.refused, c.refused);
            EXPECT_EQ(full.refused, c.refused);
            EXPECT_EQ(fast.refusal, full.refusal);
            EXPECT_EQ(fast.cellsChanged, full.cellsChanged);
            EXPECT_EQ(fast.rowsChanged, full.rowsChanged);
            EXPECT_TRUE(SnapshotOf(shown) == SnapshotOf(everyCell));
            EXPECT_EQ(GridTexts(shown.Grid()), GridTexts(everyCell.Grid()));
        }
    }
}

TEST_F(CsvExchangeTest, TheFileCommandReportsOnceAndKeepsTheCurrentDirectory)
{
    TempWorkDir dir;
    std::filesystem::create_directory(dir.path() / "in");
    Lines lines = Exported();
    // A single cell of row 2 is changed, which gives the one cell and one row in the message
    // below.
    lines[2][layout::ColEditor] = "someone";
    WriteFileBytes(dir / "in/changes.csv", Text(lines));

    shell.openAnswers.push_back(dir / "in/changes.csv");
    view.OnImportCsv();
    EXPECT_EQ(std::filesystem::current_path(), dir.path());
    // Exactly one message may appear for the whole command; the assertion also guards the access
    // to messages[0].
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0], "CSV 가져오기: 바뀐 칸 1 개, 바뀐 줄 1 개..");
    EXPECT_EQ(grid.GetCellText(2, layout::ColEditor), "someone");
}

// Export, a spreadsheet's re-save, import and apply give the files that apply alone gives.
TEST(CsvRoundTrip, ThroughASpreadsheetTheSavedFilesAreByteForByteTheSame)
{
    // Builds the same lists on every call, so the three runs start from equal data and their files
    // can be compared byte by byte.
    auto makeList = [] {
        std::vector<ChartHeader> records;
        std::vector<RegisterDateEntry> dates;
        std::vector<PriceEntry> prices;
        // The fourth title contains a line feed, which the import refuses as a new value. Because
        // the stored title already has it, the line counts as unchanged and must pass.
        const char* titles[] = { "사랑의 노래", "Comma, in title", "\"Quoted\"", "줄\n바꿈", "평범한" };
        for (int i = 0; i < 40; ++i) {
            // With 40 songs and i % 37, the last three repeat the ids 100, 101 and 102, so the
            // round trip also has to pair repeated ids correctly.
            ChartHeader record = MakeRecord(100 + i % 37, Cp(titles[i % 5]), i % 3 ? Cp("아티스트") : "vetra");
            record.bpm = 90.0f + static_cast<float>(i);
            // The versions run through 1, 1.25, 1.5 and 1.75, which a float holds exactly.
            // Shortening their texts therefore loses nothing.
            record.qntVer = 1.0f + static_cast<float>(i % 4) * 0.25f;
            record.genre = static_cast<std::uint8_t>(i % 12);
            records.push_back(record);
            dates.push_back(MakeDate(record.songId, "2010-01-0" + std::to_string(1 + i % 9)));
            if (i % 4 == 0)
                prices.push_back(PriceEntry { record.songId, 100 * i, i, 0 });
        }
        return std::make_tuple(records, prices, dates);
    };
    auto savedBytes = [&](const std::function<void(CTrakdexView&)>& between) {
        // Declared before the view, so the directory outlives it. The save writes under bare file
        // names, and the results are read back from this directory.
        TempWorkDir dir;
        FakeShell shell;
        CTrakdexView view(shell);
        auto [records, prices, dates] = makeList();
        ShowCatalogue(view, records, { NewSongEntry { 101, 1, 1, 0 } }, prices, dates);
        // The step under test runs on the filled grid, before the apply that moves the grid's
        // edits on and the save that writes the files.
        between(view);
        view.OnApplyEdits();
        view.OnFileSave();
        // The two files are joined into one string, so a difference in either makes the comparison
        // fail.
        return ReadFileBytes(dir / "Trakdex.dat") + ReadFileBytes(dir / "MusicPrice.dat");
    };
    const std::string plain = savedBytes([](CTrakdexView&) {});
    const std::string unchanged = savedBytes([](CTrakdexView& view) {
        const CsvImportResult result = view.ImportCsv(view.CsvText());
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(result.cellsChanged, 0);
    });
    const std::string resaved = savedBytes([](CTrakdexView& view) {
        Lines lines = Fields(view.CsvText());
        for (std::size_t i = 1; i < lines.size(); ++i)
            for (auto& field : lines[i])
                field = AsSpreadsheetWrites(field);
        // The re-saved text also has LF line ends and no byte-order mark, unlike the export, so
        // the form of the file changes along with its numbers.
        const CsvImportResult result = view.ImportCsv(Text(lines, "\n"));
        EXPECT_FALSE(result.refused);
        EXPECT_EQ(result.cellsChanged, 0);
    });
    // A count of zero changed cells would not show a stored value that lost its hidden decimals;
    // the saved bytes do.
    EXPECT_EQ(unchanged, plain);
    EXPECT_EQ(resaved, plain);
}

} // namespace

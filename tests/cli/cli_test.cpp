// trakdex-cli end to end: the real program run in a temporary folder on files made by the test.
#include "view_test_helpers.h"

#include "framework/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status = -1;
    std::string out, err;
};

std::string Quote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs trakdex-cli with the arguments in the current directory (under a shell prefix such as a limit).
CliRun Cli(const std::vector<std::string>& args, const std::string& prefix = "")
{
    std::string command = prefix + Quote(TRAKDEX_CLI);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    const fs::path out = fs::current_path() / ".cli-out", err = fs::current_path() / ".cli-err";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
    int raw = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFileBytes(out.string());
    run.err = ReadFileBytes(err.string());
    fs::remove(out);
    fs::remove(err);
    return run;
}

// Runs trakdex-cli with its stdout sent where `stdoutTo` says (">/dev/full", "| true"); stderr and the status
// are kept.
CliRun CliWithStdout(const std::vector<std::string>& args, const std::string& stdoutTo)
{
    std::string command = "{ " + Quote(TRAKDEX_CLI);
    for (const std::string& arg : args)
        command += " " + Quote(arg);
    const fs::path status = fs::current_path() / ".cli-status", err = fs::current_path() / ".cli-err";
    command += " 2>" + Quote(err.string()) + "; echo $? >" + Quote(status.string()) + "; } " + stdoutTo;
    std::system(command.c_str());
    CliRun run;
    run.status = std::stoi(ReadFileBytes(status.string()));
    run.err = ReadFileBytes(err.string());
    fs::remove(status);
    fs::remove(err);
    return run;
}

// RFC 4180: fields separated by commas, records by CRLF, quoted fields with doubled quotes. The text must
// be exactly what the writer makes of what the reader reads: CRLF everywhere, quotes only where needed.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, std::string& error)
{
    const csv::ReadResult result = csv::Read(text);
    std::vector<std::vector<std::string>> rows;
    std::string canonical;
    for (const csv::Record& record : result.records) {
        rows.push_back(record.fields);
        csv::AppendRecord(canonical, record.fields);
    }
    error = result.error;
    if (error.empty() && canonical != text)
        error = "not in the canonical form";
    return rows;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class CliTest : public ::testing::Test {
protected:
    TempWorkDir dir;
};

TEST_F(CliTest, ScanThenGridPrintsTheMessagesAndTheGridAsCsv)
{
    fs::create_directories(dir / "charts");
    WriteFileBytes(dir / "charts/b.qnt", RecordBytes(MakeRecord(2, "He said \"hi\", twice", "Frost")));
    WriteFileBytes(dir / "charts/a.qnt", RecordBytes(MakeRecord(70000, Cp("노래"), "band KT live")));
    const CliRun run = Cli({ "--today", "2006-03-07", "scan", "charts", "grid" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(dir / "Trakdex.dat"));

    // Two message lines (the folder, the total), then the grid.
    const std::string firstTwo = run.out.substr(0, run.out.find("Total : 2\n") + 10);
    const std::vector<std::string> messages = Lines(firstTwo);
    ASSERT_EQ(messages.size(), 2u) << run.out;
    EXPECT_EQ(fs::path(messages[0]).filename(), "charts");
    EXPECT_EQ(messages[1], "Total : 2");

    std::string error;
    const auto rows = ParseCsv(run.out.substr(firstTwo.size()), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& row : rows)
        ASSERT_EQ(row.size(), 25u);
    EXPECT_EQ(rows[0][0], "#**#");
    EXPECT_EQ(rows[0][5], "最新歌曲");   // titles decoded to UTF-8 like every cell
    EXPECT_EQ(rows[0][24], "Register Date");
    // Sorted by id: 2 before 70000.
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[1][3], "He said \"hi\", twice");
    EXPECT_EQ(rows[1][10], "Frostmere");
    EXPECT_EQ(rows[2][1], "70000");
    EXPECT_EQ(rows[2][2], "kiro4464_1.qnt");
    EXPECT_EQ(rows[2][3], "노래");
    EXPECT_EQ(rows[2][10], "KT's");
    EXPECT_EQ(rows[2][24], "2006-03-07");
    EXPECT_NE(run.out.find(",\"He said \"\"hi\"\", twice\","), std::string::npos);
}

TEST_F(CliTest, OpenSetApplySaveRoundTrip)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    WriteFileBytes(dir / "Trakdex.dat",
                   ListFileImage(records, {}, {}, { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") }));
    const CliRun run = Cli({ "--today", "2006-03-07", "open", "Trakdex.dat", "set", "1", "3", "새 제목", "apply", "set", "2",
                          "7", "250", "save" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "가격이 정해진 곡도, 신곡도 없습니다..\n");
    EXPECT_EQ(run.err, "");

    // What the editor would have saved after the same edits.
    FakeShell shell;
    CTrakdexView view(shell);
    ShowCatalogue(view, records, {}, {}, { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") });
    Type(view, 1, 3, "새 제목");
    view.OnApplyEdits();
    Type(view, 2, 7, "250");   // typed after the apply: Save makes the price entry
    view.RebuildSideTablesFromGrid();
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), view.Catalogue().ListFileBytes());
    EXPECT_EQ(ReadFileBytes(dir / "MusicPrice.dat"), view.Catalogue().PriceFileBytes());
    EXPECT_EQ(FieldText(view.Catalogue().Records()[0].title), Cp("새 제목"));
    ASSERT_EQ(view.Catalogue().Prices().size(), 1u);
    EXPECT_EQ(view.Catalogue().Prices()[0].wonPrice, 250);
}

// add-charts takes a chart or a folder (the action repeats for more), prints the report and saves as the
// editor would; a pack it refuses ends the run with 3 and leaves the files alone.
TEST_F(CliTest, AddChartsPrintsTheReportAndRefusalsEndTheRun)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, { { 2, 5, 0, 0 } }, { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") }));
    fs::create_directories(dir / "pack");
    WriteFileBytes(dir / "pack/kiro9.qnt", RecordBytes(MakeRecord(9, "Nine")));
    WriteFileBytes(dir / "pack/kiro8.qnt", RecordBytes(MakeRecord(8, "Eight")));
    WriteFileBytes(dir / "two.qnt", RecordBytes(MakeRecord(2, "Deux")));
    const std::string pack = (dir.path() / "pack").string(), two = (dir.path() / "two.qnt").string();

    const CliRun run = Cli({ "--quiet", "--today", "2006-03-07", "open", "Trakdex.dat", "add-charts", "pack", "undo", "redo",
                             "add-charts", "two.qnt", "save" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const CliRun loud = Cli({ "--today", "2006-03-07", "open", "Trakdex.dat", "add-charts", "two.qnt" });
    ASSERT_EQ(loud.status, 0) << loud.err;
    EXPECT_EQ(Lines(loud.out), (std::vector<std::string> { "가격이 정해진 곡이 1 개 있습니다..",
                                                           "곡 0 개를 추가하고 0 개를 갱신했습니다. 1 개는 바뀌지 않았습니다..",
                                                           "unchanged 2 2 \"" + two + "\"" }));

    // What the editor saves after the same additions.
    FakeShell shell;
    CTrakdexView view(shell);
    ShowCatalogue(view, records, {}, { { 2, 5, 0, 0 } }, { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") });
    ASSERT_EQ(view.AddCharts({ pack }), Outcome::Done);
    ASSERT_EQ(view.AddCharts({ two }), Outcome::Done);
    EXPECT_EQ(shell.lists.back().lines,
              std::vector<std::string> { "updated 2 2 \"" + two + "\" \"Title\" \"Two\" \"Deux\"" });
    view.RebuildSideTablesFromGrid();
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), view.Catalogue().ListFileBytes());
    EXPECT_EQ(ReadFileBytes(dir / "MusicPrice.dat"), view.Catalogue().PriceFileBytes());
    ASSERT_EQ(view.Catalogue().Records().size(), 4u);
    EXPECT_EQ(view.Catalogue().Records()[2].songId, 8);

    // Two charts with one id: refused, named, nothing written.
    WriteFileBytes(dir / "pack/again.qnt", RecordBytes(MakeRecord(9, "Nine again")));
    const std::string saved = ReadFileBytes(dir / "Trakdex.dat");
    const CliRun refused = Cli({ "open", "Trakdex.dat", "add-charts", "pack", "save" });
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.out.find("곡 ID 가 9 로 같습니다. 아무 곡도 추가하지 않았습니다.."), std::string::npos) << refused.out;
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), saved);
}

// save writes the edited record cells as the grid shows them, also in a list without dates, where apply
// is disabled.
TEST_F(CliTest, SaveWritesEditedRecordCellsWithoutApply)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, {}));
    const CliRun run = Cli({ "open", "Trakdex.dat", "set", "2", "3", "Zwei", "set", "2", "15", "7", "save" });
    ASSERT_EQ(run.status, 0) << run.err;
    FakeShell shell;
    CSongCatalogue saved(shell);
    saved.OpenList(dir / "Trakdex.dat");
    ASSERT_EQ(saved.Records().size(), 2u);
    EXPECT_EQ(FieldText(saved.Records()[1].title), "Zwei");
    EXPECT_EQ(saved.Records()[1].level[0], 7);
    EXPECT_EQ(saved.RegisterDates().size(), 2u);
}

TEST_F(CliTest, PathsAreTakenFromWhereTheToolWasStarted)
{
    // Opening a list moves the current directory to its folder, as the editor's dialog does; paths
    // given later on the command line still mean what they meant where the tool was started.
    fs::create_directories(dir / "lists");
    WriteFileBytes(dir / "lists/Trakdex.dat", ListFileImage({ MakeRecord(4) }, {}, {}, { MakeDate(4, "d") }));
    WriteFileBytes(dir / "lists/MusicPrice.dat", ListFileImage({}, {}, { { 4, 40, 0, 0 } }, { MakeDate(4, "d2") }, false));
    const CliRun run = Cli({ "open", "lists/Trakdex.dat", "prices", "lists/MusicPrice.dat", "save-as", "out", "export" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(dir / "out.dat"));
    EXPECT_TRUE(fs::exists(dir / "MUSICINFO.txt"));   // the save dialog moved the current directory back here
    EXPECT_EQ(ReadFileBytes(dir / "MusicPrice.dat"), ListFileImage({}, {}, { { 4, 40, 0, 0 } }, { MakeDate(4, "d2") }, false));
}

TEST_F(CliTest, CsvLeavesForASpreadsheetAndComesBack)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    const std::vector<RegisterDateEntry> dates = { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") };
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, {}, dates));
    fs::create_directories(dir / "sheets");
    const CliRun exported = Cli({ "open", "Trakdex.dat", "export-csv", "sheets/list.csv" });
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string text = ReadFileBytes(dir / "sheets/list.csv");
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF#**#,ID,", 0), 0u);

    // A spreadsheet changed one title; the rest comes back as it left.
    std::string edited = text;
    edited.replace(edited.find(",Two,"), 5, ",\"Two, edited\",");
    WriteFileBytes(dir / "sheets/edited.csv", edited);
    const CliRun imported = Cli({ "open", "Trakdex.dat", "import-csv", "sheets/edited.csv", "apply", "save" });
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("CSV 가져오기: 바뀐 칸 1 개, 바뀐 줄 1 개.."), std::string::npos)
        << imported.out;
    std::vector<ChartHeader> expected = records;
    StoreFieldText(expected[1].title, "Two, edited");
    FakeShell shell;
    CTrakdexView view(shell);
    ShowCatalogue(view, expected, {}, {}, dates);
    view.OnApplyEdits();
    view.RebuildSideTablesFromGrid();
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), view.Catalogue().ListFileBytes());

    // A malformed file changes nothing and ends the run with the refusal.
    WriteFileBytes(dir / "sheets/bad.csv", "not,the,header\r\n");
    const CliRun refused = Cli({ "open", "Trakdex.dat", "import-csv", "sheets/bad.csv", "save" });
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.out.find("가져오지 않았습니다.."), std::string::npos) << refused.out;
    const CliRun missing = Cli({ "open", "Trakdex.dat", "import-csv", "sheets/none.csv" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.csv"), std::string::npos);
}

// --language en: the editor's messages in English, what the tool prints as data (the grid, the CSV
// export) with the built-in titles that scripts read; a CSV file with the window's English titles comes
// back in.
TEST_F(CliTest, LanguageEnPrintsEnglishMessagesAndKeepsTheDataInTheBuiltInTitles)
{
    WriteFileBytes(dir / "nodates.dat", ListFileImage({ MakeRecord(1, "One") }, {}, {}, {}));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;   // stdout exactly
        std::string inErr;
    };
    const std::vector<Case> cases = {
        { { "--language", "en", "save" }, 3, "There is nothing to save.\n", "" },
        { { "--language", "builtin", "save" }, 3, "저장 할 내용이 없습니다..\n", "" },
        { { "--language", "en", "open", "nodates.dat" }, 0, "No song has a price and none is new.\n", "" },
        { { "--language", "en", "open", "nodates.dat", "set", "1", "14", "x" }, 3, "No song has a price and none is new.\n",
          "set 1 14: Row 1, FileVer: only whole numbers from 0 to 255 can be entered.\n" },
        { { "--language", "en", "open", "missing.dat" }, 1, "", "File not found: " + (dir / "missing.dat") + "." },
        { { "--language", "fr", "save" }, 2, "", "--language takes en or builtin" },
        { { "--language" }, 2, "", "--language needs a value" },
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    }

    const CliRun grid = Cli({ "--language", "en", "--quiet", "open", "nodates.dat", "grid", "export-csv", "list.csv" });
    ASSERT_EQ(grid.status, 0) << grid.err;
    EXPECT_EQ(grid.out.rfind("#**#,ID,FileName(QNT),Title,New,最新歌曲,上次更新,", 0), 0u) << grid.out;
    EXPECT_NE(ReadFileBytes(dir / "list.csv").find(",最新歌曲,上次更新,"), std::string::npos);

    // The same file with the English titles the window writes is imported in either language.
    std::string english = ReadFileBytes(dir / "list.csv");
    english.replace(english.find("最新歌曲,上次更新"), std::string("最新歌曲,上次更新").size(), "Latest,Updated");
    english.replace(english.find(",One,"), 5, ",Uno,");
    WriteFileBytes(dir / "english.csv", english);
    for (const char* language : { "builtin", "en" }) {
        const CliRun imported = Cli({ "--language", language, "--quiet", "open", "nodates.dat", "import-csv", "english.csv", "grid" });
        EXPECT_EQ(imported.status, 0) << language << ": " << imported.err;
        EXPECT_NE(imported.out.find(",Uno,"), std::string::npos) << language;
    }
}

// Each find goes on after the last one's match and round the end; Korean text and Latin letters in either
// case; a text found nowhere prints "not found", ends the run with 4 and nothing after it runs.
TEST_F(CliTest, FindGoesOnRoundTheEndAndEndsTheRunWhenNothingMatches)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "Blue Wind"), MakeRecord(2, Cp("사랑의 노래")),
                                               MakeRecord(3, "ocean BLUE") };
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, {}, {}));
    const CliRun run = Cli({ "open", "Trakdex.dat", "find", "blue", "find", "Blue", "find", "BLUE", "find", "노래",
                             "find", "green", "save" });
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "가격이 정해진 곡도, 신곡도 없습니다..\n1 3\n3 3\n1 3\n2 3\nnot found\n");
    EXPECT_FALSE(fs::exists(dir / "MusicPrice.dat"));   // the save after it never ran
}

// replace changes every match as one step and prints how many cells changed; its options in any order;
// none found prints "0 replaced" and ends the run with 4.
TEST_F(CliTest, ReplaceChangesEveryMatchAsOneStep)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1, "Blue Wind", "blue"), MakeRecord(2, "blue", "Sky"),
                                                        MakeRecord(3, "Bluebird", "BLUE") }, {}, {}, {}));
    const CliRun run = Cli({ "--quiet", "open", "Trakdex.dat", "replace", "blue", "red", "copy", "1", "3", "3", "1", "copy", "1", "10", "3", "1",
                             "undo", "replace", "blue", "red", "--case", "--column", "3", "copy", "1", "3", "3", "1",
                             "replace", "BLUE", "x", "--whole", "copy", "1", "10", "3", "1", "replace", "zzz", "y", "save" });
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "5 replaced\nred Wind\nred\nredbird\nred\nSky\nred\n"
                       "1 replaced\nBlue Wind\nred\nBluebird\n"
                       "2 replaced\nx\nSky\nx\n"
                       "0 replaced\n");
    EXPECT_FALSE(fs::exists(dir / "MusicPrice.dat"));   // the save after it never ran
}

// remove takes COUNT rows from ROW on out of the list as one step, with the entries of their ids and
// their dates; undo brings them back; a save then writes the list without the songs removed last.
TEST_F(CliTest, RemoveTakesRowsOutAsOneStep)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two"), MakeRecord(3, "Three"), MakeRecord(4, "Four") };
    std::vector<RegisterDateEntry> dates;
    for (const ChartHeader& record : records)
        dates.push_back(MakeDate(record.songId, "2001-01-0" + std::to_string(record.songId)));
    const std::vector<NewSongEntry> marks = { { 2, 1, 0, 0 } };
    const std::vector<PriceEntry> prices = { { 3, 300, 0, 0 } };
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, marks, prices, dates));
    const CliRun run = Cli({ "--quiet", "open", "Trakdex.dat", "remove", "2", "2", "copy", "1", "3", "2", "1", "undo",
                             "copy", "1", "3", "4", "1", "remove", "4", "save-as", "out.dat" });
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "One\nFour\nOne\nTwo\nThree\nFour\n");
    EXPECT_EQ(ReadFileBytes(dir / "out.dat"),
              ListFileImage({ records[0], records[1], records[2] }, marks, prices, { dates[0], dates[1], dates[2] }));
}

TEST_F(CliTest, CopyPasteUndoRedo)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1, "One", "A"), MakeRecord(2, "Two", "B") }, {}, {},
                                                      { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") }));
    // Paste a block with a quoted field and a line past the last row; undo it; redo it; copy around.
    const CliRun run = Cli({ "open", "Trakdex.dat", "copy", "1", "10", "2", "2", "paste", "1", "10",
                             "\"새, \"\"x\"\"\"\tP\r\nQ\tR\r\nS\tT\r\n", "copy", "1", "10", "2", "2", "undo", "copy", "1", "10", "2", "2",
                             "redo", "copy", "2", "10", "5", "1", "undo", "undo" });
    EXPECT_EQ(run.status, 3) << run.err;   // the second undo has nothing to undo
    EXPECT_NE(run.err.find("undo"), std::string::npos) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 8u) << run.out;
    EXPECT_EQ(lines[0], "가격이 정해진 곡도, 신곡도 없습니다..");
    EXPECT_EQ(lines[1].substr(0, 2), "A\t");
    EXPECT_EQ(lines[3], "\"새, \"\"x\"\"\"\tP");
    EXPECT_EQ(lines[4], "Q\tR");
    EXPECT_EQ(lines[5] + lines[6], lines[1] + lines[2]) << "undo puts both rows back";
    EXPECT_EQ(lines[7], "Q");

    // Text the code page cannot hold: the message names the cell, nothing changes, the run ends with 3.
    const CliRun refused = Cli({ "open", "Trakdex.dat", "paste", "2", "9", "5\t\u0E01", "copy", "2", "9", "1", "2" });
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.out.find("2행 Artist 칸"), std::string::npos) << refused.out;
    EXPECT_NE(refused.err.find("paste"), std::string::npos) << refused.err;
}

// Blocks: fill, fill down and paste into a block, each one step; a sort by value keeps the row numbers
// 1, 2, 3 from the top, every ROW is that number, and sort 0 puts the list's order back.
TEST_F(CliTest, BlocksAreFilledAndPastedAndRowsAreTheNumbersShown)
{
    std::vector<ChartHeader> records = { MakeRecord(10, "Ten", "A"), MakeRecord(2, "Two", "B"), MakeRecord(1, "One", "C") };
    records[2].genre = 40;   // a finding of the check, named by its row
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, {}, {}));
    const CliRun run = Cli({ "--quiet", "open", "Trakdex.dat",
                             "fill", "1", "10", "3", "2", "X",              // artist and editor of every row
                             "fill-down", "2", "3", "2", "1",               // the title of row 2 into row 3
                             "paste", "1", "4", "5\t6\n9\t9\n", "3", "2",   // 2 lines into 3 rows: once, from the top-left
                             "paste", "2", "7", "7\t8\n", "2", "2",         // 1 line into 2 rows: repeated
                             "copy", "1", "3", "3", "8",
                             "undo", "copy", "1", "7", "3", "2",            // the repeated paste was one step
                             "sort", "1", "copy", "1", "0", "3", "2",       // by value: 1, 2, 10
                             "set", "3", "3", "Ten!", "sort", "1", "copy", "1", "0", "3", "4",   // again: 10, 2, 1
                             "sort", "0", "copy", "1", "1", "3", "1", "sort", "1", "check" });
    ASSERT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.out, "Ten\t5\t6\t0\t0\t0\t0\tX\n"
                       "Two\t9\t9\t0\t7\t8\t0\tX\n"
                       "Two\t0\t0\t0\t7\t8\t0\tX\n"
                       "0\t0\n0\t0\n0\t0\n"
                       "1\t1\n2\t2\n3\t10\n"
                       "1\t10\tkiro10.qnt\tTen!\n2\t2\tkiro2.qnt\tTwo\n3\t1\tkiro1.qnt\tTwo\n"
                       "10\n2\n1\n"
                       "1 행, ID 1: 장르 번호 40 은(는) 장르 표(0~10)에 없습니다..\n");
}

// filter: grid, copy, fill and find see the shown rows, a ROWS counts them, a hidden ROW is refused with
// 3; check takes the whole list; a malformed expression is refused with 3.
TEST_F(CliTest, FilterShowsTheRowsThatPassAndRefusesHiddenRows)
{
    std::vector<ChartHeader> records;
    for (int i = 1; i <= 5; ++i) {
        records.push_back(MakeRecord(i, i % 2 ? "Blue " + std::to_string(i) : "Red " + std::to_string(i), "A"));
        records.back().level[0] = static_cast<std::uint16_t>(10 * i);
    }
    records[1].genre = 40;   // a finding of the check in a hidden row (row 2)
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, {}, {}));
    const std::string before = ReadFileBytes(dir / "Trakdex.dat");
    const CliRun run = Cli({ "--quiet", "open", "Trakdex.dat", "filter", "3", "blue", "filter", "15", ">=20",
                             "grid", "copy", "3", "3", "2", "1",   // rows 3 and 5: the shown ones from 3 on
                             "fill", "3", "10", "2", "1", "X",       // the artist of rows 3 and 5
                             "filter", "15", "", "filter", "3", "", "copy", "1", "10", "5", "1", "filter", "3", "blue", "check" });
    ASSERT_EQ(run.status, 4) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u + 2u + 5u + 1u) << run.out;
    EXPECT_EQ(lines[1].substr(0, 6), "3,3,ki") << "the grid prints rows 3 and 5 with their numbers";
    EXPECT_EQ(lines[2].substr(0, 6), "5,5,ki");
    EXPECT_EQ(lines[3] + "|" + lines[4], "Blue 3|Blue 5");
    EXPECT_EQ(lines[5] + lines[6] + lines[7] + lines[8] + lines[9], "AAXAX") << "filled only where shown";
    EXPECT_EQ(lines[10], "2 행, ID 2: 장르 번호 40 은(는) 장르 표(0~10)에 없습니다..");
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), before);

    // A hidden ROW is refused (exit 3) by set, copy, paste, fill and fill-down; a malformed EXPR too.
    for (const std::vector<std::string>& action :
         std::vector<std::vector<std::string>> { { "set", "2", "3", "x" }, { "copy", "2", "3", "1", "1" }, { "paste", "2", "3", "x" },
                                                 { "fill", "4", "3", "1", "1", "x" }, { "fill-down", "2", "3", "2", "1" },
                                                 { "filter", "15", "10..x" } }) {
        std::vector<std::string> args = { "open", "Trakdex.dat", "filter", "3", "blue" };
        args.insert(args.end(), action.begin(), action.end());
        args.push_back("save");
        const CliRun refused = Cli(args);
        EXPECT_EQ(refused.status, 3) << action[0] << ": " << refused.out << refused.err;
        EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), before) << action[0];
    }
    const CliRun hidden = Cli({ "open", "Trakdex.dat", "filter", "3", "blue", "set", "2", "3", "x" });
    EXPECT_NE(hidden.out.find("2행은 필터에 가려져 있습니다.."), std::string::npos) << hidden.out;
    const CliRun find = Cli({ "--quiet", "open", "Trakdex.dat", "filter", "3", "blue", "find", "Red" });
    EXPECT_EQ(find.status, 4);
    EXPECT_EQ(find.out, "not found\n");
}

// A value its field cannot hold ends the run with 3 before anything is written, naming the cell and the
// rule: the list file keeps its bytes and no price file appears.
TEST_F(CliTest, AValueItsFieldCannotHoldIsRefusedAndNothingIsWritten)
{
    const std::string image = ListFileImage({ MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {},
                                            { MakeDate(1, "2001-01-01"), MakeDate(2, "2002-02-02") });
    WriteFileBytes(dir / "Trakdex.dat", image);
    struct Case {
        std::vector<std::string> actions;
        std::string out;     // the editor's message, if any
        std::string inErr;
    };
    const std::vector<Case> cases = {
        { { "set", "1", "15", "70000" }, "", "set 1 15: 1행 Level E 칸: 0부터 65535까지의 정수만 넣을 수 있습니다.." },
        { { "set", "2", "14", "300" }, "", "set 2 14: 2행 FileVer 칸: 0부터 255까지의 정수만" },
        { { "set", "1", "13", "1e999" }, "", "1행 QNTVer. 칸: 32비트 실수에 담기는 유한한 십진수만" },
        { { "set", "1", "3", std::string(100, 't') }, "", "1행 Title 칸: 제어 문자가 없고 CP949 코드 페이지로 63바이트 이하인" },
        { { "set", "1", "24", std::string(30, '1') }, "", "1행 Register Date 칸: 제어 문자가 없고 CP949 코드 페이지로 23바이트" },
        { { "set", "1", "18", "Pop" }, "", "1행 GENRE 칸: 장르 표의 이름" },
        { { "set", "1", "2", "x.qnt" }, "", "1행 FileName(QNT) 칸: 고칠 수 없는 칸입니다.." },
        // A paste is refused whole at its first such cell.
        { { "paste", "1", "15", "5\t6\n7\t70000\n" }, "2행 Level N 칸: 0부터 65535까지의 정수만 넣을 수 있습니다..\n", "paste" },
        // So are a fill and a paste into a block.
        { { "fill", "1", "14", "2", "2", "256" }, "1행 FileVer 칸: 0부터 255까지의 정수만 넣을 수 있습니다..\n", "" },
        { { "paste", "1", "15", "70000", "2", "1" }, "1행 Level E 칸: 0부터 65535까지의 정수만 넣을 수 있습니다..\n", "paste" },
        // And a replace, whole, at its first such cell.
        { { "replace", "5", "70000", "--whole" }, "1행 Level N 칸: 0부터 65535까지의 정수만 넣을 수 있습니다..\n", "" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = { "open", "Trakdex.dat" };
        args.insert(args.end(), c.actions.begin(), c.actions.end());
        args.insert(args.end(), { "apply", "save" });
        SCOPED_TRACE(c.actions[0] + " " + c.actions[1] + " " + c.actions[2]);
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 3);
        EXPECT_EQ(run.out, "가격이 정해진 곡도, 신곡도 없습니다..\n" + c.out);
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), image);
        EXPECT_FALSE(fs::exists(dir / "MusicPrice.dat"));
    }
}

TEST_F(CliTest, ExitStatuses)
{
    WriteFileBytes(dir / "nodates.dat", ListFileImage({ MakeRecord(1) }, {}, {}, {}));
    fs::create_directory(dir / "nochart");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string inErr;    // a text stderr must hold
        std::string out;      // stdout exactly
    };
    const std::vector<Case> cases = {
        { { "open", "missing.dat" }, 1, "missing.dat", "" },
        { { "open", "missing.dat", "save" }, 1, "missing.dat", "" },   // nothing after a failed action runs
        { {}, 2, "usage:", "" },
        { { "frobnicate" }, 2, "usage:", "" },
        { { "set", "1", "3" }, 2, "usage:", "" },
        { { "set", "x", "3", "t" }, 2, "usage:", "" },
        { { "--today", "2006-13-01", "grid" }, 2, "usage:", "" },
        { { "--today", "2006-03-07x", "grid" }, 2, "usage:", "" },
        { { "--codepage", "NO-SUCH-CODEPAGE", "grid" }, 2, "usage:", "" },
        { { "apply" }, 3, "apply", "" },
        { { "undo" }, 3, "undo", "" },
        { { "redo" }, 3, "redo", "" },
        { { "copy", "1", "1", "1" }, 2, "usage:", "" },
        { { "export" }, 3, "export", "" },
        { { "open", "nodates.dat", "apply" }, 3, "apply", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "set", "1", "0", "9" }, 3, "set", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "set", "0", "3", "t" }, 3, "set", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        // A failure that the editor reports ends the run with 3 (save with nothing open once exited 0).
        { { "save" }, 3, "", "저장 할 내용이 없습니다..\n" },
        { { "save-as", "out.dat" }, 3, "", "저장 할 내용이 없습니다..\n" },
        { { "prices", "nodates.dat", "save" }, 3, "", "Trakdex.dat 파일을 먼저 열어주세요..\n" },
        { { "scan", "", "save" }, 3, "", "폴더 열기 실패..\n" },
        { { "scan", "nochart", "save" }, 3, "", (dir / "nochart") + "\nqnt 파일 로드 실패..\n" },
        // Informational messages are no failure.
        { { "open", "nodates.dat", "save-as", "copy.dat" }, 0, "", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        // Only real calendar dates, written YYYY-MM-DD.
        { { "--today", "2024-02-31", "grid" }, 2, "--today", "" },
        { { "--today", "2023-02-29", "grid" }, 2, "--today", "" },
        { { "--today", "99999999999-01-01", "grid" }, 2, "--today", "" },
        { { "--today", "2006-3-7", "grid" }, 2, "--today", "" },
        { { "--today", "0000-01-01", "grid" }, 2, "--today", "" },
        { { "--today", "+2006-03-07", "grid" }, 2, "--today", "" },
        { { "--today", "2024-02-29", "save" }, 3, "", "저장 할 내용이 없습니다..\n" },
        // Only code pages in which ASCII is ASCII and no state is kept; the refusal names some that work.
        { { "--codepage", "UTF-16", "grid" }, 2, "CP949", "" },
        { { "--codepage", "UTF-7", "grid" }, 2, "UTF-7", "" },
        { { "--codepage", "ISO-2022-KR", "grid" }, 2, "ISO-2022-KR", "" },
        { { "--codepage", "windows-1252", "save" }, 3, "", "저장 할 내용이 없습니다..\n" },
        // iconv options would replace or drop what the code page lacks ("café €" stored as "caf? EUR").
        { { "--codepage", "CP949//TRANSLIT", "grid" }, 2, "\"CP949//TRANSLIT\"", "" },
        { { "--codepage", "ASCII//IGNORE", "grid" }, 2, "iconv options", "" },
        { { "--codepage", "CP949/", "grid" }, 2, "iconv options", "" },
        // Input quoted in a usage error shows its control bytes escaped.
        { { "set", "1\x1b[2J", "3", "t" }, 2, "ROW must be a number >= 0: \"1\\x1B[2J\"", "" },
        // Actions that would do nothing are refused: a paste of which no value lands on an editable cell,
        // a copy of a block that holds no cell of the grid (far past it too, without overflow).
        { { "paste", "1", "3", "x" }, 3, "paste 1 3: nothing was pasted", "" },
        { { "open", "nodates.dat", "paste", "0", "3", "x" }, 3, "paste 0 3", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "paste", "1", "0", "x" }, 3, "paste 1 0", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "paste", "2", "3", "x" }, 3, "paste 2 3", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "paste", "1", "25", "x" }, 3, "paste 1 25", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "copy", "0", "0", "1", "1" }, 3, "copy 0 0 1 1: no cell", "" },
        { { "open", "nodates.dat", "copy", "2", "0", "1", "1" }, 3, "copy 2 0 1 1", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "copy", "0", "25", "1", "1" }, 3, "copy 0 25", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "copy", "1", "1", "0", "3" }, 3, "copy 1 1 0 3", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "copy", "2147483647", "1", "2147483647", "1" }, 3, "copy 2147483647",
          "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "copy", "1", "1", "2147483647", "1" }, 0, "", "가격이 정해진 곡도, 신곡도 없습니다..\n1\n" },
        // Blocks outside the data cells (without overflow in ROW + ROWS), of read-only cells only, a fill
        // down with no row above, a block size given half.
        { { "fill", "1", "3", "1", "1", "x" }, 3, "", "표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "fill", "0", "3", "1", "1", "x" }, 3, "", "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "fill", "1", "3", "2147483647", "1", "x" }, 3, "",
          "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "fill-down", "2147483647", "2147483647", "2147483647", "2147483647" }, 3, "",
          "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "fill", "1", "2", "1", "1", "x" }, 3, "",
          "가격이 정해진 곡도, 신곡도 없습니다..\n1행 FileName(QNT) 칸: 고칠 수 없는 칸입니다..\n" },
        { { "open", "nodates.dat", "fill-down", "1", "3", "1", "2" }, 3, "",
          "가격이 정해진 곡도, 신곡도 없습니다..\n블록 위에 복사할 행이 없습니다..\n" },
        { { "open", "nodates.dat", "paste", "1", "3", "x", "2147483647", "1" }, 3, "paste 1 3",
          "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "paste", "1", "3", "x", "1" }, 2, "COLS is missing", "" },
        { { "open", "nodates.dat", "paste", "1", "3", "x", "1", "open" }, 2, "COLS must be a number", "" },
        { { "sort", "0" }, 3, "sort 0", "" },
        // replace: two texts, then options in any order, --column with a data column's number.
        { { "replace", "a" }, 2, "usage:", "" },
        { { "replace", "a", "b", "--column" }, 2, "--column needs a value", "" },
        { { "replace", "a", "b", "--column", "x" }, 2, "--column must be a number", "" },
        { { "replace", "a", "b", "--whole", "--whole" }, 2, "unknown action: \"--whole\"", "" },
        { { "open", "nodates.dat", "replace", "a", "b", "--column", "0" }, 3, "replace --column 0", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "open", "nodates.dat", "replace", "a", "b", "--column", "25" }, 3, "replace --column 25", "가격이 정해진 곡도, 신곡도 없습니다..\n" },
        { { "replace", "a", "b" }, 4, "", "0 replaced\n" },
        // remove: rows of the grid only, COUNT of them there.
        { { "remove", "1" }, 3, "", "표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "remove", "0" }, 3, "", "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "remove", "2" }, 3, "", "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "remove", "1", "2" }, 3, "", "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
        { { "open", "nodates.dat", "remove", "1", "0" }, 3, "", "가격이 정해진 곡도, 신곡도 없습니다..\n표에 그런 칸이 없습니다..\n" },
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_FALSE(fs::exists(dir / "Trakdex.dat"));   // nothing after a failed scan ran
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
    EXPECT_FALSE(fs::exists(dir / "MUSICINFO.txt"));

    const CliRun help = Cli({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: trakdex-cli", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

// --quiet leaves stdout to the data: no message lines, the output of grid, copy and diff --csv exactly as
// without messages. The messages of an action that fails still say why, on stderr.
TEST_F(CliTest, QuietPrintsOnlyTheData)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1, "One"), MakeRecord(2, "Two") }, {}, {}, {}));
    WriteFileBytes(dir / "other.dat", ListFileImage({ MakeRecord(1, "Uno"), MakeRecord(2, "Two") }, {}, {}, {}));
    const std::string message = "가격이 정해진 곡도, 신곡도 없습니다..\n";
    const std::vector<std::string> actions = { "open", "Trakdex.dat", "grid", "copy", "1", "3", "2", "1", "diff", "other.dat", "--csv" };
    const CliRun loud = Cli(actions);
    std::vector<std::string> quietArgs = { "--quiet" };
    quietArgs.insert(quietArgs.end(), actions.begin(), actions.end());
    const CliRun quiet = Cli(quietArgs);
    EXPECT_EQ(loud.status, 4);
    EXPECT_EQ(quiet.status, 4);
    ASSERT_EQ(loud.out.rfind(message, 0), 0u) << loud.out;
    EXPECT_EQ(quiet.out, loud.out.substr(message.size()));
    EXPECT_EQ(quiet.err, "");
    std::string error;
    const auto grid = ParseCsv(quiet.out.substr(0, quiet.out.find("One\nTwo\n")), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(grid.size(), 3u);

    // A refusal under --quiet: its message goes to stderr, before the refusal's own line.
    const CliRun refused = Cli({ "--quiet", "save" });
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "저장 할 내용이 없습니다..\n");
}

// A write to stdout that fails (a full disk, a closed pipe) ends the run with status 1 and a message on
// stderr, after the action that wrote; nothing after it runs. A closed pipe is no death by SIGPIPE.
TEST_F(CliTest, AFailedWriteToStdoutEndsTheRunWithStatus1)
{
    std::vector<ChartHeader> records;
    for (int i = 0; i < 2000; ++i)   // a grid larger than a pipe holds
        records.push_back(MakeRecord(i + 1, "Title " + std::to_string(i)));
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage(records, {}, {}, {}));
    struct Case {
        std::vector<std::string> args;
        std::string stdoutTo;
        std::string inErr;
    };
    const Case cases[] = {
        { { "open", "Trakdex.dat", "save" }, ">/dev/full", "No space left on device" },   // the open's message
        { { "--quiet", "open", "Trakdex.dat", "grid", "save" }, ">/dev/full", "No space left on device" },
        { { "--quiet", "open", "Trakdex.dat", "copy", "1", "1", "1", "1", "save" }, ">/dev/full", "No space left on device" },
        { { "--quiet", "open", "Trakdex.dat", "grid", "save" }, "| true", "Broken pipe" },
        { { "--help" }, ">/dev/full", "No space left on device" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back() + " " + c.stdoutTo);
        const CliRun run = CliWithStdout(c.args, c.stdoutTo);
        EXPECT_EQ(run.status, 1) << run.err;   // 141 when killed by SIGPIPE
        EXPECT_NE(run.err.find("trakdex-cli: cannot write to standard output: " ), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir / "MusicPrice.dat")) << "the save after it ran";
    }
}

// Files that are not regular files end the run as a file error, at once: the time limit turns a hang into
// a failure instead of a blocked run.
TEST_F(CliTest, AFileThatIsNotARegularFileFailsAtOnce)
{
    WriteFileBytes(dir / "Trakdex.dat", ListFileImage({ MakeRecord(1) }, {}, {}, { MakeDate(1, "2001-01-01") }));
    ASSERT_TRUE(MakeSpecialFile(SpecialFile::Fifo, dir / "fifo.dat"));
    struct Case {
        std::vector<std::string> args;
        std::string inErr;
    };
    const Case cases[] = {
        { { "open", "fifo.dat" }, "fifo.dat" },
        { { "open", "Trakdex.dat", "prices", "fifo.dat" }, "fifo.dat" },
        { { "open", "Trakdex.dat", "save-as", "fifo.dat" }, "fifo.dat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = Cli(c.args, "timeout -s KILL 20 ");
        EXPECT_EQ(run.status, 1) << run.err;   // 137 when it hung
        EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("일반 파일이 아닙니다"), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_fifo(dir / "fifo.dat"));
    }
}

// Under a file-size limit a save reports a full disk and exits 1, instead of dying by SIGXFSZ; the old
// files stay and no temporary file is left.
TEST_F(CliTest, ASaveUnderAFileSizeLimitReportsAFullDisk)
{
    std::vector<ChartHeader> records;
    for (int i = 0; i < 200; ++i)
        records.push_back(MakeRecord(i + 1));
    const std::string list = ListFileImage(records, {}, {}, {});
    WriteFileBytes(dir / "Trakdex.dat", list);
    const CliRun run = Cli({ "--today", "2006-03-07", "open", "Trakdex.dat", "save" }, "ulimit -f 16 && ");   // 8 kB
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("디스크가 가득 찼습니다"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Trakdex.dat"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), list);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "Trakdex.dat" });
}

} // namespace

namespace {

// check and diff: their lines on stdout, 0 when clean or equal, 4 otherwise, and the run ends there.
// Reading the other list changes neither the open list nor the current directory.
TEST_F(CliTest, CheckAndDiffAnswerWithTheirStatus)
{
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    const std::vector<RegisterDateEntry> dates = { SavedDate(1, "2006-03-07"), SavedDate(2, "2006-03-07") };
    WriteFileBytes(dir / "a/Trakdex.dat", ListFileImage(records, {}, {}, dates));
    records[1].genre = 99;
    StoreFieldText(records[0].title, "Un, \"1\"");
    WriteFileBytes(dir / "b/Trakdex.dat", ListFileImage(records, {}, {}, dates));
    const std::string opened = "가격이 정해진 곡도, 신곡도 없습니다..\n";

    CliRun run = Cli({ "open", "a/Trakdex.dat", "check", "diff", "a/Trakdex.dat", "save" });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, opened);
    EXPECT_TRUE(fs::exists(dir / "a/MusicPrice.dat"));   // save wrote where open left the folder

    run = Cli({ "open", "b/Trakdex.dat", "check", "save" });
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, opened + "2 행, ID 2: 장르 번호 99 은(는) 장르 표(0~10)에 없습니다..\n");
    EXPECT_FALSE(fs::exists(dir / "b/MusicPrice.dat"));   // the run ended at the check

    run = Cli({ "open", "a/Trakdex.dat", "diff", "b/Trakdex.dat", "save" });
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_EQ(run.out, opened + "changed 1 1 1 \"Title\" \"One\" \"Un, \\\"1\\\"\"\nchanged 2 2 2 \"GENRE\" \"Rock\" \"99\"\n");

    run = Cli({ "open", "a/Trakdex.dat", "diff", "b/Trakdex.dat", "--csv" });
    EXPECT_EQ(run.status, 4) << run.err;
    std::string error;
    const auto rows = ParseCsv(run.out.substr(opened.size()), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>> {
                        { "change", "row", "other_row", "id", "column", "old", "new" },
                        { "changed", "1", "1", "1", "Title", "One", "Un, \"1\"" },
                        { "changed", "2", "2", "2", "GENRE", "Rock", "99" },
                    }));

    // The other list is only read: the current directory stays at the open list's folder.
    fs::remove(dir / "a/MusicPrice.dat");
    run = Cli({ "open", "a/Trakdex.dat", "diff", "b/Trakdex.dat", "--csv", "save" });
    EXPECT_EQ(run.status, 4);
    run = Cli({ "open", "a/Trakdex.dat", "diff", "a/Trakdex.dat", "save" });
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::exists(dir / "a/MusicPrice.dat"));
    EXPECT_FALSE(fs::exists(dir / "b/MusicPrice.dat"));

    run = Cli({ "open", "a/Trakdex.dat", "diff", "missing.dat", "save" });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing.dat"), std::string::npos);
    EXPECT_EQ(run.out, opened);
    run = Cli({ "diff" });
    EXPECT_EQ(run.status, 2);
}

// What a save would drop or no column shows: check finds the entries no song reads (status 4) and keeps
// quiet about bytes after a NUL, which a save keeps; diff finds each of them in both directions.
TEST_F(CliTest, CheckAndDiffFindWhatNoColumnShows)
{
    struct Case {
        const char* name;
        std::function<void(ThreeSongList&)> spoil;
        int checkStatus;
        const char* finding;   // the start of check's line
        const char* change;    // diff's line, the spoiled list being the other file
    };
    const Case cases[] = {
        { "price entry of no song", [](ThreeSongList& l) { l.prices.push_back({ 99, 1, 2, 3 }); }, 4,
          "가격 항목 2, ID 99: ", "added-entry - 2 99 \"Price\" \"\" \"1 2 3\"" },
        { "repeated new-song entry", [](ThreeSongList& l) { l.newSongs.push_back({ 20, 0, 0, 1 }); }, 4,
          "2 행, ID 20: 신곡 항목 2 ", "added-entry - 2 20 \"New\" \"\" \"0 0 1\"" },
        { "date past the last song", [](ThreeSongList& l) { l.dates.push_back(SavedDate(40, "2006-03-08")); }, 4,
          "등록일 항목 4, ID 40: ", "added-entry - 4 40 \"Register Date\" \"\" \"2006-03-08\"" },
        { "bytes after a title's NUL", [](ThreeSongList& l) { l.records[2].title[63] = 'x'; }, 0, "",
          "changed 3 3 30 \"(other bytes)\" \"@171 8a\" \"@171 78\"" },
        { "bytes after a date's NUL", [](ThreeSongList& l) { l.dates[1].registerDate[23] = 'y'; }, 0, "",
          "changed 2 2 20 \"(Register Date entry)\" \"@27 00\" \"@27 79\"" },
    };
    WriteFileBytes(dir / "clean.dat", ThreeSongList().FileBytes());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeSongList list;
        c.spoil(list);
        WriteFileBytes(dir / "spoiled.dat", list.FileBytes());

        CliRun run = Cli({ "open", "spoiled.dat", "check" });
        EXPECT_EQ(run.status, c.checkStatus) << run.err;
        const std::size_t line = run.out.find(c.finding);
        EXPECT_NE(line, std::string::npos) << run.out;
        if (c.checkStatus == 0) {
            EXPECT_EQ(run.out.find(" 행, ID "), std::string::npos) << run.out;
        }

        run = Cli({ "open", "clean.dat", "diff", "spoiled.dat" });
        EXPECT_EQ(run.status, 4) << run.err;
        EXPECT_NE(run.out.find(std::string(c.change) + "\n"), std::string::npos) << run.out;
        run = Cli({ "open", "spoiled.dat", "diff", "clean.dat" });
        EXPECT_EQ(run.status, 4) << run.err;
        run = Cli({ "open", "spoiled.dat", "diff", "spoiled.dat" });
        EXPECT_EQ(run.status, 0) << run.out;
    }
}

} // namespace

namespace {

// The writes that would destroy a file end the run with 3 and leave every file as it was; --salvage
// and --in-place let the two that the user may want through.
TEST_F(CliTest, WritesThatWouldDestroyAFileAreRefused)
{
    const std::vector<ChartHeader> records = { MakeRecord(1, "One"), MakeRecord(2, "Two") };
    const std::string list = ListFileImage(records, {}, { { 1, 5, 0, 0 } }, { MakeDate(1, "2006-03-07"), MakeDate(2, "2006-03-07") });
    const std::string damaged = list.substr(0, 4 + 300 + 40);
    WriteFileBytes(dir / "songs.dat", list);
    WriteFileBytes(dir / "MusicPrice.dat", "prices");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string inErr;
    };
    const Case cases[] = {
        { { "open", "songs.dat", "save-as", "MusicPrice.dat" }, 3, "" },
        { { "open", "songs.dat", "save-as", "MusicPrice" }, 3, "" },
        { { "open", "songs.dat", "export-csv", "songs.dat" }, 3, "" },
        { { "open", "songs.dat", "export-csv", "MusicPrice.dat" }, 3, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(ReadFileBytes(dir / "songs.dat"), list);
        EXPECT_EQ(ReadFileBytes(dir / "MusicPrice.dat"), "prices");
        EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "MusicPrice.dat", "songs.dat" }));
    }

    // A damaged list: check names it first; writing over it needs --salvage, another file does not.
    WriteFileBytes(dir / "Trakdex.dat", damaged);
    CliRun run = Cli({ "open", "Trakdex.dat", "check" });
    EXPECT_EQ(run.status, 4);
    const std::string checkOut = run.out.substr(run.out.find('\n', run.out.find('\n') + 1) + 1);   // after the two load messages
    EXPECT_EQ(checkOut.rfind((dir / "Trakdex.dat") + ": ", 0), 0u) << run.out;
    for (const char* save : { "save", "save-as" }) {
        SCOPED_TRACE(save);
        std::vector<std::string> args = { "open", "Trakdex.dat", save };
        if (std::string(save) == "save-as")
            args.push_back("Trakdex.dat");
        run = Cli(args);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("--salvage"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), damaged);
    }
    run = Cli({ "open", "Trakdex.dat", "save-as", "mended.dat" });
    EXPECT_EQ(run.status, 0) << run.err;
    run = Cli({ "--salvage", "open", "Trakdex.dat", "save" });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), ReadFileBytes(dir / "mended.dat"));
    EXPECT_EQ(Cli({ "open", "Trakdex.dat", "check" }).status, 0);

    // A list file in a folder that may not be written (the files may): only --in-place writes it, in place.
    fs::create_directory(dir / "locked");
    WriteFileBytes(dir / "locked/Trakdex.dat", list);
    WriteFileBytes(dir / "locked/MusicPrice.dat", "prices");
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "locked/Trakdex.dat", fs::perms::all & ~fs::perms::others_exec & ~fs::perms::group_exec & ~fs::perms::owner_exec);
    fs::permissions(dir / "locked/MusicPrice.dat", fs::perms::all & ~fs::perms::others_exec & ~fs::perms::group_exec & ~fs::perms::owner_exec);
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    const std::string unprivileged = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    run = Cli({ "open", "locked/Trakdex.dat", "set", "1", "7", "9", "save" }, unprivileged);
    if (run.status == 127 || run.err.find("setpriv") != std::string::npos) {
        fs::permissions(dir / "locked", fs::perms::all);
        GTEST_SKIP() << "cannot run as an ordinary user here";
    }
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("--in-place"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(dir / "locked"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(dir / "locked/Trakdex.dat"), list);
    run = Cli({ "--in-place", "open", "locked/Trakdex.dat", "set", "1", "7", "9", "save" }, unprivileged);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFileBytes(dir / "locked/Trakdex.dat"), list);
    EXPECT_NE(ReadFileBytes(dir / "locked/MusicPrice.dat"), "prices");
    fs::permissions(dir / "locked", fs::perms::all);
    EXPECT_EQ(FolderEntries(dir / "locked"), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));

    const CliRun help = Cli({ "--help" });
    for (const char* option : { "--salvage", "--in-place" })
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace

// New (folder scan), Open and the price-file command, driven through the command router with a scripted
// shell: the dialogs they show, the messages in order, and what a cancel or a failure leaves behind.
#include "view_test_helpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A chart in these tests is just the bytes of its header record with nothing after them, so the
// scan has the id and title to read and no more.
void WriteChart(const std::string& path, const ChartHeader& record)
{
    WriteFileBytes(path, RecordBytes(record));
}

// Every test gets its own folder, scripted shell, view and router, so nothing carries over between
// tests. Commands go in through the router, and the shell both supplies the dialog answers and
// records the messages and errors that come out.
class FileCommandsTest : public ::testing::Test {
protected:
    FileCommandsTest()
    {
        // The router reaches the view through this pointer. Without it a command such as FileNew
        // would find no target.
        router.AddTarget(&view);
    }

    // A folder of three charts (ids 7, 3, 5, named against their order) and a file that is not a chart.
    std::string MakeChartFolder(const std::string& name)
    {
        fs::create_directories(dir / name);
        WriteChart(dir / (name + "/a.qnt"), MakeRecord(7, "seven"));
        // The upper-case extension checks that the match ignores case: a scan total of 3 is
        // reached only if this file is counted.
        WriteChart(dir / (name + "/b.QNT"), MakeRecord(3, "three"));
        WriteChart(dir / (name + "/c.qnt"), MakeRecord(5, "five"));
        // The content is a valid record, so it is the .txt name, not unreadable bytes, that must
        // keep it out of the total.
        WriteFileBytes(dir / (name + "/notes.txt"), RecordBytes(MakeRecord(1)));
        return dir / name;
    }

    // Builds a list with two records (11 and 12), five price entries, two new-song entries and one
    // date per record. It can be called for several paths in one test, and the list's content is
    // the same each time.
    std::string MakeListFile(const std::string& path)
    {
        records = { MakeRecord(11, "eleven"), MakeRecord(12, "twelve") };
        // Prices for 1, 2 and 3, like the new-song entry for 99 below, belong to no record. The
        // message on opening still says 5 and 2, because it counts entries and not songs in the
        // grid.
        const std::vector<PriceEntry> prices = { { 11, 1, 2, 3 }, { 12, 4, 5, 6 }, { 1, 1, 1, 1 }, { 2, 2, 2, 2 }, { 3, 3, 3, 3 } };
        const std::vector<NewSongEntry> newSongs = { { 11, 1, 0, 0 }, { 99, 1, 1, 1 } };
        WriteFileBytes(path, ListFileImage(records, newSongs, prices, { MakeDate(11, "2001-02-03"), MakeDate(12, "2004-05-06") }));
        return path;
    }

    // The order of these members matters. The view and the router take a reference to the shell,
    // so it must be built before them and destroyed after them; the folder comes first and so is
    // removed last.
    TempWorkDir dir;
    FakeShell shell;
    CTrakdexView view { shell };
    CommandRouter router { shell };
    std::vector<ChartHeader> records;
};

TEST_F(FileCommandsTest, ScanShowsThePathThenTheTotalAndFillsInIdOrder)
{
    const std::string charts = MakeChartFolder("charts");
    shell.folderAnswers = { charts };
    EXPECT_EQ(router.Execute(cmd::FileNew), Outcome::Done);

    EXPECT_EQ(shell.folderTitles, std::vector<std::string> { "Select the fodler that JMN files are included" });
    EXPECT_EQ(shell.messages, (std::vector<std::string> { charts, "Total : 3" }));
    EXPECT_TRUE(shell.errors.empty());
    // Row 0 holds the titles, so three charts make four rows.
    ASSERT_EQ(view.Grid().GetRows(), 4);
    // File names a, b, c carry ids 7, 3, 5. Rows reading 3, 5, 7 show that the order comes from
    // the ids and not from the folder.
    EXPECT_EQ(view.Grid().GetCellText(1, 1), "3");
    EXPECT_EQ(view.Grid().GetCellText(2, 1), "5");
    EXPECT_EQ(view.Grid().GetCellText(3, 1), "7");
    EXPECT_EQ(view.Grid().GetCellText(1, 3), "three");
    EXPECT_EQ(view.Grid().GetCellText(0, 5), Cp("最新歌曲"));   // catalogue titles
    // The catalogue holds no dates after a scan, as checked below, so this text is the default
    // that a row without a date gets.
    EXPECT_EQ(view.Grid().GetCellText(2, 24), "2006-03-07");   // no dates yet
    EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat").size(), 912u);
    EXPECT_EQ(view.Catalogue().Records().size(), 3u);
    EXPECT_TRUE(view.Catalogue().RegisterDates().empty());
    EXPECT_FALSE(router.IsEnabled(cmd::ApplyEdits));   // no dates after a scan
}

TEST_F(FileCommandsTest, ScanStartsTheHeaderAfreshAndKeepsFourGroups)
{
    // Fixed text sizes keep the pixel heights below independent of the machine's fonts.
    FixedTextMetrics metrics(3, 14);
    TestAccess::Grid(view).SetTextMetrics(&metrics);
    MakeListFile(dir / "list.dat");
    shell.openAnswers = { dir / "list.dat", dir / "list.dat" };
    router.Execute(cmd::FileOpen);
    router.Execute(cmd::FileOpen);
    // The title row grows with each fill: one layout gives 30 pixels, and the second open adds 15.
    // That is what makes a fresh start visible after the scan.
    EXPECT_EQ(view.Grid().GetRowPixels(0), 45);

    shell.folderAnswers = { MakeChartFolder("charts") };
    router.Execute(cmd::FileNew);
    EXPECT_EQ(view.Grid().GetRowPixels(0), 30);   // cleared, then laid out once
    // Two opens and a scan have each filled the grid, yet the groups have not piled up.
    EXPECT_EQ(view.Grid().ColumnGroups().size(), 4u);
}

// One view serves the whole table of cases, and each case is compared with the same snapshots
// taken after the first open. A case that changed anything would therefore also show up in those
// after it.
TEST_F(FileCommandsTest, CancelsAndFailuresLeaveCatalogueAndGridAsTheyWere)
{
    MakeListFile(dir / "list.dat");
    shell.openAnswers = { dir / "list.dat" };
    router.Execute(cmd::FileOpen);
    // Drops the message of the successful open, which is no part of the cases.
    shell.messages.clear();
    const auto grid = GridTexts(view.Grid());
    const auto recordsBefore = view.Catalogue().Records();
    const auto pricesBefore = view.Catalogue().Prices();
    const auto datesBefore = view.Catalogue().RegisterDates();
    const std::string listBefore = ReadFileBytes(dir / "list.dat");
    fs::create_directories(dir / "empty");
    WriteFileBytes(dir / "empty/readme.txt", "no charts here");
    MakeChartFolder("broken");
    fs::create_directories(dir / "broken/folder.qnt");   // named like a chart, cannot be read as one
    // Another list in a folder of its own (a cancelled open must not move the saves' folder there), and
    // the grid as a CSV file.
    fs::create_directories(dir / "other");
    const std::string otherList = MakeListFile(dir / "other/Trakdex.dat");
    // Gives the import case a well-formed file, so that the cancel is what stops it and not a bad
    // line.
    ASSERT_EQ(view.ExportCsv(dir / "list.csv"), Outcome::Done);
    const char* const cancelled = "작업을 취소했습니다. 목록과 파일은 그대로입니다..";
    // Zero lets no progress report pass: the first one already answers with a cancel.
    auto cancelFirstReport = [&] { shell.cancelAfterReports = 0; };

    // The script sets the shell's answers just before the command runs. The expected messages are
    // compared in full and in order, while for errors only the count is given, since their text
    // depends on the system.
    struct Case {
        const char* what;
        std::function<void()> script;
        int command;
        std::vector<std::string> messages;
        std::size_t errors;
    };
    // The scripts capture by reference and run when their case comes up, so a folder made inside
    // one does not exist during the cases before it.
    const std::vector<Case> cases = {
        { "folder picker cancelled", [&] { shell.folderAnswers = { std::nullopt }; }, cmd::FileNew, { "폴더 열기 실패.." }, 0 },
        { "folder without charts", [&] { shell.folderAnswers = { dir / "empty" }; }, cmd::FileNew,
          { dir / "empty", "qnt 파일 로드 실패.." }, 0 },
        { "folder that does not exist", [&] { shell.folderAnswers = { dir / "nowhere" }; }, cmd::FileNew,
          { dir / "nowhere", "qnt 파일 로드 실패.." }, 0 },
        { "folder with a chart that cannot be opened", [&] { shell.folderAnswers = { dir / "broken" }; }, cmd::FileNew,
          { dir / "broken", "qnt 파일 로드 실패.." }, 0 },
        { "scan cancelled while the charts are read",
          [&] {
              // The path is shown before the reading starts, so this cancel leaves two messages
              // where a cancelled open leaves one.
              shell.folderAnswers = { MakeChartFolder("charts") };
              shell.cancelAfterReports = 0;
          },
          cmd::FileNew, { dir / "charts", cancelled }, 0 },
        { "open cancelled while the list is read",
          [&] {
              shell.openAnswers = { otherList };
              cancelFirstReport();
          },
          cmd::FileOpen, { cancelled }, 0 },
        { "compare cancelled while the other list is read",
          [&] {
              shell.openAnswers = { otherList };
              cancelFirstReport();
          },
          cmd::CompareList, { cancelled }, 0 },
        { "compare cancelled while the lists are compared",
          [&] {
              // With one report let through, the other list has been read in full and the cancel
              // falls in the comparing. Zero would only repeat the case above.
              shell.openAnswers = { otherList };
              shell.cancelAfterReports = 1;   // the reading's first report passes
          },
          cmd::CompareList, { cancelled }, 0 },
        { "check cancelled", cancelFirstReport, cmd::CheckList, { cancelled }, 0 },
        { "song pack cancelled while the charts are read",
          [&] {
              shell.chartAnswers = { { MakeChartFolder("pack") } };
              cancelFirstReport();
          },
          cmd::AddCharts, { cancelled }, 0 },
        { "CSV import cancelled while the lines are read",
          [&] {
              shell.openAnswers = { dir / "list.csv" };
              cancelFirstReport();
          },
          cmd::ImportCsv, { cancelled }, 0 },
        { "open cancelled", [&] { shell.openAnswers = { std::nullopt }; }, cmd::FileOpen, {}, 0 },
        { "price file cancelled", [&] { shell.openAnswers = { std::nullopt }; }, cmd::OpenPriceFile, {}, 0 },
        { "list file missing", [&] { shell.openAnswers = { dir / "missing.dat" }; }, cmd::FileOpen, {}, 1 },
        { "price file missing", [&] { shell.openAnswers = { dir / "missing.dat" }; }, cmd::OpenPriceFile, {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shell.messages.clear();
        shell.errors.clear();
        // Without this reset, a cancel set by one case would also stop the next one.
        shell.cancelAfterReports.reset();
        c.script();
        router.Execute(c.command);
        EXPECT_EQ(shell.messages, c.messages);
        // Must be an ASSERT: the check below reads errors[0], which does not exist if the count is
        // wrong.
        ASSERT_EQ(shell.errors.size(), c.errors);
        if (c.errors) {
            EXPECT_NE(shell.errors[0].find("missing.dat"), std::string::npos) << shell.errors[0];
        }
        EXPECT_EQ(GridTexts(view.Grid()), grid);
        EXPECT_TRUE(SameBytes(view.Catalogue().Records(), recordsBefore));
        EXPECT_TRUE(SameBytes(view.Catalogue().Prices(), pricesBefore));
        EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates(), datesBefore));
        // The open list on disk has to stay the same too, not only what is in memory.
        EXPECT_EQ(ReadFileBytes(dir / "list.dat"), listBefore);
        EXPECT_EQ(fs::current_path(), fs::path(dir.path()));
        // A cancelled check or compare must not show a partial result.
        EXPECT_TRUE(shell.lists.empty() && shell.tables.empty());
        // The check above does not end the test when it fails, so the folder is put back here to
        // keep one failing case from upsetting the rest.
        fs::current_path(dir.path());
    }
    // No scan in the table got as far as writing its list, not even the one cancelled midway.
    EXPECT_FALSE(fs::exists(dir / "Trakdex.dat"));
}

TEST_F(FileCommandsTest, ScanWhoseListCannotBeWrittenOrReadBackLeavesEverythingAsItWas)
{
    // The name differs from Trakdex.dat on purpose, so the fault below, which goes by file name,
    // cannot touch this list.
    MakeListFile(dir / "list.dat");
    shell.openAnswers = { dir / "list.dat" };
    router.Execute(cmd::FileOpen);
    const auto grid = GridTexts(view.Grid());
    const auto recordsBefore = view.Catalogue().Records();
    const auto datesBefore = view.Catalogue().RegisterDates();
    const std::string charts = MakeChartFolder("charts");

    // The scan cannot write Trakdex.dat; or it writes it and reading it back fails.
    for (FileOperation failing : { FileOperation::Write, FileOperation::Read }) {
        SCOPED_TRACE(failing == FileOperation::Write ? "write" : "read");
        shell.messages.clear();
        shell.errors.clear();
        // The hook returns the error code to raise, or 0 to let the operation through. Charts are
        // still read normally, and the fault ends with each round of the loop.
        ScopedFileFault fault([failing](FileOperation op, const std::string& path) {
            return op == failing && fs::path(path).filename() == "Trakdex.dat" ? EIO : 0;
        });
        shell.folderAnswers = { charts };
        EXPECT_EQ(router.Execute(cmd::FileNew), Outcome::FileError);
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_NE(shell.errors[0].find("Trakdex.dat"), std::string::npos);
        // The path comes first in both rounds. The total follows once the list is written, so a
        // failed read-back comes after it and gives two messages.
        EXPECT_EQ(shell.messages.size(), failing == FileOperation::Write ? 1u : 2u);   // no total when unwritten
        EXPECT_EQ(GridTexts(view.Grid()), grid);
        EXPECT_TRUE(SameBytes(view.Catalogue().Records(), recordsBefore));
        EXPECT_TRUE(SameBytes(view.Catalogue().RegisterDates(), datesBefore));
    }
}

TEST_F(FileCommandsTest, OpenUsesTheListDialogAndReportsPricesAndNewSongs)
{
    MakeListFile(dir / "list.dat");
    shell.openAnswers = { dir / "list.dat" };
    EXPECT_EQ(router.Execute(cmd::FileOpen), Outcome::Done);
    ASSERT_EQ(shell.openSpecs.size(), 1u);
    EXPECT_EQ(shell.openSpecs[0].filter, "Trakdex.dat (*.dat)|*.dat||");
    EXPECT_EQ(shell.openSpecs[0].defaultExt, "dat");
    EXPECT_EQ(shell.messages, std::vector<std::string> { "가격이 정해진 곡이 5 개, 신곡이 2 개 있습니다.." });
    ASSERT_EQ(view.Grid().GetRows(), 3);
    EXPECT_EQ(RowTexts(view.Grid(), 1)[4], "1");
    // The third price of entry { 12, 4, 5, 6 }, in the row of record 12.
    EXPECT_EQ(RowTexts(view.Grid(), 2)[9], "6");
    EXPECT_EQ(RowTexts(view.Grid(), 2)[24], "2004-05-06");
    // This list brings dates, unlike a scan, after which the same command is disabled.
    EXPECT_TRUE(router.IsEnabled(cmd::ApplyEdits));
}

TEST_F(FileCommandsTest, PriceFileNeedsRecordsButAsksForTheFileFirst)
{
    WriteFileBytes(dir / "MusicPrice.dat", ListFileImage({}, {}, { { 1, 2, 3, 4 } }, {}, false));
    shell.openAnswers = { dir / "MusicPrice.dat" };
    // The refusal comes after the dialog: one open spec is recorded although there are no records,
    // and the price chosen there is not kept.
    EXPECT_EQ(router.Execute(cmd::OpenPriceFile), Outcome::Refused);
    ASSERT_EQ(shell.openSpecs.size(), 1u);
    EXPECT_EQ(shell.openSpecs[0].filter, "MusicPrice.dat (*.dat)|*.dat||");
    EXPECT_EQ(shell.messages, std::vector<std::string> { "Trakdex.dat 파일을 먼저 열어주세요.." });
    EXPECT_TRUE(view.Catalogue().Prices().empty());
    EXPECT_EQ(view.Grid().GetRows(), 0);
}

TEST_F(FileCommandsTest, PriceFileMergesAndShowsThePriceView)
{
    MakeListFile(dir / "list.dat");
    // The price file: a new-song entry for 11 that the list's own entry hides, one for 12 that takes
    // effect, prices for 12 only, and a single date.
    WriteFileBytes(dir / "prices.dat", ListFileImage({}, { { 11, 9, 9, 9 }, { 12, 0, 4, 0 } }, { { 12, 70, 80, 90 } },
                                                     { MakeDate(500, "1999-09-09") }, false));
    shell.openAnswers = { dir / "list.dat", dir / "prices.dat" };
    router.Execute(cmd::FileOpen);
    shell.messages.clear();
    EXPECT_EQ(router.Execute(cmd::OpenPriceFile), Outcome::Done);
    EXPECT_TRUE(shell.messages.empty());
    const auto row1 = RowTexts(view.Grid(), 1), row2 = RowTexts(view.Grid(), 2);
    EXPECT_EQ(view.Grid().GetCellText(0, 4), "E");
    EXPECT_EQ(row1[2], "kiro11.qnt");
    // The 1, 0, 0 is the list's own new-song entry for 11, not the file's 9, 9, 9. The prices are
    // zero because the file's prices replace the list's: { 11, 1, 2, 3 } is gone, and the file has
    // none for 11.
    EXPECT_EQ(std::vector<std::string>(row1.begin() + 4, row1.begin() + 10), (std::vector<std::string> { "1", "0", "0", "0", "0", "0" }));
    EXPECT_EQ(std::vector<std::string>(row2.begin() + 4, row2.begin() + 10), (std::vector<std::string> { "0", "4", "0", "70", "80", "90" }));
    // Dates go by position, not by id. The file's single date is for 500, yet it lands in the
    // first row; the second row has no date left and shows the default, and the list's own dates
    // are gone.
    EXPECT_EQ(row1[24], "1999-09-09");
    EXPECT_EQ(row2[24], "2006-03-07");
}

TEST_F(FileCommandsTest, TheCurrentDirectoryFollowsTheOpenDialog)
{
    fs::create_directories(dir / "other");
    MakeListFile(dir / "other/Trakdex.dat");
    const std::string charts = MakeChartFolder("charts");
    shell.openAnswers = { dir / "other/Trakdex.dat" };
    shell.folderAnswers = { charts };
    router.Execute(cmd::FileOpen);
    // The scan writes Trakdex.dat into the current directory, which the open before it moved to
    // "other".
    router.Execute(cmd::FileNew);
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_FALSE(fs::exists(dir / "Trakdex.dat"));
    // The same size as after the scan of these three charts in the first test, so the two-record
    // list is no longer there.
    EXPECT_EQ(ReadFileBytes(dir / "other/Trakdex.dat").size(), 912u);   // the scan replaced the list there
    EXPECT_EQ(view.Grid().GetRows(), 4);
}

TEST_F(FileCommandsTest, PrintGoesToTheGridAndSizeFollowsTheView)
{
    // Stands in for the real window and records what the grid asks of it.
    struct Window : GridWindow {
        int prints = 0;
        std::vector<std::vector<int>> moves;
        void MoveWindow(int x, int y, int w, int h) override { moves.push_back({ x, y, w, h }); }
        void Invalidate() override {}
        void Print() override { ++prints; }
        TextMetrics* Metrics() override { return nullptr; }
    };
    // A borrowed pointer: the factory hands the window over to the grid, so this stays good only
    // while the grid keeps it.
    Window* window = nullptr;
    GridRect created {};
    int createdId = 0;
    std::uint32_t createdStyle = 0;
    CGridCtrl::SetWindowFactory([&](CGridCtrl&, void*, const GridRect& rect, int id, std::uint32_t style) {
        auto w = std::make_unique<Window>();
        window = w.get();
        created = rect;
        createdId = id;
        createdStyle = style;
        return w;
    });
    // Must leave no trace: the list of moves further down holds one entry, from the later resize.
    view.OnSize(100, 50);   // before the window exists: nothing to move
    view.SetClientSize(640, 480);
    view.OnInitialUpdate(nullptr);
    // The factory is shared by all grids and captures locals of this test by reference, so it has
    // to be taken out before they go away.
    CGridCtrl::SetWindowFactory({});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(createdId, 103);
    EXPECT_EQ(createdStyle, 0x50810000u);
    EXPECT_EQ(created.width(), 640);
    EXPECT_EQ(created.height(), 480);
    view.OnSize(800, 600);
    // The grid is placed at -1, -1 but gets the full new client size.
    EXPECT_EQ(window->moves, (std::vector<std::vector<int>> { { -1, -1, 800, 600 } }));
    EXPECT_EQ(router.Execute(cmd::FilePrint), Outcome::Done);   // empty grid: still the grid's print
    EXPECT_EQ(window->prints, 1);
}

} // namespace

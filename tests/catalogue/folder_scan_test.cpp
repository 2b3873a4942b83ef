/*
 * Fills a temporary folder with chart files, lets a catalogue scan it, and compares the records,
 * the list file and the shell's messages with what the folder should give. A successful scan
 * returns 1, replaces the records in unsigned id order and writes Trakdex.dat. A failed or
 * cancelled one must leave both the catalogue and that file as they were, which the tests prove by
 * planting known contents in each beforehand. The list file is named without a folder, so the
 * tests rely on the temporary directory being the current one.
 */
#include <sys/stat.h>
#include "catalogue_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A chart file: the record as its header, then note data that the scan must not read.
void WriteChart(const fs::path& path, const ChartHeader& record)
{
    // The 300 bytes of the record are followed by 64 of filler. A scan that took in any of the
    // filler would fail the byte comparisons.
    WriteFileBytes(path.string(), RecordBytes(record) + std::string(64, '\x7E'));
}

// The bytes a scan must write: the record count, the records, then two zero words. That makes 12
// bytes plus 300 for each record.
std::string ShortForm(const std::vector<ChartHeader>& records)
{
    std::string bytes = U32(static_cast<std::uint32_t>(records.size()));
    for (const ChartHeader& record : records)
        bytes += RecordBytes(record);
    return bytes + U32(0) + U32(0);
}

// Keeps the catalogue's own order, so comparing the result checks the sorting as well as the
// selection.
std::vector<std::int32_t> IdsOf(const CSongCatalogue& catalogue)
{
    std::vector<std::int32_t> ids;
    for (const ChartHeader& record : catalogue.Records())
        ids.push_back(record.songId);
    return ids;
}

// Member order matters: charts is built from dir and catalogue is given shell, so dir and shell
// have to be declared before them. The constructor body runs after all members exist and can
// already use charts.
class ScanTest : public testing::Test {
protected:
    ScanTest() { fs::create_directory(charts); }

    TempWorkDir dir;
    FakeShell shell;
    CSongCatalogue catalogue { shell };
    const fs::path charts = dir.path() / "charts";
};

} // namespace

TEST_F(ScanTest, ChartsAreListedByUnsignedSongIdWhateverTheirNames)
{
    // As a signed number this id is negative, so a signed sort would put it first. Expected last,
    // it shows that the comparison is unsigned.
    const auto high = static_cast<std::int32_t>(0x80000005u);
    // The names a to d carry the ids 7, high, 3 and 5, so a scan that kept name order would give a
    // different result.
    const ChartHeader a = MakeRecord(7, "a"), b = MakeRecord(high, "b"), c = MakeRecord(3, "c"), d = MakeRecord(5, "d");
    WriteChart(charts / "a.qnt", a);
    WriteChart(charts / "b.qnt", b);
    WriteChart(charts / "c.qnt", c);
    WriteChart(charts / "d.qnt", d);
    const SampleList sample = MakeSample();
    // the side tables are not the scan's business
    catalogue.ReplaceSideTables(sample.newSongs, catalogue.Prices(), catalogue.RegisterDates());

    EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), 1);
    EXPECT_EQ(IdsOf(catalogue), (std::vector<std::int32_t> { 3, 5, 7, high }));
    const std::vector<ChartHeader> sorted = { c, d, a, b };
    EXPECT_TRUE(SameBytes(catalogue.Records(), sorted));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), sample.newSongs));
    // The new-song marks stay in memory but are not written, as the file ends in two zero words.
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), ShortForm(sorted));
    EXPECT_EQ(shell.messages, std::vector<std::string> { "Total : 4" });

    // Reading the file back therefore empties the new-song table, and it adds no message to the
    // one from the scan.
    catalogue.ReloadList();
    EXPECT_TRUE(SameBytes(catalogue.Records(), sorted));
    EXPECT_TRUE(catalogue.NewSongs().empty());
    EXPECT_EQ(shell.messages.size(), 1u);
}

TEST_F(ScanTest, TheListFileHasTwelveBytesAndOneRecordPerChart)
{
    const std::pair<int, const char*> cases[] = { { 1, "Total : 1" }, { 3, "Total : 3" } };
    for (const auto& [count, message] : cases) {
        // The second round writes over kiro0.qnt and adds two more files to the same folder, so
        // its total is 3 and not 4. The file sizes come to 312 and 912 bytes.
        for (int i = 0; i < count; ++i)
            WriteChart(charts / ("kiro" + std::to_string(i) + ".qnt"), MakeRecord(i));
        shell.messages.clear();
        EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), 1);
        EXPECT_EQ(fs::file_size("Trakdex.dat"), 12u + 300u * count);
        EXPECT_EQ(shell.messages, std::vector<std::string> { message });
    }
}

TEST_F(ScanTest, OnlyChartFilesOfTheFolderItselfAreRead)
{
    // The extension matches in any letter case. The names after these two each miss it in another
    // way: a different ending, something after it, no dot, or a letter short.
    WriteChart(charts / "X.QNT", MakeRecord(2));
    WriteChart(charts / "y.Qnt", MakeRecord(1));
    WriteChart(charts / "notes.txt", MakeRecord(3));
    WriteChart(charts / "z.qnt.bak", MakeRecord(4));
    WriteChart(charts / "qnt", MakeRecord(5));
    WriteChart(charts / "w.qn", MakeRecord(6));
    fs::create_directory(charts / "sub");
    // A proper chart one level down, which would add id 8 if the scan went into subfolders.
    WriteChart(charts / "sub" / "inner.qnt", MakeRecord(8));

    EXPECT_EQ(catalogue.ScanChartFolder(charts.string() + "/"), 1);   // a closing slash changes nothing
    EXPECT_EQ(IdsOf(catalogue), (std::vector<std::int32_t> { 1, 2 }));
}

TEST_F(ScanTest, AShortChartIsFilledUpWithZeros)
{
    const ChartHeader record = MakeRecord(9);
    // Cut inside the record: the first 100 bytes must survive and the other 200 read as zero.
    WriteFileBytes((charts / "short.qnt").string(), RecordBytes(record).substr(0, 100));
    WriteFileBytes((charts / "empty.qnt").string(), "");

    EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), 1);
    ASSERT_EQ(catalogue.Records().size(), 2u);
    // The empty file becomes a record of zeros with song id 0, which is why it sorts ahead of id
    // 9.
    EXPECT_EQ(RecordBytes(catalogue.Records()[0]), std::string(300, '\0'));
    EXPECT_EQ(RecordBytes(catalogue.Records()[1]), RecordBytes(record).substr(0, 100) + std::string(200, '\0'));
}

TEST_F(ScanTest, TheReadingOfTheChartsReportsProgressAndCanBeCancelled)
{
    constexpr int kCharts = 1200;
    for (int i = 0; i < kCharts; ++i)
        WriteChart(charts / ("k" + std::to_string(i) + ".qnt"), MakeRecord(i));

    EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), 1);
    ASSERT_EQ(shell.works.size(), 1u);
    EXPECT_EQ(shell.works[0].units, std::uint64_t { kCharts });
    EXPECT_TRUE(shell.works[0].cancellable);
    EXPECT_TRUE(shell.works[0].ended);
    // Reported often enough to move a bar smoothly, seldom enough to cost nothing.
    EXPECT_GE(shell.works[0].reports.size(), 400u);
    // For 1200 charts, 400 to 600 reports means one for every two or three charts.
    EXPECT_LE(shell.works[0].reports.size(), 600u);
    EXPECT_TRUE(std::is_sorted(shell.works[0].reports.begin(), shell.works[0].reports.end()));

    // Planted after the successful scan above, which wrote its own Trakdex.dat and would have
    // replaced this text.
    WriteFileBytes("Trakdex.dat", "earlier list");
    Fill(catalogue, MakeSample());
    shell.messages.clear();
    shell.cancelAfterReports = 3;
    EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), CSongCatalogue::kCancelled);
    EXPECT_EQ(shell.works.back().reports.size(), 4u);   // the fourth report learnt of the cancel
    EXPECT_TRUE(shell.works.back().ended);
    EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), "earlier list");
    EXPECT_TRUE(shell.messages.empty());   // the view says it was cancelled
}

TEST_F(ScanTest, ALinkToAChartIsReadAsTheChart)
{
    WriteChart(charts / "a.qnt", MakeRecord(1));
    fs::create_directory(dir.path() / "elsewhere");
    WriteChart(dir.path() / "elsewhere" / "kept.bin", MakeRecord(2));
    // The link carries the chart extension and its target does not, so the name is judged on the
    // link and the contents come from the target.
    fs::create_symlink(dir.path() / "elsewhere" / "kept.bin", charts / "b.qnt");

    EXPECT_EQ(catalogue.ScanChartFolder(charts.string()), 1);
    EXPECT_EQ(IdsOf(catalogue), (std::vector<std::int32_t> { 1, 2 }));
}

TEST_F(ScanTest, AFailedScanLeavesTheCatalogueAndTheListFileAsTheyWere)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> prepare;
    };
    // Declared outside the table because the last row's lambda opens the descriptor and the loop
    // closes it after the scan.
    int lockFd = -1;
    const Case cases[] = {
        { "an empty folder", [](const fs::path&) {} },
        { "no chart among other files", [](const fs::path& f) { WriteFileBytes((f / "a.txt").string(), "x"); } },
        { "a folder that does not exist", [](const fs::path& f) { fs::remove(f); } },
        { "a folder named like a chart",
          [](const fs::path& f) {
              // Good charts stand beside the bad entry, so the row shows that one unreadable entry
              // fails the whole scan instead of being skipped.
              WriteChart(f / "a.qnt", MakeRecord(1));
              fs::create_directory(f / "b.qnt");
              WriteChart(f / "c.qnt", MakeRecord(2));
          } },
        { "a pipe named like a chart (must not hang)",
          [](const fs::path& f) {
              WriteChart(f / "a.qnt", MakeRecord(1));
              // Opening a pipe that has no writer would normally block, so the scan has to
              // recognise it without waiting.
              ASSERT_EQ(::mkfifo((f / "b.qnt").c_str(), 0600), 0);
          } },
        { "a link to a folder, named like a chart (only the opened file tells it is no chart)",
          [](const fs::path& f) {
              WriteChart(f / "a.qnt", MakeRecord(1));
              fs::create_directory(f / "inner");
              fs::create_directory_symlink(f / "inner", f / "b.qnt");
          } },
        { "a chart another program holds",
          [&](const fs::path& f) {
              WriteChart(f / "a.qnt", MakeRecord(1));
              WriteChart(f / "b.qnt", MakeRecord(2));
              WriteChart(f / "c.qnt", MakeRecord(3));
              // A flock lock belongs to the open file and not to the process, so this descriptor
              // shuts out the scan's own open just as another program's would.
              lockFd = ::open((f / "b.qnt").c_str(), O_RDWR | O_CLOEXEC);
              ASSERT_EQ(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir.path() / "case";
        // Rebuilt for each row, since the rows leave pipes, links and subfolders behind and one of
        // them removes the folder itself.
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.prepare(folder);
        // The list file and the catalogue are set afresh, so a row that damaged them cannot affect
        // the next one.
        WriteFileBytes("Trakdex.dat", "earlier list");
        Fill(catalogue, MakeSample());
        shell.messages.clear();

        EXPECT_EQ(catalogue.ScanChartFolder(folder.string()), 0);
        EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), "earlier list");
        EXPECT_TRUE(shell.messages.empty());
        // The lock has to last until the scan has run; closing the descriptor releases it.
        if (lockFd >= 0) {
            ::close(lockFd);
            lockFd = -1;
        }
    }
}

TEST_F(ScanTest, ALongFolderPathIsScannedWhole)
{
    fs::path folder = charts;
    // Three folder names of 120 characters and a file name of 204 pass 500 in total, while each
    // single name stays below the usual limit of 255.
    for (int i = 0; i < 3; ++i)
        folder /= std::string(120, static_cast<char>('a' + i));
    fs::create_directories(folder);
    const std::string chartName = std::string(200, 'k') + ".qnt";
    ASSERT_GT((folder / chartName).string().size(), 500u);
    WriteChart(folder / chartName, MakeRecord(42));
    // A short name in the same deep folder, with the lower id, so it must come first in the
    // result.
    WriteChart(folder / "b.qnt", MakeRecord(41));

    EXPECT_EQ(catalogue.ScanChartFolder(folder.string()), 1);
    EXPECT_EQ(IdsOf(catalogue), (std::vector<std::int32_t> { 41, 42 }));
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), ShortForm({ MakeRecord(41), MakeRecord(42) }));
}

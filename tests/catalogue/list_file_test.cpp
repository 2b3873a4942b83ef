#include "catalogue_fixture.h"
#include "fault_hook_guard.h"
#include "framework/file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ListFileTest, OpenThenSaveGivesBackEveryByte)
{
    TempWorkDir dir;
    FakeShell shell;
    const SampleList sample = MakeSample();
    WriteFileBytes("in.dat", sample.Image());

    CSongCatalogue catalogue(shell);
    EXPECT_EQ(catalogue.OpenList("in.dat"), 1);
    EXPECT_TRUE(SameBytes(catalogue.Records(), sample.records));
    EXPECT_TRUE(SameBytes(catalogue.NewSongs(), sample.newSongs));
    EXPECT_TRUE(SameBytes(catalogue.Prices(), sample.prices));
    EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), sample.dates));

    catalogue.SaveListAs("out.dat");
    EXPECT_EQ(ReadFileBytes("out.dat"), sample.Image());
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), sample.Image(false));
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat").size(), 12u + 2 * 16 + 3 * 16 + 3 * 28);

    catalogue.SaveList();
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), sample.Image());

    CSongCatalogue reloaded(shell);
    reloaded.ReloadList();
    EXPECT_EQ(Snapshot(reloaded), sample.Image());
    EXPECT_EQ(shell.messages.size(), 1u);   // OpenList's count; saves and reloads show nothing
}

TEST(ListFileTest, AnEmptyCatalogueWritesOnlyZeroCounts)
{
    TempWorkDir dir;
    FakeShell shell;
    CSongCatalogue catalogue(shell);
    catalogue.SaveList();
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), std::string(16, '\0'));
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), std::string(12, '\0'));
    EXPECT_TRUE(shell.messages.empty());
}

TEST(ListFileTest, OpenListCountsThePricedAndTheNewSongs)
{
    TempWorkDir dir;
    struct Case {
        int prices;
        int newSongs;
        std::string message;
    };
    const Case cases[] = {
        { 5, 2, "가격이 정해진 곡이 5 개, 신곡이 2 개 있습니다.." },
        { 5, 0, "가격이 정해진 곡이 5 개 있습니다.." },
        { 0, 2, "신곡이 2 개 있습니다.." },
        { 0, 0, "가격이 정해진 곡도, 신곡도 없습니다.." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<PriceEntry> prices;
        std::vector<NewSongEntry> newSongs;
        for (int i = 0; i < c.prices; ++i)
            prices.push_back({ i, 100 * i, 1, 0 });
        for (int i = 0; i < c.newSongs; ++i)
            newSongs.push_back({ i, 1, 0, 0 });
        WriteFileBytes("list.dat", ListFileImage({ MakeRecord(1) }, newSongs, prices, {}));
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        catalogue.OpenList("list.dat");
        EXPECT_EQ(shell.messages, std::vector<std::string> { c.message });
    }
}

TEST(ListFileTest, TheShortFormAndAnEmptyFileReadBackWithEmptyTables)
{
    TempWorkDir dir;
    const std::vector<ChartHeader> records = { MakeRecord(3), MakeRecord(5), MakeRecord(7) };
    std::string shortForm = U32(3);
    for (const ChartHeader& record : records)
        shortForm += RecordBytes(record);
    shortForm += U32(0) + U32(0);
    ASSERT_EQ(shortForm.size(), 912u);

    const std::pair<std::string, std::size_t> files[] = {
        { shortForm, 3 },
        { shortForm.substr(0, 904), 3 },   // ends right after the records
        { "", 0 },
    };
    for (const auto& [bytes, recordCount] : files) {
        SCOPED_TRACE(bytes.size());
        WriteFileBytes("list.dat", bytes);
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        Fill(catalogue, MakeSample());
        catalogue.OpenList("list.dat");
        EXPECT_TRUE(SameBytes(catalogue.Records(), std::vector<ChartHeader>(records.begin(), records.begin() + recordCount)));
        EXPECT_TRUE(catalogue.NewSongs().empty());
        EXPECT_TRUE(catalogue.Prices().empty());
        EXPECT_TRUE(catalogue.RegisterDates().empty());
        EXPECT_EQ(shell.messages, std::vector<std::string> { "가격이 정해진 곡도, 신곡도 없습니다.." });   // not damaged

        catalogue.SaveListAs("full.dat");
        EXPECT_EQ(ReadFileBytes("full.dat"),
                  recordCount ? shortForm + U32(0) : std::string(16, '\0'));   // the date count added
    }
}

TEST(ListFileTest, AFileThatCannotBeOpenedLeavesTheCatalogueAsItWas)
{
    TempWorkDir dir;
    fs::create_directory("folder.dat");
    WriteFileBytes("held.dat", MakeSample().Image());
    CFile holder("held.dat", CFile::Mode::Read);

    const std::pair<std::string, FileError::Cause> cases[] = {
        { "missing.dat", FileError::Cause::NotFound },
        { "folder.dat", FileError::Cause::IsDirectory },
        { "held.dat", FileError::Cause::SharingViolation },
    };
    for (const auto& [path, cause] : cases) {
        SCOPED_TRACE(path);
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        Fill(catalogue, MakeSample());
        SongListImage shorter = catalogue.TakeSnapshot();
        shorter.records.pop_back();   // differs from the held file
        catalogue.ReplaceAll(std::move(shorter));
        const std::string before = Snapshot(catalogue);
        try {
            catalogue.OpenList(path);
            ADD_FAILURE() << "opened";
        } catch (const FileError& error) {
            EXPECT_EQ(error.cause(), cause);
            EXPECT_EQ(error.path(), path);
        }
        EXPECT_EQ(Snapshot(catalogue), before);
        EXPECT_TRUE(shell.messages.empty());
    }

    // The same for the reload of "Trakdex.dat", missing and then failing as it is read.
    FakeShell shell;
    CSongCatalogue catalogue(shell);
    Fill(catalogue, MakeSample());
    EXPECT_THROW(catalogue.ReloadList(), FileError);
    EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
    WriteFileBytes("Trakdex.dat", ListFileImage({ MakeRecord(1) }, {}, {}, {}));
    FaultHookGuard guard([](FileOperation op, const std::string&) { return op == FileOperation::Read ? EIO : 0; });
    EXPECT_THROW(catalogue.ReloadList(), FileError);
    EXPECT_THROW(catalogue.OpenList("Trakdex.dat"), FileError);
    EXPECT_THROW(catalogue.LoadPriceFile("Trakdex.dat"), FileError);
    EXPECT_EQ(Snapshot(catalogue), MakeSample().Image());
    EXPECT_TRUE(shell.messages.empty());
}

// A file cut at `length` keeps every whole record and entry before the cut and says so once.
TEST(ListFileTest, ADamagedFileKeepsItsWholeEntriesAndIsReportedOnce)
{
    TempWorkDir dir;
    const SampleList sample = MakeSample();
    const std::string image = sample.Image();
    const std::size_t newSongsAt = 4 + 3 * 300 + 4;
    const std::size_t pricesAt = newSongsAt + 2 * 16 + 4;
    const std::size_t datesAt = pricesAt + 3 * 16 + 4;
    struct Case {
        std::size_t length;
        std::size_t records, newSongs, prices, dates;
    };
    const Case cases[] = {
        { 2, 0, 0, 0, 0 },                           // inside the record count
        { 4, 0, 0, 0, 0 },                           // the count, then no record at all
        { 4 + 300 + 150, 1, 0, 0, 0 },               // inside the second record
        { 4 + 900 + 2, 3, 0, 0, 0 },                 // inside the new-song count
        { newSongsAt, 3, 0, 0, 0 },                  // the new-song count, no entry
        { newSongsAt + 16 + 8, 3, 1, 0, 0 },         // inside the second new-song entry
        { pricesAt - 1, 3, 2, 0, 0 },                // inside the price count
        { pricesAt + 2 * 16 + 15, 3, 2, 2, 0 },      // inside the third price entry
        { datesAt + 28 + 27, 3, 2, 3, 1 },           // inside the second date
        { image.size() - 1, 3, 2, 3, 2 },            // one byte short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        WriteFileBytes("cut.dat", image.substr(0, c.length));
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        catalogue.OpenList("cut.dat");
        EXPECT_TRUE(SameBytes(catalogue.Records(), std::vector<ChartHeader>(sample.records.begin(), sample.records.begin() + c.records)));
        EXPECT_TRUE(SameBytes(catalogue.NewSongs(), std::vector<NewSongEntry>(sample.newSongs.begin(), sample.newSongs.begin() + c.newSongs)));
        EXPECT_TRUE(SameBytes(catalogue.Prices(), std::vector<PriceEntry>(sample.prices.begin(), sample.prices.begin() + c.prices)));
        EXPECT_TRUE(SameBytes(catalogue.RegisterDates(), std::vector<RegisterDateEntry>(sample.dates.begin(), sample.dates.begin() + c.dates)));
        ASSERT_EQ(shell.messages.size(), 2u);   // the damage, then the usual count
        const std::string& damage = shell.messages[0];
        EXPECT_NE(damage.find("cut.dat"), std::string::npos) << damage;
        EXPECT_NE(damage.find("곡 " + std::to_string(c.records) + " 개"), std::string::npos) << damage;
        EXPECT_TRUE(damage.ends_with("..")) << damage;
    }
}

TEST(ListFileTest, ACountBeyondTheFileAllocatesOnlyWhatIsThere)
{
    TempWorkDir dir;
    FakeShell shell;
    const std::vector<ChartHeader> records = { MakeRecord(1), MakeRecord(2) };
    // Every count claims four billion entries: honouring one would need more than a terabyte.
    WriteFileBytes("Trakdex.dat", U32(0xFFFFFFFFu) + RecordBytes(records[0]) + RecordBytes(records[1]) + "\x01\x02");
    CSongCatalogue catalogue(shell);
    catalogue.ReloadList();
    EXPECT_TRUE(SameBytes(catalogue.Records(), records));
    EXPECT_TRUE(catalogue.NewSongs().empty());
    ASSERT_EQ(shell.messages.size(), 1u);   // the reload shows the damage only
    EXPECT_NE(shell.messages[0].find("Trakdex.dat"), std::string::npos);

    WriteFileBytes("prices.dat", U32(1) + std::string(16, '\x11') + U32(0xFFFFFFFFu) + std::string(40, '\x22'));
    catalogue.LoadPriceFile("prices.dat");
    EXPECT_EQ(catalogue.NewSongs().size(), 1u);
    EXPECT_EQ(catalogue.Prices().size(), 2u);
    EXPECT_EQ(catalogue.RegisterDates().size(), 0u);
    EXPECT_EQ(shell.messages.size(), 2u);
}

TEST(ListFileTest, TheDamageMessageNamesAFileOfAnyPathLength)
{
    TempWorkDir dir;
    fs::path folder = dir.path();
    for (int i = 0; i < 5; ++i)
        folder /= std::string(200, static_cast<char>('a' + i));
    fs::create_directories(folder);
    const std::string path = (folder / "Trakdex.dat").string();
    ASSERT_GT(path.size(), 1000u);
    WriteFileBytes(path, MakeSample().Image().substr(0, 500));

    FakeShell shell;
    CSongCatalogue catalogue(shell);
    catalogue.OpenList(path);
    EXPECT_EQ(catalogue.Records().size(), 1u);
    ASSERT_EQ(shell.messages.size(), 2u);
    EXPECT_NE(shell.messages[0].find(path), std::string::npos);
    EXPECT_TRUE(shell.messages[0].ends_with("..")) << shell.messages[0];
}

namespace {
// The process's peak resident memory in kB since the last ResetPeakMemory(), or -1 where the system
// does not tell.
long PeakMemoryKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
} // namespace

// A list file is read only as far as its counts need: memory follows the counts, and the counts follow
// the bytes that are really there. A file of a gigabyte whose counts announce a few entries costs what
// those entries cost.
TEST(ListFileTest, AFileIsReadOnlyAsFarAsItsCountsReach)
{
    TempWorkDir dir;
    const SampleList sample = MakeSample();
    const std::uint64_t huge = 1ull << 30;
    struct Case {
        const char* what;
        std::string head;          // the bytes at the start of the file; zeros follow up to `huge`
        std::size_t records;       // what the catalogue then holds
        std::size_t newSongs;
    };
    const Case cases[] = {
        { "a list followed by a gigabyte of zeros", sample.Image(), 3, 2 },
        { "a gigabyte of zeros: every count is 0", "", 0, 0 },
        { "one record announced, then zeros", U32(1), 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("huge.dat", c.head);
        ASSERT_EQ(::truncate("huge.dat", static_cast<off_t>(huge)), 0);   // sparse: no disk space taken
        if (!ResetPeakMemory() || PeakMemoryKb() < 0)
            GTEST_SKIP() << "the peak memory of the process cannot be measured here";
        const long before = PeakMemoryKb();
        FakeShell shell;
        CSongCatalogue catalogue(shell);
        catalogue.OpenList("huge.dat");
        const long grown = PeakMemoryKb() - before;
        EXPECT_EQ(catalogue.Records().size(), c.records);
        EXPECT_EQ(catalogue.NewSongs().size(), c.newSongs);
        EXPECT_LT(grown, 64 * 1024) << "kB more at the peak";
        // The zeros after the last table make the file damaged: the report, then the counts.
        EXPECT_TRUE(catalogue.IsDamaged());
        ASSERT_EQ(shell.messages.size(), 2u);
        fs::remove("huge.dat");
    }
}

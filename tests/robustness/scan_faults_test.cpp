// A chart folder that changes under the scan: a chart locked by another process, a chart that vanished
// (its name still listed, the file gone), a list file that cannot be written. The scan ends with its
// message, the earlier "Trakdex.dat" and the list on screen stay, and a later scan works.
#include "robustness_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ScanFaultTest : public EditorTest {
protected:
    void SetUp() override
    {
        charts = dir / "charts";
        std::filesystem::create_directory(charts);
        for (int id : { 5, 3, 9 })
            WriteFileBytes(charts + "/kiro" + std::to_string(id) + ".qnt", RecordBytes(MakeRecord(id, "Chart")) + "notes");
        const SmallList list;
        WriteFileBytes("Trakdex.dat", list.ListImage());
        ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
        earlierList = ReadFileBytes("Trakdex.dat");
        earlierCatalogue = CatalogueBytes();
        earlierGrid = GridTexts(view.Grid());
        shell.messages.clear();
    }

    Outcome Scan()
    {
        shell.folderAnswers.push_back(charts);
        return router.Execute(cmd::FileNew);
    }

    // The scan failed with its own message and changed nothing.
    void ExpectFailedScan()
    {
        EXPECT_EQ(shell.messages, (std::vector<std::string> { charts, "qnt 파일 로드 실패.." }));
        EXPECT_TRUE(shell.errors.empty());
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), earlierList);
        EXPECT_EQ(CatalogueBytes(), earlierCatalogue);
        EXPECT_EQ(GridTexts(view.Grid()), earlierGrid);
        shell.messages.clear();
    }

    // A later scan, once the folder is sound again, builds the list.
    void ExpectScanWorks(int charts)
    {
        EXPECT_EQ(Scan(), Outcome::Done);
        ASSERT_EQ(shell.messages.size(), 2u);
        EXPECT_EQ(shell.messages[1], "Total : " + std::to_string(charts));
        EXPECT_EQ(view.Catalogue().Records().size(), static_cast<std::size_t>(charts));
        EXPECT_EQ(view.Grid().GetRows(), charts + 1);
    }

    std::string charts;
    std::string earlierList, earlierCatalogue;
    std::vector<std::vector<std::string>> earlierGrid;
};

TEST_F(ScanFaultTest, AChartLockedByAnotherProcessEndsTheScan)
{
    const std::string chart = charts + "/kiro3.qnt";
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program that has the chart open without sharing.
        int fd = ::open(chart.c_str(), O_RDWR);
        char byte = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        ::_exit(0);
    }
    char locked = 0;
    ASSERT_EQ(::read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');

    EXPECT_EQ(Scan(), Outcome::Failed);
    ExpectFailedScan();

    char byte = 'x';
    ASSERT_EQ(::write(release[1], &byte, 1), 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : { ready[0], ready[1], release[0], release[1] })
        ::close(fd);
    ExpectScanWorks(3);
}

TEST_F(ScanFaultTest, AChartThatVanishedEndsTheScan)
{
    // The directory still lists the name; the file behind it is gone.
    ASSERT_EQ(::symlink((charts + "/gone.bin").c_str(), (charts + "/kiro4.qnt").c_str()), 0);
    EXPECT_EQ(Scan(), Outcome::Failed);
    ExpectFailedScan();
    std::filesystem::remove(charts + "/kiro4.qnt");
    ExpectScanWorks(3);
}

TEST_F(ScanFaultTest, AListFileThatCannotBeWrittenKeepsTheEarlierOne)
{
    for (FileOperation stage : { FileOperation::Open, FileOperation::Write, FileOperation::Flush, FileOperation::Rename }) {
        SCOPED_TRACE(static_cast<int>(stage));
        {
            FaultHookGuard guard([stage](FileOperation op, const std::string& path) {
                return op == stage && NamesFile(path, "Trakdex.dat") ? EIO : 0;
            });
            EXPECT_EQ(Scan(), Outcome::FileError);
        }
        EXPECT_EQ(shell.messages, std::vector<std::string> { charts });   // no "Total : 3"
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), earlierList);
        EXPECT_EQ(CatalogueBytes(), earlierCatalogue);
        EXPECT_EQ(GridTexts(view.Grid()), earlierGrid);
        EXPECT_EQ(Entries(), (std::vector<std::string> { "Trakdex.dat", "charts" }));
        shell.messages.clear();
        shell.errors.clear();
    }
    ExpectScanWorks(3);
}

} // namespace

// A save that fails at any stage leaves the file being written as it was and no temporary file behind,
// and reports the failure once; the list stays in the grid, so the next save writes it whole.
#include "robustness_fixture.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

struct SaveStage {
    const char* name;
    FileOperation op;
    const char* file;
    int error;
};

const SaveStage kStages[] = {
    { "list open", FileOperation::Open, "Trakdex.dat", EACCES },
    { "list write", FileOperation::Write, "Trakdex.dat", ENOSPC },
    { "list flush", FileOperation::Flush, "Trakdex.dat", EIO },
    { "list rename", FileOperation::Rename, "Trakdex.dat", EIO },
    { "price open", FileOperation::Open, "MusicPrice.dat", EACCES },
    { "price write", FileOperation::Write, "MusicPrice.dat", ENOSPC },
    { "price flush", FileOperation::Flush, "MusicPrice.dat", EIO },
    { "price rename", FileOperation::Rename, "MusicPrice.dat", EIO },
};

class SaveFaultTest : public EditorTest, public ::testing::WithParamInterface<SaveStage> {};

TEST_P(SaveFaultTest, AFailedStageKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const SaveStage stage = GetParam();
    const SmallList list;
    const std::string oldList = list.ListImage();
    const std::string oldPrices = "old price file";
    WriteFileBytes("Trakdex.dat", oldList);
    WriteFileBytes("MusicPrice.dat", oldPrices);
    ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
    const int row = RowOfId(view.Grid(), 3);
    Type(view, row, 7, "750");   // a new price: the new files differ from the old ones

    int faults = 0;
    FaultHookGuard guard([&](FileOperation op, const std::string& path) {
        if (op == stage.op && NamesFile(path, stage.file)) {
            ++faults;
            return stage.error;
        }
        return 0;
    });
    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::FileError);
    guard.Set({});

    EXPECT_EQ(faults, 1);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find(stage.file), std::string::npos) << shell.errors[0];
    EXPECT_EQ(Entries(), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), oldPrices);
    if (std::string(stage.file) == "Trakdex.dat") {
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), oldList);   // and the price file was not started
    } else {
        // The list file is written first and is complete by the time the price file fails.
        EXPECT_EQ(ReadFileBytes("Trakdex.dat"), view.Catalogue().ListFileBytes());
        EXPECT_NE(ReadFileBytes("Trakdex.dat"), oldList);
    }

    // Nothing was lost: the grid still holds the edit, and the next save writes both files whole.
    EXPECT_EQ(view.Grid().GetCellText(row, 7), "750");
    EXPECT_EQ(router.Execute(cmd::FileSave), Outcome::Done);
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), view.Catalogue().ListFileBytes());
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), view.Catalogue().PriceFileBytes());
    EXPECT_EQ(Entries(), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));
}

INSTANTIATE_TEST_SUITE_P(EveryStage, SaveFaultTest, ::testing::ValuesIn(kStages),
                         [](const ::testing::TestParamInfo<SaveStage>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A real disk that fills up in the middle of the list file: the file-size limit lets the first part of
// the write through and refuses the rest, as a full disk does.
TEST_F(EditorTest, ADiskThatFillsUpInTheMiddleOfASaveKeepsBothOldFiles)
{
    std::vector<ChartHeader> records;
    for (int i = 0; i < 40; ++i)
        records.push_back(MakeRecord(i + 1, "Song " + std::to_string(i)));
    const std::string bigList = ListFileImage(records, {}, {}, {});
    ASSERT_GT(bigList.size(), 8000u);
    WriteFileBytes("Trakdex.dat", bigList);
    WriteFileBytes("MusicPrice.dat", "old price file");
    ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 4096;   // less than the new list file
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Outcome result = router.Execute(cmd::FileSave);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, Outcome::FileError);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(ReadFileBytes("Trakdex.dat"), bigList);
    EXPECT_EQ(ReadFileBytes("MusicPrice.dat"), "old price file");
    EXPECT_EQ(Entries(), (std::vector<std::string> { "MusicPrice.dat", "Trakdex.dat" }));
}

// Save As fails the same way: the chosen file keeps what it had, the current folder's price file too.
TEST_F(EditorTest, AFailedSaveAsKeepsTheChosenFile)
{
    const SmallList list;
    WriteFileBytes("Trakdex.dat", list.ListImage());
    WriteFileBytes("Other.dat", "other list");
    ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
    FaultHookGuard guard([](FileOperation op, const std::string& path) {
        return op == FileOperation::Write && NamesFile(path, "Other.dat") ? ENOSPC : 0;
    });
    shell.saveAnswers.push_back(dir / "Other.dat");
    EXPECT_EQ(router.Execute(cmd::FileSaveAs), Outcome::FileError);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(ReadFileBytes("Other.dat"), "other list");
    EXPECT_EQ(Entries(), (std::vector<std::string> { "Other.dat", "Trakdex.dat" }));
}

} // namespace

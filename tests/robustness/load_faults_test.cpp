// A load that fails (the file cannot be opened, or a read fails part way) changes nothing the user sees or
// would save: the catalogue and the grid stay as they were, and the failure is reported once.
#include "robustness_fixture.h"

#include <cerrno>

namespace {

struct LoadFault {
    const char* name;
    FileOperation op;
    int error;
};

class LoadFaultTest : public EditorTest, public ::testing::WithParamInterface<LoadFault> {
protected:
    // A list on screen with an edit not yet saved.
    void ShowList()
    {
        const SmallList list;
        WriteFileBytes("Trakdex.dat", list.ListImage());
        WriteFileBytes("Other.dat", ListFileImage({ MakeRecord(50, "Fifty") }, {}, { { 50, 1, 1, 1 } }, {}));
        WriteFileBytes("MusicPrice.dat", list.PriceImage());
        ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
        Type(view, 1, 3, "typed, not applied");
        shell.messages.clear();
    }

    // Runs a command with the fault on `file` and checks that nothing changed.
    void ExpectNothingChanges(int command, const std::string& file)
    {
        const std::string catalogue = CatalogueBytes();
        const auto grid = GridTexts(view.Grid());
        const LoadFault fault = GetParam();
        int faults = 0;
        FaultHookGuard guard([&](FileOperation op, const std::string& path) {
            if (op == fault.op && NamesFile(path, file)) {
                ++faults;
                return fault.error;
            }
            return 0;
        });
        shell.openAnswers.push_back(dir / file);
        EXPECT_EQ(router.Execute(command), Outcome::FileError);
        guard.Set({});
        EXPECT_EQ(faults, 1);
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_NE(shell.errors[0].find(file), std::string::npos) << shell.errors[0];
        EXPECT_TRUE(shell.messages.empty());
        EXPECT_EQ(CatalogueBytes(), catalogue);
        EXPECT_EQ(GridTexts(view.Grid()), grid);
    }
};

const LoadFault kFaults[] = {
    { "open_denied", FileOperation::Open, EACCES },
    { "open_locked", FileOperation::Open, EWOULDBLOCK },
    { "read_fails", FileOperation::Read, EIO },
};

TEST_P(LoadFaultTest, OpeningAnotherListKeepsTheListOnScreen)
{
    ShowList();
    ExpectNothingChanges(cmd::FileOpen, "Other.dat");
}

TEST_P(LoadFaultTest, MergingAPriceFileKeepsTheListOnScreen)
{
    ShowList();
    ExpectNothingChanges(cmd::OpenPriceFile, "MusicPrice.dat");
}

INSTANTIATE_TEST_SUITE_P(EveryFault, LoadFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<LoadFault>& info) { return std::string(info.param.name); });

} // namespace

// Export as text: "MUSICINFO.txt" byte for byte, and a file that cannot be written.
#include "commands_fixture.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using ExportTest = CommandsTest;

std::string Exported(const TempWorkDir& dir)
{
    return ReadFileBytes(dir / "MUSICINFO.txt");
}

TEST_F(ExportTest, OneLinePerRecordExactly)
{
    // MakeRecord supplies a valid header first; overwriting only the title leaves the other fields
    // intact, so the 64 Zs in the last expected line must stop at the field's end.
    ChartHeader full = MakeRecord(3);
    std::memset(full.title, 'Z', sizeof full.title);   // no NUL: the field's 64 bytes, nothing beyond
    ShowCatalogue(view, { MakeRecord(7, "Alpha"), MakeRecord(12, "Beta"), MakeRecord(-1, ""), MakeRecord(INT32_MIN, Cp("노래 1")), full });
    ASSERT_EQ(router.Execute(cmd::ExportText), Outcome::Done);
    const std::string expected = "MusicID : 7\tTitle : Alpha\t\r\n"
                                 "MusicID : 12\tTitle : Beta\t\r\n"
                                 "MusicID : -1\tTitle : \t\r\n"
                                 "MusicID : -2147483648\tTitle : " + Cp("노래 1") + "\t\r\n"
                                 "MusicID : 3\tTitle : " + std::string(64, 'Z') + "\t\r\n";
    EXPECT_EQ(Exported(dir), expected);
    EXPECT_TRUE(shell.messages.empty());

    // Again: one copy, not two.
    ASSERT_EQ(router.Execute(cmd::ExportText), Outcome::Done);
    EXPECT_EQ(Exported(dir), expected);
}

TEST_F(ExportTest, ReadsTheRecordsNotTheGrid)
{
    ShowCatalogue(view, { MakeRecord(7, "Alpha") });
    // Column 3 is the title cell. Typing changes the grid alone and nothing applies or saves it
    // before the export, so the record still holds "Alpha".
    Type(view, 1, 3, "Changed");
    router.Execute(cmd::ExportText);
    EXPECT_EQ(Exported(dir), "MusicID : 7\tTitle : Alpha\t\r\n");
}

TEST_F(ExportTest, DisabledWithoutRecords)
{
    // The grid is filled but the catalogue holds no records, so the command is off, and executing
    // it anyway is refused before any file is created.
    view.FillCatalogueGrid();
    EXPECT_FALSE(router.IsEnabled(cmd::ExportText));
    EXPECT_EQ(router.Execute(cmd::ExportText), Outcome::Refused);
    EXPECT_FALSE(fs::exists(dir / "MUSICINFO.txt"));
}

TEST_F(ExportTest, FileThatCannotBeWrittenIsReportedAndKeepsItsContent)
{
    ShowCatalogue(view, { MakeRecord(7, "Alpha") });
    WriteFileBytes(dir / "MUSICINFO.txt", "old export\r\n");
    int fd = ::open((dir / "MUSICINFO.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // flock locks belong to the open file description, so this one conflicts with a lock taken
    // through another open even in the same process. LOCK_NB makes the test fail at once instead
    // of hanging. The old content must survive, so the export may not truncate before it has the
    // file.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(router.Execute(cmd::ExportText), Outcome::FileError);
    ::close(fd);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("MUSICINFO.txt"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(Exported(dir), "old export\r\n");

    // A write that fails half-way leaves no partial file behind either.
    fs::remove(dir / "MUSICINFO.txt");
    shell.errors.clear();
    {
        // Only writes to this one name fail, with ENOSPC; 0 lets other operations through. The
        // inner block ends the fault before the checks below.
        ScopedFileFault fault([](FileOperation op, const std::string& path) {
            return op == FileOperation::Write && path == "MUSICINFO.txt" ? ENOSPC : 0;
        });
        EXPECT_EQ(router.Execute(cmd::ExportText), Outcome::FileError);
    }
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("MUSICINFO.txt"), std::string::npos) << shell.errors[0];
    // An empty folder rules out a leftover under any name, a temporary one included.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(catalogue.Records().size(), 1u);
}

} // namespace

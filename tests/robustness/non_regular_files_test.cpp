// Files that are not regular files, in each role the editor gives a file: list, price file, save target,
// chart. None hangs the editor (a guard fails the test instead of blocking the run), none is changed,
// and each is reported as the file error it is; a dangling link as the save target is the one that works:
// the file it points to is created.
#include "robustness_fixture.h"

#include <sys/stat.h>

namespace {

enum class Role { List, PriceFile, SaveTarget, Chart };

const char* RoleName(Role role)
{
    switch (role) {
    case Role::List: return "list";
    case Role::PriceFile: return "price file";
    case Role::SaveTarget: return "save target";
    case Role::Chart: return "chart";
    }
    return "?";
}

// What the command ends in; a file error names its cause in the message.
struct Expectation {
    Outcome result;
    const char* message;   // the error message's cause, or the message shown (a chart)
};

Expectation Expected(Role role, SpecialFile kind)
{
    const Expectation notRegular { Outcome::FileError, "일반 파일이 아닙니다" };
    const Expectation folder { Outcome::FileError, "파일이 아니라 폴더입니다" };
    if (role == Role::Chart)
        return { Outcome::Failed, "qnt 파일 로드 실패.." };
    if (kind == SpecialFile::DanglingLink)
        return role == Role::SaveTarget ? Expectation { Outcome::Done, "" }
                                        : Expectation { Outcome::FileError, "파일을 찾을 수 없습니다" };
    return kind == SpecialFile::Folder ? folder : notRegular;
}

TEST_F(EditorTest, FilesThatAreNotRegularFilesAreRefusedInEveryRole)
{
    const SmallList list;
    WriteFileBytes("Trakdex.dat", list.ListImage());
    ASSERT_EQ(Open(dir / "Trakdex.dat"), Outcome::Done);
    for (Role role : { Role::List, Role::PriceFile, Role::SaveTarget, Role::Chart }) {
        for (SpecialFile kind : { SpecialFile::Fifo, SpecialFile::DeviceLink, SpecialFile::DanglingLink, SpecialFile::Folder }) {
            const std::string what = std::string(SpecialFileName(kind)) + " as the " + RoleName(role);
            SCOPED_TRACE(what);
            const std::filesystem::path folder = dir.path() / "case";
            std::filesystem::remove_all(folder);
            std::filesystem::create_directory(folder);
            const std::string path = (folder / (role == Role::Chart ? "b.qnt" : "special.dat")).string();
            if (!MakeSpecialFile(kind, path)) {
                ASSERT_EQ(kind, SpecialFile::DeviceLink);
                continue;   // no device this test may safely use here
            }
            if (role == Role::Chart)
                WriteFileBytes((folder / "a.qnt").string(), RecordBytes(MakeRecord(1)));
            struct stat before {};
            const bool existed = ::stat(path.c_str(), &before) == 0;
            WriteFileBytes(dir / "Trakdex.dat", list.ListImage());
            std::filesystem::current_path(dir.path());
            shell.messages.clear();
            shell.errors.clear();
            const std::string catalogue = CatalogueBytes();

            Outcome result;
            {
                HangGuard guard(what);
                switch (role) {
                case Role::List: result = Open(path); break;
                case Role::PriceFile:
                    shell.openAnswers.push_back(path);
                    result = router.Execute(cmd::OpenPriceFile);
                    break;
                case Role::SaveTarget:
                    shell.saveAnswers.push_back(path);
                    result = router.Execute(cmd::FileSaveAs);
                    break;
                case Role::Chart:
                    shell.folderAnswers.push_back(folder.string());
                    result = router.Execute(cmd::FileNew);
                    break;
                }
            }
            const Expectation expected = Expected(role, kind);
            EXPECT_EQ(result, expected.result);
            if (expected.result == Outcome::FileError) {
                ASSERT_EQ(shell.errors.size(), 1u);
                EXPECT_NE(shell.errors[0].find(expected.message), std::string::npos) << shell.errors[0];
                EXPECT_NE(shell.errors[0].find(path), std::string::npos) << shell.errors[0];
            } else {
                EXPECT_TRUE(shell.errors.empty());
                if (*expected.message) {
                    EXPECT_EQ(shell.messages.back(), expected.message);
                }
            }
            if (role != Role::SaveTarget) {   // a save rebuilds the side tables from the grid first
                EXPECT_EQ(CatalogueBytes(), catalogue);
            }
            EXPECT_EQ(ReadFileBytes(dir / "Trakdex.dat"), list.ListImage());   // a failed scan wrote nothing

            // The special file is what it was; a dangling link as the save target now leads to the list.
            struct stat after {};
            EXPECT_EQ(::stat(path.c_str(), &after) == 0, existed || role == Role::SaveTarget);
            if (existed) {
                EXPECT_EQ(after.st_mode, before.st_mode);
                EXPECT_EQ(after.st_ino, before.st_ino);
            }
            if (kind == SpecialFile::DanglingLink && role == Role::SaveTarget) {
                EXPECT_TRUE(std::filesystem::is_symlink(path));
                EXPECT_EQ(ReadFileBytes(path + ".target"), CatalogueBytes());
            }
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                EXPECT_FALSE(entry.path().filename().string().starts_with(".trakdex-save-")) << entry.path();
        }
    }
}

} // namespace

#include "fault_hook_guard.h"
#include "framework/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every byte value, NULs included, so that nothing is taken for text.
std::string AllByteValues()
{
    std::string bytes;
    for (int i = 0; i < 512; ++i)
        bytes.push_back(static_cast<char>(i * 7 & 0xFF));
    return bytes;
}

std::vector<std::string> EntriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs action and returns the FileError it raised; fails the test when it raised none.
FileError ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error;
    }
    ADD_FAILURE() << "no FileError raised";
    return FileError(FileError::Cause::Generic, "");
}

// A descriptor of our own on a file, locked as another program would lock it.
class ForeignLock {
public:
    ForeignLock(const std::string& path, int how) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, how | LOCK_NB), 0);
    }
    ~ForeignLock() { ::close(m_fd); }

private:
    int m_fd;
};

// Runs check as an ordinary user (nobody) so that file permissions apply even when the tests run as
// root; returns check's result, or -1 when the child could not become that user.
int RunUnprivileged(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(255);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CFileTest, CreateWriteCreatesOrTruncates)
{
    TempWorkDir dir;
    WriteFileBytes("a.dat", "an older and longer content");
    {
        CFile file("a.dat", CFile::Mode::CreateWrite);
        file.Write("new", 3);
        file.Flush();
    }
    EXPECT_EQ(ReadFileBytes("a.dat"), "new");

    { CFile file("fresh.dat", CFile::Mode::CreateWrite); }
    EXPECT_TRUE(fs::exists("fresh.dat"));
    EXPECT_EQ(fs::file_size("fresh.dat"), 0u);
}

TEST(CFileTest, ReadDeliversWhatIsThereAndNothingAtTheEnd)
{
    TempWorkDir dir;
    const std::string bytes = AllByteValues();
    WriteFileBytes("a.dat", bytes);

    CFile file("a.dat", CFile::Mode::Read);
    EXPECT_EQ(file.Length(), bytes.size());
    std::string head(100, '\0');
    ASSERT_EQ(file.Read(head.data(), head.size()), 100u);
    EXPECT_EQ(head, bytes.substr(0, 100));
    std::string rest(1000, '?');
    ASSERT_EQ(file.Read(rest.data(), rest.size()), bytes.size() - 100);
    EXPECT_EQ(rest.substr(0, bytes.size() - 100), bytes.substr(100));
    char more = 'x';
    EXPECT_EQ(file.Read(&more, 1), 0u);   // at the end: nothing, and no error
    EXPECT_EQ(more, 'x');
}

TEST(CFileTest, OpenFailuresNameTheirCauseAndPath)
{
    TempWorkDir dir;
    fs::create_directory("folder");
    WriteFileBytes("plain.dat", "x");
    struct Case {
        std::string path;
        CFile::Mode mode;
        FileError::Cause cause;
    };
    const Case cases[] = {
        { "missing.dat", CFile::Mode::Read, FileError::Cause::NotFound },
        { "nofolder/a.dat", CFile::Mode::CreateWrite, FileError::Cause::NotFound },
        { "folder", CFile::Mode::Read, FileError::Cause::IsDirectory },
        { "folder", CFile::Mode::CreateWrite, FileError::Cause::IsDirectory },
        { "plain.dat/a.dat", CFile::Mode::CreateWrite, FileError::Cause::BadPath },
        { "", CFile::Mode::Read, FileError::Cause::BadPath },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileError error = ErrorOf([&] { CFile file(c.path, c.mode); });
        EXPECT_EQ(error.cause(), c.cause);
        EXPECT_EQ(error.path(), c.path);
        EXPECT_NE(error.Message().find(c.path), std::string::npos);
        EXPECT_TRUE(error.Message().ends_with(".."));
    }
    EXPECT_FALSE(fs::exists("nofolder"));
}

TEST(CFileTest, AFileOpenElsewhereIsRefusedAndKeepsItsContent)
{
    TempWorkDir dir;
    {
        CFile holder("list.dat", CFile::Mode::CreateWrite);
        holder.Write("keep", 4);
        for (CFile::Mode mode : { CFile::Mode::Read, CFile::Mode::CreateWrite }) {
            FileError error = ErrorOf([&] { CFile second("list.dat", mode); });
            EXPECT_EQ(error.cause(), FileError::Cause::SharingViolation);
        }
        EXPECT_THROW(ReadWholeFile("list.dat"), FileError);
    }
    EXPECT_EQ(ReadWholeFile("list.dat"), "keep");   // the refused writer truncated nothing

    {
        // Another program that only reads, but with a lock of its own, keeps us out as well.
        ForeignLock reader("list.dat", LOCK_SH);
        EXPECT_EQ(ErrorOf([] { CFile file("list.dat", CFile::Mode::Read); }).cause(), FileError::Cause::SharingViolation);
    }
    CFile again("list.dat", CFile::Mode::Read);   // free once the others let go
    EXPECT_EQ(again.Length(), 4u);
}

TEST(CFileTest, AWriteTheDiskCannotTakeWholeIsAnError)
{
    TempWorkDir dir;
    CFile file("big.dat", CFile::Mode::CreateWrite);
    const std::string bytes(100, 'x');

    // Limit the size of files this process may write, so that write() takes only part of the data.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    FileError error = ErrorOf([&] { file.Write(bytes.data(), bytes.size()); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error.cause(), FileError::Cause::DiskFull);
    EXPECT_EQ(error.path(), "big.dat");
}

TEST(CFileTest, InjectedFaultsEndTheOperationWithTheirCause)
{
    TempWorkDir dir;
    WriteFileBytes("a.dat", "abc");
    struct Case {
        FileOperation op;
        int err;
        FileError::Cause cause;
    };
    const Case cases[] = {
        { FileOperation::Open, ENOENT, FileError::Cause::NotFound },
        { FileOperation::Open, EWOULDBLOCK, FileError::Cause::SharingViolation },
        { FileOperation::Read, EIO, FileError::Cause::ReadFailed },
        { FileOperation::Write, ENOSPC, FileError::Cause::DiskFull },
        { FileOperation::Write, EIO, FileError::Cause::WriteFailed },
        { FileOperation::Flush, EIO, FileError::Cause::WriteFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        FaultHookGuard guard([&](FileOperation op, const std::string& path) { return op == c.op && path == "b.dat" ? c.err : 0; });
        WriteFileBytes("b.dat", "abc");
        FileError error = ErrorOf([&] {
            CFile file("b.dat", c.op == FileOperation::Read ? CFile::Mode::Read : CFile::Mode::CreateWrite);
            char buffer[3];
            if (c.op == FileOperation::Read)
                file.Read(buffer, 3);
            file.Write("xyz", 3);
            file.Flush();
        });
        EXPECT_EQ(error.cause(), c.cause);
        EXPECT_EQ(error.osError(), c.err);
        EXPECT_EQ(ReadWholeFile("a.dat"), "abc");   // other files are not affected
    }
}

TEST(CAtomicFileTest, TheTargetChangesOnlyOnCommit)
{
    TempWorkDir dir;
    WriteFileBytes("t.dat", "old");
    const std::string bytes = AllByteValues();
    {
        CAtomicFile file("t.dat");
        file.Write(bytes);
        EXPECT_EQ(ReadFileBytes("t.dat"), "old");
        EXPECT_EQ(EntriesOf(dir.path()).size(), 2u);   // the data wait in a file of their own
        file.Commit();
    }
    EXPECT_EQ(ReadFileBytes("t.dat"), bytes);
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string> { "t.dat" });

    {
        CAtomicFile abandoned("t.dat");
        abandoned.Write("never", 5);
    }
    EXPECT_EQ(ReadFileBytes("t.dat"), bytes);
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string> { "t.dat" });

    WriteWholeFile("n.dat", "");   // a new, empty file
    EXPECT_EQ(ReadWholeFile("n.dat"), "");
}

TEST(CAtomicFileTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    TempWorkDir dir;
    fs::create_directory("other");
    const std::string targets[] = { "t.dat", (dir.path() / "other" / "t.dat").string(), "new.dat" };
    WriteFileBytes(targets[0], "old content");
    WriteFileBytes(targets[1], "old content");
    for (FileOperation failing : { FileOperation::Open, FileOperation::Write, FileOperation::Flush, FileOperation::Rename }) {
        for (const std::string& target : targets) {
            SCOPED_TRACE(target + " op " + std::to_string(static_cast<int>(failing)));
            bool existed = target != "new.dat";
            FaultHookGuard guard([&](FileOperation op, const std::string& path) { return op == failing && path == target ? EIO : 0; });
            EXPECT_THROW(WriteWholeFile(target, "new content, longer than the old one"), FileError);
            if (existed)
                EXPECT_EQ(ReadFileBytes(target), "old content");
            else
                EXPECT_FALSE(fs::exists(target));
            EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string> { "other", "t.dat" }));
            EXPECT_EQ(EntriesOf(dir.path() / "other"), std::vector<std::string> { "t.dat" });
        }
    }
}

TEST(CAtomicFileTest, ATargetHeldByAnotherOpenerIsRefusedUntouched)
{
    TempWorkDir dir;
    WriteFileBytes("t.dat", "old");
    {
        CFile holder("t.dat", CFile::Mode::Read);
        FileError error = ErrorOf([] { WriteWholeFile("t.dat", "new"); });
        EXPECT_EQ(error.cause(), FileError::Cause::SharingViolation);
        EXPECT_EQ(error.path(), "t.dat");
    }
    {
        ForeignLock reader("t.dat", LOCK_SH);
        EXPECT_THROW(WriteWholeFile("t.dat", "new"), FileError);
    }
    EXPECT_EQ(ReadFileBytes("t.dat"), "old");
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string> { "t.dat" });

    fs::create_directory("folder.dat");
    EXPECT_EQ(ErrorOf([] { WriteWholeFile("folder.dat", "new"); }).cause(), FileError::Cause::IsDirectory);
    EXPECT_EQ(ErrorOf([] { WriteWholeFile("nofolder/t.dat", "new"); }).cause(), FileError::Cause::NotFound);
}

TEST(CAtomicFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    TempWorkDir dir;
    WriteFileBytes("t.dat", "old");
    ASSERT_EQ(::chmod("t.dat", 0640), 0);
    WriteWholeFile("t.dat", "new");
    struct stat st {};
    ASSERT_EQ(::stat("t.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    mode_t mask = ::umask(022);
    WriteWholeFile("fresh.dat", "new");
    ::umask(mask);
    ASSERT_EQ(::stat("fresh.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(CAtomicFileTest, AFileThatMayNotBeWrittenIsNotReplaced)
{
    TempWorkDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);   // the folder itself is open to everybody
    WriteFileBytes("t.dat", "old");
    ASSERT_EQ(::chmod("t.dat", 0444), 0);
    int result = RunUnprivileged([] {
        try {
            WriteWholeFile("t.dat", "new");
        } catch (const FileError& error) {
            return error.cause() == FileError::Cause::AccessDenied ? 0 : 1;
        }
        return 2;
    });
    if (result == -1)
        GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes("t.dat"), "old");
    EXPECT_EQ(EntriesOf(dir.path()), std::vector<std::string> { "t.dat" });
}

TEST(CAtomicFileTest, AFileReachedThroughALinkIsReplacedWhereItLies)
{
    TempWorkDir dir;
    fs::create_directory("real");
    WriteFileBytes("real/list.dat", "old");
    fs::create_symlink("real/list.dat", "Trakdex.dat");
    WriteWholeFile("Trakdex.dat", "new");
    EXPECT_TRUE(fs::is_symlink("Trakdex.dat"));
    EXPECT_EQ(ReadFileBytes("real/list.dat"), "new");
    EXPECT_EQ(EntriesOf(dir.path()), (std::vector<std::string> { "Trakdex.dat", "real" }));
    EXPECT_EQ(EntriesOf(dir.path() / "real"), std::vector<std::string> { "list.dat" });
}

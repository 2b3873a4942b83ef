#include "fault_hook_guard.h"
#include "framework/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// Runs check in a child process with a time limit; returns its exit status, or -1 when it was killed
// (by a signal of its own making, or by the limit because it hung).
int RunInChild(const std::function<int()>& check, unsigned seconds = 30)
{
    pid_t child = ::fork();
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool NoTemporaries(const fs::path& folder)
{
    const std::vector<std::string> names = FolderEntries(folder);
    return std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with(".trakdex-save-"); });
}

// The two ways of holding a file being saved: nameless, and (where the file system has no nameless
// files) under a name of ours.
struct TempKind {
    const char* name;
    bool named;
};
const TempKind kTempKinds[] = { { "nameless", false }, { "named", true } };

// Makes the saves of this process use a named temporary file while it lives.
class NamedTemporaries {
public:
    explicit NamedTemporaries(bool on)
    {
        if (on)
            SetFileFaultHook([](FileOperation op, const std::string&) { return op == FileOperation::AnonymousTemp ? EOPNOTSUPP : 0; });
    }
    ~NamedTemporaries() { SetFileFaultHook({}); }
};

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
        EXPECT_EQ(ReadFileBytes("t.dat"), "old");   // the data wait in a file of their own, without a name
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });
        file.Commit();
    }
    EXPECT_EQ(ReadFileBytes("t.dat"), bytes);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });

    {
        CAtomicFile abandoned("t.dat");
        abandoned.Write("never", 5);
    }
    EXPECT_EQ(ReadFileBytes("t.dat"), bytes);
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });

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
            EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "other", "t.dat" }));
            EXPECT_EQ(FolderEntries(dir.path() / "other"), std::vector<std::string> { "t.dat" });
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
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });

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
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });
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
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "Trakdex.dat", "real" }));
    EXPECT_EQ(FolderEntries(dir.path() / "real"), std::vector<std::string> { "list.dat" });
}

// Files that are not regular files are refused at once, whatever the role, and none is changed.
TEST(CFileTest, OnlyRegularFilesAreOpened)
{
    TempWorkDir dir;
    struct Case {
        SpecialFile kind;
        FileError::Cause read, write, replace;   // CFile Read, CFile CreateWrite, CAtomicFile
    };
    const Case cases[] = {
        { SpecialFile::Fifo, FileError::Cause::NotRegularFile, FileError::Cause::NotRegularFile, FileError::Cause::NotRegularFile },
        { SpecialFile::DeviceLink, FileError::Cause::NotRegularFile, FileError::Cause::NotRegularFile, FileError::Cause::NotRegularFile },
        { SpecialFile::Folder, FileError::Cause::IsDirectory, FileError::Cause::IsDirectory, FileError::Cause::IsDirectory },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SpecialFileName(c.kind));
        const std::string path = dir / std::string("special-") + std::to_string(static_cast<int>(c.kind));
        if (!MakeSpecialFile(c.kind, path)) {
            ADD_FAILURE() << "cannot make it here";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        HangGuard guard(std::string("opening a ") + SpecialFileName(c.kind));
        FileError read = ErrorOf([&] { CFile file(path, CFile::Mode::Read); });
        EXPECT_EQ(read.cause(), c.read);
        EXPECT_EQ(read.path(), path);
        EXPECT_EQ(ErrorOf([&] { CFile file(path, CFile::Mode::CreateWrite); }).cause(), c.write);
        EXPECT_EQ(ErrorOf([&] { WriteWholeFile(path, "new"); }).cause(), c.replace);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);   // still what it was: nothing replaced it
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    EXPECT_TRUE(NoTemporaries(dir.path()));
    EXPECT_NE(FileError(FileError::Cause::NotRegularFile, "x").Message(), FileError(FileError::Cause::Generic, "x").Message());
}

// A link is followed to the file it leads to, also when that file does not exist yet.
TEST(CAtomicFileTest, ADanglingLinkCreatesTheFileItPointsTo)
{
    TempWorkDir dir;
    fs::create_directory("real");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;   // link, where it points
        std::string created;
    };
    const Case cases[] = {
        { "relative", { { "a.dat", "real/a-target.dat" } }, "real/a-target.dat" },
        { "absolute", { { "b.dat", (dir.path() / "real/b-target.dat").string() } }, "real/b-target.dat" },
        { "a chain", { { "c.dat", "c2.dat" }, { "c2.dat", "real/c-target.dat" } }, "real/c-target.dat" },
        { "relative to a link in a folder", { { "real/d.dat", "d-target.dat" } }, "real/d-target.dat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, target] : c.links)
            fs::create_symlink(target, link);
        WriteWholeFile(c.links.front().first, "new");
        EXPECT_EQ(ReadFileBytes(c.created), "new");
        for (const auto& [link, target] : c.links)
            EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    // A loop of links leads nowhere: refused, the links kept.
    fs::create_symlink("loop2.dat", "loop1.dat");
    fs::create_symlink("loop1.dat", "loop2.dat");
    EXPECT_EQ(ErrorOf([] { WriteWholeFile("loop1.dat", "new"); }).cause(), FileError::Cause::BadPath);
    EXPECT_TRUE(fs::is_symlink("loop1.dat"));
    EXPECT_TRUE(NoTemporaries(dir.path()));
}

// Under a file-size limit (ulimit -f) a save fails as a full disk, instead of the process being killed
// by SIGXFSZ, and leaves the old file and no temporary file.
TEST(CAtomicFileTest, AFileSizeLimitFailsTheSaveAsAFullDisk)
{
    TempWorkDir dir;
    WriteFileBytes("t.dat", "old");
    for (const TempKind& kind : kTempKinds) {
        SCOPED_TRACE(kind.name);
        int status = RunInChild([&] {
            NamedTemporaries named(kind.named);
            std::signal(SIGXFSZ, SIG_DFL);   // as in a fresh process
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 4096;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                WriteWholeFile("t.dat", std::string(100000, 'x'));
            } catch (const FileError& error) {
                return error.cause() == FileError::Cause::DiskFull && error.path() == "t.dat" ? 0 : 1;
            }
            return 2;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadFileBytes("t.dat"), "old");
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });
    }
}

// A save killed at any moment leaves the old file or the new one, whole, and nothing that piles up:
// what a killed save left is gone after the next save in that folder.
TEST(CAtomicFileTest, KilledSavesLeaveNothingBehind)
{
    TempWorkDir dir;
    const std::size_t size = 2 << 20;
    WriteFileBytes("t.dat", std::string(size, 'a'));
    for (const TempKind& kind : kTempKinds) {
        SCOPED_TRACE(kind.name);
        for (int round = 0; round < 15; ++round) {
            pid_t child = ::fork();
            if (child == 0) {
                NamedTemporaries named(kind.named);
                for (char c = 'b';; c = c == 'z' ? 'b' : static_cast<char>(c + 1))
                    WriteWholeFile("t.dat", std::string(size, c));
            }
            ::usleep(static_cast<useconds_t>(2000 + round * 3000));
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            const std::string now = ReadFileBytes("t.dat");
            ASSERT_EQ(now.size(), size);
            EXPECT_EQ(now.find_first_not_of(now[0]), std::string::npos) << "a mixed file";
        }
        NamedTemporaries named(kind.named);
        WriteWholeFile("t.dat", "last");
        EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "t.dat" });
        WriteFileBytes("t.dat", std::string(size, 'a'));
    }
}

// Leftovers of killed saves go at the next save in their folder; a temporary file that a live save
// holds, and anything that is not a regular file of ours, stay.
TEST(CAtomicFileTest, TheNextSaveRemovesOnlyStaleTemporaries)
{
    TempWorkDir dir;
    fs::create_directory("other");
    WriteFileBytes(".trakdex-save-stale1", "left by a killed save");
    WriteFileBytes(".trakdex-save-stale2", "");
    WriteFileBytes(".trakdex-save-held", "a live save writes here");
    fs::create_directory(".trakdex-save-folder");
    fs::create_symlink("t.dat", ".trakdex-save-link");
    WriteFileBytes("other/.trakdex-save-elsewhere", "another folder's");
    WriteFileBytes("keep.dat", "not ours");
    int held = ::open(".trakdex-save-held", O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    WriteWholeFile("t.dat", "new");
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { ".trakdex-save-folder", ".trakdex-save-held", ".trakdex-save-link",
                                                                 "keep.dat", "other", "t.dat" }));
    EXPECT_EQ(FolderEntries(dir.path() / "other"), std::vector<std::string> { ".trakdex-save-elsewhere" });

    ::close(held);   // its save was killed: now it is stale too
    WriteWholeFile("t.dat", "newer");
    EXPECT_FALSE(fs::exists(".trakdex-save-held"));
    EXPECT_EQ(ReadFileBytes("t.dat"), "newer");

    // While a save is under way (named or not), another save in the folder leaves its file alone.
    for (const TempKind& kind : kTempKinds) {
        SCOPED_TRACE(kind.name);
        NamedTemporaries named(kind.named);
        CAtomicFile first("first.dat");
        first.Write("first", 5);
        WriteWholeFile("second.dat", "second");
        first.Commit();
        EXPECT_EQ(ReadFileBytes("first.dat"), "first");
        EXPECT_EQ(ReadFileBytes("second.dat"), "second");
    }
}

// The saved file takes the place of the old one: its mode, and its owner and group where we may set them.
TEST(CAtomicFileTest, KeepsTheModeAndOwnerOfTheFileItReplaces)
{
    TempWorkDir dir;
    const bool root = ::geteuid() == 0;
    struct Case {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    const Case cases[] = {
        { 0640, ::geteuid(), ::getegid() },
        { 0600, ::geteuid(), ::getegid() },
        { 0664, root ? 65534u : ::geteuid(), root ? 65534u : ::getegid() },
        { 02755, root ? 1234u : ::geteuid(), root ? 4321u : ::getegid() },
    };
    for (const TempKind& kind : kTempKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " mode " + std::to_string(c.mode) + " owner " + std::to_string(c.owner));
            NamedTemporaries named(kind.named);
            WriteFileBytes("t.dat", "old");
            ASSERT_EQ(::chown("t.dat", c.owner, c.group), 0);
            ASSERT_EQ(::chmod("t.dat", c.mode), 0);
            WriteWholeFile("t.dat", "new");
            struct stat st {};
            ASSERT_EQ(::stat("t.dat", &st), 0);
            EXPECT_EQ(ReadFileBytes("t.dat"), "new");
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            EXPECT_EQ(st.st_uid, c.owner);
            EXPECT_EQ(st.st_gid, c.group);
            fs::remove("t.dat");
        }
    }
}

// Extended attributes go with the file, access control lists (stored as the system's attributes) among them.
TEST(CAtomicFileTest, KeepsTheExtendedAttributesAndTheAccessControlListOfTheFileItReplaces)
{
    TempWorkDir dir;
    // An access control list as the system stores it: version 2, then (tag, permissions, id) entries in
    // tag order. The owner rw-, user 1234 r--, the group r--, the mask r--, others ---.
    auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &tag, 2);
        std::memcpy(bytes.data() + 2, &perm, 2);
        std::memcpy(bytes.data() + 4, &id, 4);
        return bytes;
    };
    const std::uint32_t version = 2, anyone = 0xFFFFFFFF;
    std::string acl(reinterpret_cast<const char*>(&version), 4);
    acl += entry(0x01, 6, anyone) + entry(0x02, 4, 1234) + entry(0x04, 4, anyone) + entry(0x10, 4, anyone) + entry(0x20, 0, anyone);
    const std::string note = "kept\0with a NUL";

    for (const TempKind& kind : kTempKinds) {
        SCOPED_TRACE(kind.name);
        NamedTemporaries named(kind.named);
        WriteFileBytes("t.dat", "old");
        ASSERT_EQ(::chmod("t.dat", 0640), 0);
        if (::setxattr("t.dat", "user.trakdex.note", note.data(), note.size(), 0) != 0)
            GTEST_SKIP() << "this file system keeps no extended attributes";
        const bool withAcl = ::setxattr("t.dat", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
        WriteWholeFile("t.dat", "new");

        EXPECT_EQ(ReadFileBytes("t.dat"), "new");
        char value[256];
        ssize_t length = ::getxattr("t.dat", "user.trakdex.note", value, sizeof value);
        EXPECT_EQ(std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0))), note);
        if (withAcl) {
            length = ::getxattr("t.dat", "system.posix_acl_access", value, sizeof value);
            EXPECT_EQ(std::string(value, static_cast<std::size_t>(std::max<ssize_t>(length, 0))), acl);
        }
        struct stat st {};
        ASSERT_EQ(::stat("t.dat", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        fs::remove("t.dat");
    }
}

// A file with several hard links is written where it is: every name sees the new bytes, the copy of the
// old ones is gone, and a save that fails puts the old bytes back under every name.
TEST(CAtomicFileTest, AFileWithHardLinksKeepsThemAndFailuresPutTheOldBytesBack)
{
    TempWorkDir dir;
    for (const TempKind& kind : kTempKinds) {
        SCOPED_TRACE(kind.name);
        NamedTemporaries named(kind.named);
        WriteFileBytes("t.dat", AllByteValues());
        fs::create_directory("other");
        fs::create_hard_link("t.dat", "other/link.dat");
        struct stat before {};
        ASSERT_EQ(::stat("t.dat", &before), 0);

        WriteWholeFile("t.dat", "new");
        struct stat after {};
        ASSERT_EQ(::stat("t.dat", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(ReadFileBytes("other/link.dat"), "new");
        EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "other", "t.dat" }));

        // Longer, then shorter than what is there: the file ends where the new bytes end.
        WriteWholeFile("other/link.dat", AllByteValues());
        EXPECT_EQ(ReadFileBytes("t.dat"), AllByteValues());

        // The first write and sync are the copy's; the second ones are the file's own.
        for (FileOperation failing : { FileOperation::Write, FileOperation::Flush }) {
            int seen = 0;
            FaultHookGuard guard([&](FileOperation op, const std::string&) {
                if (op == failing && ++seen == 2)
                    return EIO;
                return op == FileOperation::AnonymousTemp && kind.named ? EOPNOTSUPP : 0;
            });
            EXPECT_THROW(WriteWholeFile("t.dat", "short"), FileError);
            guard.Set({});
            EXPECT_EQ(ReadFileBytes("other/link.dat"), AllByteValues());
            EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "other", "t.dat" }));
        }
        fs::remove_all("other");
        fs::remove("t.dat");
    }
}

// A process that dies while it writes a linked file in place leaves one whole version: the file itself,
// or the synced copy of the old bytes beside it, which the next save leaves alone.
TEST(CAtomicFileTest, ACrashWhileWritingALinkedFileLeavesAWholeCopy)
{
    TempWorkDir dir;
    WriteFileBytes("t.dat", AllByteValues());
    fs::create_hard_link("t.dat", "link.dat");
    const int status = RunInChild([] {
        // Dies at the sync of the new bytes, after they went into the file (read past the save's lock).
        SetFileFaultHook([](FileOperation op, const std::string&) {
            std::ifstream in("link.dat", std::ios::binary);
            std::string start(3, '\0');
            in.read(start.data(), 3);
            if (op == FileOperation::Flush && start == "new")
                ::_exit(7);
            return 0;
        });
        WriteWholeFile("t.dat", "new");
        return 0;
    });
    ASSERT_EQ(status, 7);
    std::vector<std::string> copies;
    for (const std::string& name : FolderEntries(dir.path()))
        if (name.starts_with("t.dat.trakdex-copy-"))
            copies.push_back(name);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileBytes(copies[0]), AllByteValues());

    WriteWholeFile("t.dat", "again");
    EXPECT_EQ(ReadFileBytes("link.dat"), "again");
    EXPECT_TRUE(fs::exists(copies[0]));   // the user's to recover from, not ours to remove
}

// Where the folder may not be written but the file may, the save is refused unless in-place writing is
// allowed; then the file is written where it is, without a copy.
TEST(CAtomicFileTest, AFileInAFolderThatMayNotBeWrittenIsWrittenInPlaceOnlyWhenAllowed)
{
    TempWorkDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    fs::create_directory("locked");
    WriteFileBytes("locked/t.dat", "old");
    ASSERT_EQ(::chmod("locked/t.dat", 0666), 0);
    ASSERT_EQ(::chmod("locked", 0555), 0);
    WriteFileBytes("open.dat", "old");
    ASSERT_EQ(::chmod("open.dat", 0666), 0);
    const int result = RunUnprivileged([] {
        if (!NeedsUncopiedWrite("locked/t.dat") || NeedsUncopiedWrite("open.dat") || NeedsUncopiedWrite("locked/missing.dat"))
            return 1;
        try {
            WriteWholeFile("locked/t.dat", "refused");
            return 2;
        } catch (const FileError& error) {
            if (error.cause() != FileError::Cause::AccessDenied || ReadFileBytes("locked/t.dat") != "old")
                return 3;
        }
        CAtomicFile file("locked/t.dat", CAtomicFile::InPlace::Allowed);
        file.Write(std::string("new"));
        file.Commit();
        return ReadFileBytes("locked/t.dat") == "new" ? 0 : 4;
    });
    ::chmod("locked", 0755);
    if (result == -1)
        GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FolderEntries(dir.path() / "locked"), std::vector<std::string> { "t.dat" });
}

TEST(FileIdentityTest, PathsNameOneFileWhenTheyLeadToIt)
{
    TempWorkDir dir;
    WriteFileBytes("a.dat", "a");
    WriteFileBytes("b.dat", "a");
    fs::create_hard_link("a.dat", "hard.dat");
    fs::create_symlink("a.dat", "soft.dat");
    fs::create_directory("sub");
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        { "a.dat", "a.dat", true },
        { "a.dat", "sub/../a.dat", true },
        { "a.dat", "hard.dat", true },
        { "soft.dat", "a.dat", true },
        { "a.dat", "b.dat", false },        // the same bytes, another file
        { "a.dat", "missing.dat", false },
        { "missing.dat", "./missing.dat", true },
        { "missing.dat", "sub/missing.dat", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(IsSameFile(c.a, c.b), c.same);
        EXPECT_EQ(IsSameFile(c.b, (dir.path() / c.a).string()), c.same);
    }

    // A stamp changes with the bytes and with a file put in place of the old one, not with a read.
    const FileStamp first = StampOf("a.dat");
    EXPECT_TRUE(first.exists);
    EXPECT_EQ(StampOf("soft.dat"), first);
    ReadFileBytes("a.dat");
    EXPECT_EQ(StampOf("a.dat"), first);
    WriteFileBytes("b.dat", "b");
    fs::rename("b.dat", "a.dat");
    EXPECT_NE(StampOf("a.dat"), first);
    EXPECT_FALSE(StampOf("missing.dat").exists);
}

TEST(FileErrorTest, TheMessageNamesTheFullPath)
{
    TempWorkDir dir;
    const FileError error(FileError::Cause::NotFound, "sub/Trakdex.dat", ENOENT);
    EXPECT_EQ(error.path(), "sub/Trakdex.dat");
    EXPECT_NE(error.Message().find((dir.path() / "sub/Trakdex.dat").string() + ".."), std::string::npos) << error.Message();
}

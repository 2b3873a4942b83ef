#include "framework/file.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

[[noreturn]] void Fail(int err, const std::string& path, bool writing)
{
    throw FileError(FileError::CauseFromErrno(err, writing), path, err);
}

// Raises the failure that a test hook asks for, if any.
void CheckFault(FileOperation op, const std::string& path, bool writing)
{
    if (int err = FileFaultFor(op, path))
        Fail(err, path, writing);
}

// Runs a system call again when a signal interrupted it.
template <typename Call>
auto Retrying(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR)
        result = call();
    return result;
}

// Takes the no-sharing lock, without waiting: another opener holding the file means a sharing violation.
bool LockExclusive(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Refuses anything but a regular file (st describes what path names) with the cause that fits.
void RequireRegular(const struct stat& st, const std::string& path)
{
    if (S_ISDIR(st.st_mode))
        throw FileError(FileError::Cause::IsDirectory, path, EISDIR);
    if (!S_ISREG(st.st_mode))
        throw FileError(FileError::Cause::NotRegularFile, path, ENXIO);
}

// Opens a file of ours. Non-blocking, so that a FIFO or a device named as a list cannot hang the open
// (O_NONBLOCK changes nothing for the regular files that pass), and never as a controlling terminal.
int OpenRegular(const std::string& path, int flags, bool writing)
{
    int fd = Retrying([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666); });
    if (fd < 0)
        Fail(errno, path, writing);
    struct stat st {};
    try {
        if (::fstat(fd, &st) != 0)
            Fail(errno, path, writing);
        RequireRegular(st, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

void WriteAll(int fd, const void* buffer, std::size_t count, const std::string& path)
{
    CheckFault(FileOperation::Write, path, true);
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = Retrying([&] { return ::write(fd, p, count); });
        if (n < 0)
            Fail(errno, path, true);
        if (n == 0)
            throw FileError(FileError::Cause::DiskFull, path, ENOSPC);
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

void SyncFile(int fd, const std::string& path)
{
    CheckFault(FileOperation::Flush, path, true);
    if (Retrying([&] { return ::fsync(fd); }) != 0)
        Fail(errno, path, true);
}

// A write beyond the file-size limit (ulimit -f) would end the process by SIGXFSZ, leaving its temporary
// file behind and telling nobody. Ignored, the write fails with EFBIG, which is reported as a full disk.
// A handler that the program installed itself is left alone.
void IgnoreFileSizeSignal()
{
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
}

std::string FolderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string InFolder(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// Where a chain of links leads, whether or not a file is there: a dangling link names the file that
// writing through it creates. A path that is no link stays as it is.
std::string FollowLinks(const std::string& path)
{
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {   // the system's own limit for a chain of links
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0)
            Fail(errno, path, true);
        if (static_cast<std::size_t>(n) == target.size())
            continue;   // the link changed while we read it: read it again
        target.resize(static_cast<std::size_t>(n));
        current = target.starts_with('/') ? target : InFolder(FolderOf(current), target);
    }
    throw FileError(FileError::Cause::BadPath, path, ELOOP);
}

// Our temporary files are named so, in the folder of the file they replace.
constexpr std::string_view kTempPrefix = ".trakdex-save-";

std::string TempName()
{
    static std::mt19937_64 random { std::random_device {}() ^ static_cast<std::uint64_t>(::getpid()) };
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name(kTempPrefix);
    for (int i = 0; i < 12; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return name;
}

// The inode that fd and the name path both stand for, or false when they stand for different files.
bool SameFile(int fd, const std::string& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files that saves killed part way left in folder. A live save holds the lock of
// its temporary file from before the file has its name, so a file whose lock we can take is nobody's;
// and it is removed only while we hold that lock and the name still stands for it, so that no save can
// have taken the name meanwhile. Only regular files of this user are touched.
void RemoveStaleTemporaries(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;   // the save itself reports a folder it cannot use
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view name = entry->d_name;
        if (!name.starts_with(kTempPrefix) || (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN))
            continue;
        const std::string path = InFolder(folder, name);
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && LockExclusive(fd) &&
            SameFile(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// Whether a nameless file can later be given a name through /proc (linkat with AT_EMPTY_PATH needs
// privileges that an ordinary user lacks).
bool CanNameAnonymousFiles()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

} // namespace

FileError::FileError(Cause cause, std::string path, int osError)
    : std::runtime_error("file error: " + path), m_cause(cause), m_path(std::move(path)), m_osError(osError)
{
}

FileError::Cause FileError::CauseFromErrno(int err, bool writing)
{
    switch (err) {
    case ENOENT: return Cause::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return Cause::AccessDenied;
    case EWOULDBLOCK: return Cause::SharingViolation;
    case EISDIR: return Cause::IsDirectory;
    case ENXIO:   // a FIFO without a reader, a device that is not there
    case ENODEV: return Cause::NotRegularFile;
    case ELOOP:
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL: return Cause::BadPath;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Cause::DiskFull;
    default: return writing ? Cause::WriteFailed : Cause::ReadFailed;
    }
}

std::string FileError::Message() const
{
    const char* what = "";
    switch (m_cause) {
    case Cause::NotFound: what = "파일을 찾을 수 없습니다"; break;
    case Cause::AccessDenied: what = "파일에 접근할 권한이 없습니다"; break;
    case Cause::SharingViolation: what = "다른 프로그램이 파일을 사용하고 있습니다"; break;
    case Cause::IsDirectory: what = "파일이 아니라 폴더입니다"; break;
    case Cause::NotRegularFile: what = "일반 파일이 아닙니다"; break;
    case Cause::BadPath: what = "파일 경로가 올바르지 않습니다"; break;
    case Cause::ReadFailed: what = "파일을 읽는 중 오류가 발생했습니다"; break;
    case Cause::WriteFailed: what = "파일을 쓰는 중 오류가 발생했습니다"; break;
    case Cause::DiskFull: what = "디스크가 가득 찼습니다"; break;
    case Cause::Generic: what = "파일 오류가 발생했습니다"; break;
    }
    return std::string(what) + ": " + m_path + "..";
}

void SetFileFaultHook(FileFaultHook hook)
{
    FaultHook() = std::move(hook);
}

int FileFaultFor(FileOperation op, const std::string& path)
{
    auto& hook = FaultHook();
    return hook ? hook(op, path) : 0;
}

CFile::CFile(const std::string& path, Mode mode) : m_path(path)
{
    const bool writing = mode == Mode::CreateWrite;
    CheckFault(FileOperation::Open, path, writing);
    if (path.empty())
        throw FileError(FileError::Cause::BadPath, path, ENOENT);
    if (writing)
        IgnoreFileSizeSignal();
    // Opening with O_TRUNC before holding the lock would empty a file another opener holds, so a
    // writer opens first, locks, then truncates.
    m_fd = OpenRegular(path, writing ? (O_RDWR | O_CREAT) : O_RDONLY, writing);
    if (!LockExclusive(m_fd)) {
        Close();
        throw FileError(FileError::Cause::SharingViolation, path, EWOULDBLOCK);
    }
    if (writing && ::ftruncate(m_fd, 0) != 0) {
        int err = errno;
        Close();
        Fail(err, path, true);
    }
}

CFile::~CFile()
{
    Close();
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    CheckFault(FileOperation::Read, m_path, false);
    char* p = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = Retrying([&] { return ::read(m_fd, p + total, count - total); });
        if (n < 0)
            Fail(errno, m_path, false);
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

void CFile::Write(const void* buffer, std::size_t count)
{
    WriteAll(m_fd, buffer, count, m_path);
}

std::uint64_t CFile::Length() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(errno, m_path, false);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::Flush()
{
    SyncFile(m_fd, m_path);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CAtomicFile::CAtomicFile(const std::string& path) : m_path(path)
{
    CheckFault(FileOperation::Open, path, true);
    if (path.empty())
        throw FileError(FileError::Cause::BadPath, path, ENOENT);
    IgnoreFileSizeSignal();

    // A link is followed, as writing into it would: the file it leads to is replaced, the link stays.
    m_targetPath = FollowLinks(path);

    // Only a regular file is replaced: a device or a FIFO in its place is refused before it is even
    // opened (opening some devices does something). The present file must be one we may write (replacing
    // it must not get round its permissions), and an opener that holds it keeps it: take its lock for as
    // long as we replace it.
    struct stat old {};
    if (::lstat(m_targetPath.c_str(), &old) == 0) {
        RequireRegular(old, path);
        m_targetLockFd = Retrying([&] { return ::open(m_targetPath.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW); });
        if (m_targetLockFd < 0)
            Fail(errno, path, true);
        if (::fstat(m_targetLockFd, &old) != 0) {
            int err = errno;
            Discard();
            Fail(err, path, true);
        }
        try {
            RequireRegular(old, path);   // it may have changed since we looked
        } catch (...) {
            Discard();
            throw;
        }
        if (!LockExclusive(m_targetLockFd)) {
            Discard();
            throw FileError(FileError::Cause::SharingViolation, path, EWOULDBLOCK);
        }
    } else if (errno != ENOENT) {
        Fail(errno, path, true);
    }

    const std::string folder = FolderOf(m_targetPath);
    RemoveStaleTemporaries(folder);
    try {
        CreateTemporary(folder);
    } catch (...) {
        Discard();
        throw;
    }
    // The new file takes the place of the old one: same owner and group where we may set them (a change
    // of owner clears the set-id bits, so the mode comes after), same mode. A new file keeps the mode that
    // the umask gave it.
    if (m_targetLockFd >= 0) {
        struct stat mine {};
        if (::fstat(m_fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);   // an ordinary user may still set a group of theirs
        ::fchmod(m_fd, old.st_mode & 07777);
    }
}

// The temporary file: nameless where the file system allows it, so that a process killed while it writes
// leaves nothing; else under a fresh name of ours. Either way we hold its lock from before it has a name
// until it is gone or has become the target, which tells it from the leftovers of killed saves.
void CAtomicFile::CreateTemporary(const std::string& folder)
{
    if (CanNameAnonymousFiles() && FileFaultFor(FileOperation::AnonymousTemp, m_path) == 0) {
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0 && LockExclusive(m_fd))
            return;
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = InFolder(folder, TempName());
        m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0) {
            if (errno == EEXIST)
                continue;
            Fail(errno, m_path, true);
        }
        // A cleaner that found the name before we locked it may be removing it: then take another.
        if (LockExclusive(m_fd) && SameFile(m_fd, name)) {
            m_tempPath = std::move(name);
            return;
        }
        ::close(m_fd);
        m_fd = -1;
    }
    throw FileError(FileError::Cause::WriteFailed, m_path, EEXIST);
}

// Gives the nameless temporary file a name of ours beside the target, so that it can be renamed over it.
void CAtomicFile::NameTemporary(const std::string& folder)
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = InFolder(folder, TempName());
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_tempPath = std::move(name);
            return;
        }
        if (errno != EEXIST)
            Fail(errno, m_path, true);
    }
    throw FileError(FileError::Cause::WriteFailed, m_path, EEXIST);
}

CAtomicFile::~CAtomicFile()
{
    if (!m_committed)
        Discard();
}

void CAtomicFile::Discard()
{
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());   // before its lock goes, so that no cleaner races us for it
        m_tempPath.clear();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_targetLockFd >= 0) {
        ::close(m_targetLockFd);
        m_targetLockFd = -1;
    }
}

void CAtomicFile::Write(const void* buffer, std::size_t count)
{
    try {
        WriteAll(m_fd, buffer, count, m_path);
    } catch (...) {
        Discard();
        throw;
    }
}

void CAtomicFile::Commit()
{
    const std::string folder = FolderOf(m_targetPath);
    try {
        SyncFile(m_fd, m_path);
        if (m_tempPath.empty())
            NameTemporary(folder);
        CheckFault(FileOperation::Rename, m_path, true);
        if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0)
            Fail(errno, m_path, true);
    } catch (...) {
        Discard();
        throw;
    }
    m_tempPath.clear();   // renamed: nothing left to remove
    m_committed = true;
    Discard();

    // The new name must survive a power cut as the data do. The file is in place already; a folder that
    // cannot be synced (some file systems do not sync folders) still has it.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        int synced = Retrying([&] { return ::fsync(dir); });
        int err = errno;
        ::close(dir);
        if (synced != 0 && err != EINVAL && err != EROFS)
            Fail(err, m_path, true);
    }
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    CAtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

std::string ReadWholeFile(const std::string& path)
{
    CFile file(path, CFile::Mode::Read);
    std::string bytes(file.Length(), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

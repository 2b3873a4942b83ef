#include "framework/file.h"

#include "framework/messages.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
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

// Gives a nameless file a fresh name made by makeName (retried while the name is taken).
template <typename MakeName>
std::string NameAnonymousFile(int fd, const std::string& path, MakeName makeName)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = makeName();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            Fail(errno, path, true);
    }
    throw FileError(FileError::Cause::WriteFailed, path, EEXIST);
}

// Syncs a folder so that a name made or removed in it lasts. Some file systems cannot sync folders;
// they keep the name all the same.
void SyncFolder(const std::string& folder, const std::string& path)
{
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    int synced = Retrying([&] { return ::fsync(dir); });
    int err = errno;
    ::close(dir);
    if (synced != 0 && err != EINVAL && err != EROFS)
        Fail(err, path, true);
}

// Gives the new version of a file the extended attributes of the old one (its access control lists are
// among them). An attribute that this user may not set (a security label, a trusted one) stays as the
// system made it, as the owner does when we may not set that.
void CopyExtendedAttributes(int from, int to)
{
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size <= 0)
        return;
    std::string names(static_cast<std::size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size <= 0)
        return;
    names.resize(static_cast<std::size_t>(size));
    std::string value;
    for (std::size_t at = 0; at < names.size();) {
        const char* name = names.c_str() + at;
        at += std::strlen(name) + 1;
        ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            continue;
        value.resize(static_cast<std::size_t>(length));
        length = ::fgetxattr(from, name, value.data(), value.size());
        if (length >= 0)
            (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(length), 0);
    }
}

// Reads what is left of a file from its current offset.
std::string ReadRest(int fd, const std::string& path)
{
    CheckFault(FileOperation::Read, path, false);
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = Retrying([&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0)
            Fail(errno, path, false);
        if (n == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool MayAccess(const std::string& path, int how)
{
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

} // namespace

FileError::FileError(Cause cause, std::string path, int osError)
    : std::runtime_error("file error: " + path), m_cause(cause), m_path(std::move(path)), m_osError(osError)
{
    // The message names the file by its full path, taken now: the current directory may move before it is
    // shown.
    std::error_code ec;
    if (!m_path.empty()) {
        std::filesystem::path full = std::filesystem::absolute(m_path, ec);
        m_fullPath = ec ? m_path : full.lexically_normal().string();
    }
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
    msg::Id what = msg::Id::FileFailed;
    switch (m_cause) {
    case Cause::NotFound: what = msg::Id::FileNotFound; break;
    case Cause::AccessDenied: what = msg::Id::FileAccessDenied; break;
    case Cause::SharingViolation: what = msg::Id::FileInUse; break;
    case Cause::IsDirectory: what = msg::Id::FileIsFolder; break;
    case Cause::NotRegularFile: what = msg::Id::FileNotRegular; break;
    case Cause::BadPath: what = msg::Id::FileBadPath; break;
    case Cause::ReadFailed: what = msg::Id::FileReadFailed; break;
    case Cause::WriteFailed: what = msg::Id::FileWriteFailed; break;
    case Cause::DiskFull: what = msg::Id::DiskFull; break;
    case Cause::Generic: what = msg::Id::FileFailed; break;
    }
    return msg::Text(what, { m_fullPath });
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

CAtomicFile::CAtomicFile(const std::string& path, InPlace uncopied) : m_path(path)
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
    const bool mayGoUncopied = uncopied == InPlace::Allowed && m_targetLockFd >= 0;
    auto folderRefused = [](const FileError& error) { return error.cause() == FileError::Cause::AccessDenied; };
    try {
        if (m_targetLockFd >= 0 && old.st_nlink > 1) {
            // Every name of a linked file must see the new bytes: they go into the file itself.
            try {
                StartInPlace(folder, true);
            } catch (const FileError& error) {
                if (!mayGoUncopied || !folderRefused(error))
                    throw;
                StartInPlace(folder, false);
            }
            return;
        }
        RemoveStaleTemporaries(folder);
        try {
            CreateTemporary(folder);
        } catch (const FileError& error) {
            if (!mayGoUncopied || !folderRefused(error))
                throw;
            StartInPlace(folder, false);
            return;
        }
    } catch (...) {
        Discard();
        throw;
    }
    // The new file takes the place of the old one: same owner and group where we may set them (a change
    // of owner clears the set-id bits, so the mode comes after), same extended attributes, same mode. A
    // new file keeps the mode that the umask gave it.
    if (m_targetLockFd >= 0) {
        struct stat mine {};
        if (::fstat(m_fd, &mine) == 0 && (mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) &&
            ::fchown(m_fd, old.st_uid, old.st_gid) != 0)
            (void)::fchown(m_fd, static_cast<uid_t>(-1), old.st_gid);   // an ordinary user may still set a group of theirs
        CopyExtendedAttributes(m_targetLockFd, m_fd);
        ::fchmod(m_fd, old.st_mode & 07777);
    }
}

// The temporary file: nameless where the file system allows it, so that a process killed while it writes
// leaves nothing; else under a fresh name of ours. Either way we hold its lock from before it has a name
// until it is gone or has become the target, which tells it from the leftovers of killed saves.
void CAtomicFile::CreateTemporary(const std::string& folder)
{
    CheckFault(FileOperation::CreateBeside, m_path, true);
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
    m_tempPath = NameAnonymousFile(m_fd, m_path, [&] { return InFolder(folder, TempName()); });
}

// Writing into the target itself: its old bytes are kept to be put back if the write fails, and with
// withCopy also written, synced, beside it under a name of their own, which appears only once the copy is
// whole where the file system allows it. The copy is not one of our temporary files: a save that finds
// one left by a crash leaves it for the user.
void CAtomicFile::StartInPlace(const std::string& folder, bool withCopy)
{
    const int reader = OpenRegular(m_targetPath, O_RDONLY | O_NOFOLLOW, false);
    struct stat st {};
    try {
        if (::fstat(reader, &st) != 0)
            Fail(errno, m_path, false);
        m_oldBytes = ReadRest(reader, m_path);
    } catch (...) {
        ::close(reader);
        throw;
    }
    ::close(reader);

    if (withCopy) {
        CheckFault(FileOperation::CreateBeside, m_path, true);
        const std::string base = m_targetPath.substr(m_targetPath.find_last_of('/') + 1);
        auto copyName = [&] { return InFolder(folder, base + ".trakdex-copy-" + TempName().substr(kTempPrefix.size())); };
        int copy = -1;
        bool named = false;
        if (CanNameAnonymousFiles() && FileFaultFor(FileOperation::AnonymousTemp, m_path) == 0)
            copy = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (copy < 0) {
            for (int attempt = 0; attempt < 100 && copy < 0; ++attempt) {
                m_copyPath = copyName();
                copy = ::open(m_copyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
                if (copy < 0 && errno != EEXIST)
                    break;
            }
            if (copy < 0) {
                m_copyPath.clear();
                Fail(errno, m_path, true);
            }
            named = true;
        }
        try {
            ::fchmod(copy, st.st_mode & 0777);   // readable by whom the file is, no more
            WriteAll(copy, m_oldBytes.data(), m_oldBytes.size(), m_path);
            SyncFile(copy, m_path);
            if (!named)
                m_copyPath = NameAnonymousFile(copy, m_path, copyName);
            SyncFolder(folder, m_path);
        } catch (...) {
            ::close(copy);
            if (!m_copyPath.empty())
                ::unlink(m_copyPath.c_str());
            m_copyPath.clear();
            throw;
        }
        ::close(copy);
    }

    m_fd = ::dup(m_targetLockFd);
    if (m_fd < 0)
        Fail(errno, m_path, true);
    ::lseek(m_fd, 0, SEEK_SET);
    m_inPlace = true;
}

// A write into the target that did not complete: the old bytes go back, and then the copy is not needed.
// Where even that fails, the copy stays beside the file, whole.
void CAtomicFile::PutOldBytesBack()
{
    bool restored = true;
    if (m_touched) {
        restored = ::lseek(m_fd, 0, SEEK_SET) == 0;
        if (restored) {
            try {
                WriteAll(m_fd, m_oldBytes.data(), m_oldBytes.size(), m_path);
                restored = ::ftruncate(m_fd, static_cast<off_t>(m_oldBytes.size())) == 0 &&
                           Retrying([&] { return ::fsync(m_fd); }) == 0;
            } catch (const FileError&) {
                restored = false;
            }
        }
    }
    if (restored && !m_copyPath.empty())
        ::unlink(m_copyPath.c_str());
    m_copyPath.clear();
}

CAtomicFile::~CAtomicFile()
{
    if (!m_committed)
        Discard();
}

void CAtomicFile::Discard()
{
    if (m_inPlace && !m_committed && m_fd >= 0)
        PutOldBytesBack();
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
        if (m_inPlace) {
            m_touched = true;   // first: a write that fails part way has changed bytes too
            m_written += count;
        }
        WriteAll(m_fd, buffer, count, m_path);
    } catch (...) {
        Discard();
        throw;
    }
}

void CAtomicFile::CommitInPlace(const std::string& folder)
{
    try {
        m_touched = true;
        if (::ftruncate(m_fd, static_cast<off_t>(m_written)) != 0)
            Fail(errno, m_path, true);
        SyncFile(m_fd, m_path);
    } catch (...) {
        Discard();
        throw;
    }
    m_committed = true;
    const bool hadCopy = !m_copyPath.empty();
    if (hadCopy)
        ::unlink(m_copyPath.c_str());
    m_copyPath.clear();
    Discard();
    if (hadCopy)
        SyncFolder(folder, m_path);
}

void CAtomicFile::Commit()
{
    const std::string folder = FolderOf(m_targetPath);
    if (m_inPlace) {
        CommitInPlace(folder);
        return;
    }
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
    SyncFolder(folder, m_path);
}

bool NeedsUncopiedWrite(const std::string& path)
{
    try {
        const std::string target = FollowLinks(path);
        struct stat st {};
        if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !MayAccess(target, W_OK))
            return false;
        return FileFaultFor(FileOperation::CreateBeside, path) == EACCES || !MayAccess(FolderOf(target), W_OK | X_OK);
    } catch (const FileError&) {
        return false;   // a path that leads nowhere is reported by the write itself
    }
}

FileStamp StampOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return FileStamp { true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::uint64_t>(st.st_size),
                       static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB)
        return false;
    auto full = [](const std::string& path) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
        const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
        return ec ? absolute : canonical.lexically_normal();
    };
    return full(a) == full(b);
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

#include "framework/file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

// Takes the no-sharing lock, without waiting: another opener holding the file means a sharing violation.
bool LockExclusive(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

void WriteAll(int fd, const void* buffer, std::size_t count, const std::string& path)
{
    if (int err = FileFaultFor(FileOperation::Write, path))
        throw FileError(FileError::CauseFromErrno(err, true), path, err);
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            throw FileError(FileError::CauseFromErrno(err, true), path, err);
        }
        if (n == 0)
            throw FileError(FileError::Cause::DiskFull, path, ENOSPC);
        p += n;
        count -= static_cast<std::size_t>(n);
    }
}

// The file that a link leads to; any other path as it is (a dangling link is replaced itself).
std::string ResolveLink(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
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
    if (int err = FileFaultFor(FileOperation::Open, path))
        throw FileError(FileError::CauseFromErrno(err, mode == Mode::CreateWrite), path, err);
    if (path.empty())
        throw FileError(FileError::Cause::BadPath, path, ENOENT);
    // Opening with O_TRUNC before holding the lock would empty a file another opener holds, so a
    // writer opens first, locks, then truncates.
    int flags = O_CLOEXEC | (mode == Mode::Read ? O_RDONLY : (O_RDWR | O_CREAT));
    m_fd = ::open(path.c_str(), flags, 0666);
    if (m_fd < 0) {
        int err = errno;
        throw FileError(FileError::CauseFromErrno(err, mode == Mode::CreateWrite), path, err);
    }
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw FileError(FileError::Cause::IsDirectory, path, EISDIR);
    }
    if (!LockExclusive(m_fd)) {
        ::close(m_fd);
        m_fd = -1;
        throw FileError(FileError::Cause::SharingViolation, path, EWOULDBLOCK);
    }
    if (mode == Mode::CreateWrite && ::ftruncate(m_fd, 0) != 0) {
        int err = errno;
        ::close(m_fd);
        m_fd = -1;
        throw FileError(FileError::CauseFromErrno(err, true), path, err);
    }
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::size_t CFile::Read(void* buffer, std::size_t count)
{
    if (int err = FileFaultFor(FileOperation::Read, m_path))
        throw FileError(FileError::CauseFromErrno(err, false), m_path, err);
    char* p = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        ssize_t n = ::read(m_fd, p + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            throw FileError(FileError::CauseFromErrno(err, false), m_path, err);
        }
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
        throw FileError(FileError::Cause::ReadFailed, m_path, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::Flush()
{
    if (int err = FileFaultFor(FileOperation::Flush, m_path))
        throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
    if (::fsync(m_fd) != 0) {
        int err = errno;
        throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
    }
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
    if (int err = FileFaultFor(FileOperation::Open, path))
        throw FileError(FileError::CauseFromErrno(err, true), path, err);
    if (path.empty())
        throw FileError(FileError::Cause::BadPath, path, ENOENT);

    // A link is followed, as writing into it would: the file it leads to is replaced, the link stays.
    m_targetPath = ResolveLink(path);

    // The present file must be one we may write (replacing it must not get round its permissions), and
    // an opener that holds it keeps it: take its lock for as long as we replace it.
    m_targetLockFd = ::open(m_targetPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (m_targetLockFd >= 0) {
        struct stat st {};
        if (::fstat(m_targetLockFd, &st) == 0 && S_ISDIR(st.st_mode)) {
            Discard();
            throw FileError(FileError::Cause::IsDirectory, path, EISDIR);
        }
        if (!LockExclusive(m_targetLockFd)) {
            Discard();
            throw FileError(FileError::Cause::SharingViolation, path, EWOULDBLOCK);
        }
    } else if (errno != ENOENT) {
        int err = errno;
        throw FileError(FileError::CauseFromErrno(err, true), path, err);
    }

    std::string pattern = FolderOf(m_targetPath) + "/.trakdex-save-XXXXXX";
    m_tempPath = pattern;
    m_fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (m_fd < 0) {
        int err = errno;
        m_tempPath.clear();
        Discard();
        throw FileError(FileError::CauseFromErrno(err, true), path, err);
    }
    // Keep the permissions the user would get for a newly created file.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat old {};
    mode_t mode = (m_targetLockFd >= 0 && ::fstat(m_targetLockFd, &old) == 0) ? (old.st_mode & 07777) : (0666 & ~mask);
    ::fchmod(m_fd, mode);
}

CAtomicFile::~CAtomicFile()
{
    if (!m_committed)
        Discard();
}

void CAtomicFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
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
    try {
        if (int err = FileFaultFor(FileOperation::Flush, m_path))
            throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
        if (::fsync(m_fd) != 0) {
            int err = errno;
            throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
        }
        if (int err = FileFaultFor(FileOperation::Rename, m_path))
            throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
        if (::rename(m_tempPath.c_str(), m_targetPath.c_str()) != 0) {
            int err = errno;
            throw FileError(FileError::CauseFromErrno(err, true), m_path, err);
        }
    } catch (...) {
        Discard();
        throw;
    }
    m_tempPath.clear();   // renamed: nothing left to remove
    m_committed = true;
    Discard();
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

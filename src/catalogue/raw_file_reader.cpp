/*
 * Opens files, checks and locks them, and reads them through a plain descriptor. Open, OpenRead
 * and OpenReadIn all end in OpenAt, which stores the descriptor in m_fd only after every check has
 * passed. Read then draws on it through ReadRequest, and a negative m_fd means closed.
 */
#include "catalogue/raw_file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CRawFileReader::CRawFileReader() = default;

CRawFileReader::~CRawFileReader()
{
    Close();
}

void CRawFileReader::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second Close, such as the destructor's after an explicit one, do nothing.
        m_fd = -1;
    }
}

bool CRawFileReader::Open(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition)
{
    return OpenAt(AT_FDCWD, name.c_str(), access, share, disposition);
}

bool CRawFileReader::OpenAt(int folder, const char* name, std::uint32_t access, std::uint32_t share,
                            std::uint32_t disposition, bool knownRegular)
{
    // Comes before any check, so a failed open leaves the reader closed rather than on its
    // previous file.
    Close();
    bool reading = access & GenericRead;
    bool writing = access & GenericWrite;
    // Non-blocking so that a FIFO or device named like a chart cannot hang the scan at open.
    int flags = O_CLOEXEC | O_NONBLOCK | (reading && writing ? O_RDWR : writing ? O_WRONLY : O_RDONLY);
    switch (disposition) {
    case CreateNew: flags |= O_CREAT | O_EXCL; break;
    case CreateAlways: flags |= O_CREAT; break;
    case OpenAlways: flags |= O_CREAT; break;
    case OpenExisting:
    case TruncateExisting: break;
    default: return false;
    }
    int fd = ::openat(folder, name, flags, 0666);
    if (fd < 0)
        return false;
    struct stat st {};
    if (!knownRegular && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {   // folders, FIFOs, devices are no charts
        ::close(fd);
        return false;
    }
    // O_NONBLOCK stays: it changes nothing for a regular file, and the scan opens thousands of them.
    // Another opener that refuses the sharing we ask for, or that we refuse, makes the open fail.
    int lock = (share & ShareWrite) ? 0 : ((share & ShareRead) && !writing) ? LOCK_SH : LOCK_EX;
    // LOCK_NB fails at once instead of waiting for the holder. OpenRead arrives here with LOCK_SH,
    // so several readers coexist; ShareWrite skips locking. Closing the descriptor drops the lock.
    if (lock && ::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Emptied only once the lock is held; O_TRUNC at open would wipe a file that another opener
    // has locked.
    if ((disposition == CreateAlways || disposition == TruncateExisting) && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool CRawFileReader::OpenRead(const std::string& name)
{
    return Open(name, GenericRead, ShareRead, OpenExisting);
}

bool CRawFileReader::OpenReadIn(int folder, const char* name, bool listedRegular)
{
    return OpenAt(folder, name, GenericRead, ShareRead, OpenExisting, listedRegular);
}

long CRawFileReader::ReadRequest(void* buffer, std::uint32_t count)
{
    if (m_fd < 0)
        return -1;
    char* p = static_cast<char*>(buffer);
    std::uint32_t total = 0;
    while (total < count) {
        ssize_t n = ::read(m_fd, p + total, count - total);
        // A signal that interrupts the read is no failure: the same request is made again.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // End of file gives a short count, or 0, but not -1.
        if (n == 0)
            break;
        total += static_cast<std::uint32_t>(n);
    }
    return static_cast<long>(total);
}

std::uint32_t CRawFileReader::Read(void* buffer, std::uint32_t count)
{
    long n = ReadRequest(buffer, count);
    if (n >= 0)
        return static_cast<std::uint32_t>(n);
    if (count <= kPieceSize)
        return 0;
    char* p = static_cast<char*>(buffer);
    std::uint32_t remaining = count;
    std::uint32_t delivered = 0;
    // For example, 150,000 bytes become two pieces of 65,535 and a last one of 18,930. The strict
    // comparison leaves 1 to 65,535 bytes for the request after the loop.
    while (remaining > kPieceSize) {
        long piece = ReadRequest(p, kPieceSize);
        if (piece < 0)
            return 0;
        delivered += static_cast<std::uint32_t>(piece);
        p += kPieceSize;
        remaining -= kPieceSize;
    }
    long piece = ReadRequest(p, remaining);
    if (piece < 0)
        return 0;
    return delivered + static_cast<std::uint32_t>(piece);
}

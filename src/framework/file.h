// Whole-file access for the editor's own files: open exclusively, read, write, replace atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// A file that could not be opened, read or written. Raised by CFile and CAtomicFile only; the command
// router catches it and shows Message() to the user.
class FileError : public std::runtime_error {
public:
    enum class Cause { NotFound, AccessDenied, SharingViolation, IsDirectory, NotRegularFile, BadPath, ReadFailed, WriteFailed, DiskFull, Generic };

    FileError(Cause cause, std::string path, int osError = 0);

    Cause cause() const { return m_cause; }
    const std::string& path() const { return m_path; }
    int osError() const { return m_osError; }

    // The user-facing text (UTF-8), naming the file by its full path.
    std::string Message() const;

    // Maps an errno value from open/read/write to a cause.
    static Cause CauseFromErrno(int err, bool writing);

private:
    Cause m_cause;
    std::string m_path;
    std::string m_fullPath;   // m_path made absolute where the error arose
    int m_osError;
};

// Test hook: lets a test make a chosen operation fail as the disk or the system would.
// The hook returns 0 to let the operation run, or an errno value to make it fail with that error.
// AnonymousTemp is CAtomicFile's nameless temporary file: failing it makes the save use a named one, as on
// a file system that has no nameless files. CreateBeside is any new file CAtomicFile makes in the target's
// folder (its temporary file, the copy of the old bytes): failing it with EACCES stands for a folder that
// may not be written, for NeedsUncopiedWrite too.
enum class FileOperation { Open, Read, Write, Flush, Rename, AnonymousTemp, CreateBeside };
using FileFaultHook = std::function<int(FileOperation op, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);   // empty function: no faults
int FileFaultFor(FileOperation op, const std::string& path);

// An open file. Opened without sharing: while it is open, no other CFile (in this or another process)
// can open the same file. Only regular files are opened: a folder, a FIFO or a device is refused at once
// (never waited on). Reads at end of file deliver nothing and are no error; a write that the disk cannot
// take whole raises FileError.
class CFile {
public:
    enum class Mode { Read, CreateWrite };

    CFile(const std::string& path, Mode mode);
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Reads up to count bytes; returns how many were delivered (less than count only at end of file).
    std::size_t Read(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count);
    std::uint64_t Length() const;
    void Flush();   // flushes the data to the disk (fsync)
    void Close();
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

// Writes a whole new version of a file, then puts it in place of the old one in one step: the data go to
// a temporary file in the same folder, which replaces the target on Commit() once it is complete and on
// the disk, and the folder is synced so that the new name lasts too. If anything fails before that, or
// the object is destroyed without Commit(), the temporary file is removed and the target keeps its old
// content. The temporary file has no name until Commit() where the file system allows it, so a process
// killed while saving leaves nothing behind; a named one (".trakdex-save-*") that a killed save left is
// removed by the next save in that folder, and one that a live save holds never is.
// A target that another opener holds locked, that we may not write, or that is not a regular file is
// refused. A target that is a link is replaced where the link leads (a dangling link: created there).
// The new file keeps the mode of the file it replaces, its extended attributes (access control lists
// among them) and its owner and group where we may set them.
// A file with more than one hard link is written where it is, so that every name keeps seeing it: a
// synced copy of the old bytes is made beside it first ("NAME.trakdex-copy-*") and removed once the new
// bytes are synced, so that a crash leaves one whole version; a write that fails puts the old bytes back.
// Where no copy can be made (a folder we may not write, holding a file we may), the file is written in
// place without one only when the caller allows it (InPlace::Allowed, after asking the user; see
// NeedsUncopiedWrite), else the save is refused as before.
class CAtomicFile {
public:
    enum class InPlace { Refused, Allowed };
    explicit CAtomicFile(const std::string& path, InPlace uncopied = InPlace::Refused);
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    void Write(const void* buffer, std::size_t count);
    void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
    void Commit();
    const std::string& path() const { return m_path; }

private:
    void CreateTemporary(const std::string& folder);
    void NameTemporary(const std::string& folder);
    void StartInPlace(const std::string& folder, bool withCopy);
    void CommitInPlace(const std::string& folder);
    void PutOldBytesBack();
    void Discard();

    std::string m_path;
    std::string m_targetPath;   // m_path, or the file it links to
    std::string m_tempPath;     // empty while the temporary file has no name
    int m_fd = -1;              // the temporary file, or the target itself when written in place
    int m_targetLockFd = -1;
    bool m_committed = false;
    // Writing in place: the old bytes (to put back if the write fails), the copy beside the target (empty
    // without one) and how far the new bytes have overwritten the old.
    bool m_inPlace = false;
    std::string m_oldBytes;
    std::string m_copyPath;
    std::uint64_t m_written = 0;
    bool m_touched = false;   // the target's bytes may differ from the old ones
};

// Whether writing path would need CAtomicFile::InPlace::Allowed: the file is there and may be written,
// but its folder may not, so that neither a new version nor a copy can be made beside it.
bool NeedsUncopiedWrite(const std::string& path);

// What tells that a file changed behind our back: which file its name stands for, its size and the time
// of its last change. Two stamps of one path differ when another program wrote or replaced the file.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);   // links followed; a missing file: exists false

// Whether two paths name one file: the same file on the disk when both exist (whatever links or names
// lead there), else the same full path.
bool IsSameFile(const std::string& a, const std::string& b);

// Writes bytes as the whole new content of path (CAtomicFile, committed).
void WriteWholeFile(const std::string& path, const std::string& bytes);
// Reads a whole file (opened as CFile::Mode::Read).
std::string ReadWholeFile(const std::string& path);

// Reads chart files straight from an operating-system file descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CRawFileReader {
public:
    // Access, sharing and disposition values, after the system calls they stand for.
    enum Access : std::uint32_t { GenericRead = 0x80000000u, GenericWrite = 0x40000000u };
    enum Share : std::uint32_t { ShareNone = 0, ShareRead = 1, ShareWrite = 2 };
    enum Disposition : std::uint32_t { CreateNew = 1, CreateAlways = 2, OpenExisting = 3, OpenAlways = 4, TruncateExisting = 5 };

    CRawFileReader();
    virtual ~CRawFileReader();
    CRawFileReader(const CRawFileReader&) = delete;
    CRawFileReader& operator=(const CRawFileReader&) = delete;

    // Opens a file (closing any open one first). Sharing is enforced with advisory locks: ShareNone takes
    // the file exclusively, ShareRead lets others read but not write. Folders are never opened.
    bool Open(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition);
    // Read access, others may read meanwhile, the file must exist.
    bool OpenRead(const std::string& name);
    // The same for a file named inside an open folder (a file descriptor of the folder): the folder's own
    // path is not looked up again for every file in it. `listedRegular`: the folder's listing says the
    // name is a regular file (not a link), which spares asking the opened file for its type.
    bool OpenReadIn(int folder, const char* name, bool listedRegular = false);
    // Reads count bytes at the current position; returns the bytes delivered, 0 on failure. A failed
    // request of more than 65,535 bytes is retried in pieces of at most 65,535 bytes.
    std::uint32_t Read(void* buffer, std::uint32_t count);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    static constexpr std::uint32_t kPieceSize = 65535;

protected:
    // One read request; overridable so that tests can make requests fail.
    virtual long ReadRequest(void* buffer, std::uint32_t count);

private:
    bool OpenAt(int folder, const char* name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                bool knownRegular = false);

    int m_fd = -1;
};

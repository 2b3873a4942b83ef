/*
 * Builds the fixtures that tests run on: a temporary folder that becomes the current directory,
 * chart records with predictable bytes, list file images put together from tables, and unusual
 * files such as FIFOs and dangling links. Records and date entries are first filled with a pattern
 * and then given their named fields, so the table writer can copy them into an image as raw
 * memory. The hang guard shares one static text buffer with its signal handler, and a process has
 * a single alarm, so two guards must not be alive at once.
 */
#include "test_support.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

TempWorkDir::TempWorkDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "trakdex-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    // mkdtemp has replaced the X's inside pattern's own buffer, so pattern now names the folder it
    // made.
    m_path = pattern;
    m_previous = std::filesystem::current_path();
    std::filesystem::current_path(m_path);
}

TempWorkDir::~TempWorkDir()
{
    // The error_code overloads keep the destructor from throwing. The old directory is restored
    // first, so that the process is not left standing in a deleted folder.
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
    std::filesystem::remove_all(m_path, ec);
}

ChartHeader MakeRecord(std::int32_t songId, const std::string& title, const std::string& artist)
{
    ChartHeader record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    // Must come before the named fields, which it would overwrite. With songId 1, byte 0 is 0 + 7
    // + 3 = 10, byte 1 is 41, and byte 8 is 258, cut to 2.
    for (std::size_t i = 0; i < sizeof record; ++i)
        bytes[i] = static_cast<unsigned char>((i * 31 + static_cast<unsigned>(songId) * 7 + 3) & 0xFF);
    record.songId = songId;
    StoreFieldText(record.title, title);
    StoreFieldText(record.artist, artist);
    StoreFieldText(record.editor, "ed");
    StoreFieldText(record.qmdFileName, "kiro" + std::to_string(songId) + ".qmd");
    record.genre = 1;
    record.bpm = 120.5f;
    record.ver = 1.25f;
    record.qntVer = 2.5f;
    record.fileVer = 3;
    record.level[0] = 1;
    record.level[1] = 5;
    record.level[2] = 9;
    record.noteCount[0] = 100;
    record.noteCount[1] = 200;
    record.noteCount[2] = 300;
    return record;
}

ChartHeader MakeAwkwardRecord(std::int32_t songId)
{
    ChartHeader record = MakeRecord(songId);
    std::memset(record.title, 'W', sizeof record.title);
    std::memset(record.artist, '\xB0', sizeof record.artist);
    // A NaN is unequal even to itself, so this field can only be matched by comparing bytes.
    record.ver = std::numeric_limits<float>::quiet_NaN();
    record.bpm = std::numeric_limits<float>::infinity();
    record.qntVer = -1e30f;
    record.level[0] = 65535;
    record.fileVer = 255;
    record.noteCount[2] = std::numeric_limits<std::int32_t>::min();
    record.genre = 200;
    return record;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    // For an empty file this inserts nothing and sets out's failbit, but str() still returns an
    // empty string.
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {
void AppendU32(std::string& out, std::uint32_t value)
{
    // Lowest byte first, whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}
template <typename T>
void AppendTable(std::string& out, const std::vector<T>& table)
{
    // The count goes before the entries, so an empty table still takes four zero bytes.
    AppendU32(out, static_cast<std::uint32_t>(table.size()));
    out.append(reinterpret_cast<const char*>(table.data()), table.size() * sizeof(T));
}
} // namespace

std::string ListFileImage(const std::vector<ChartHeader>& records, const std::vector<NewSongEntry>& newSongs,
                          const std::vector<PriceEntry>& prices, const std::vector<RegisterDateEntry>& dates, bool withRecords)
{
    std::string out;
    // Without records their count is left out too, so the image starts with the new-song count.
    if (withRecords)
        AppendTable(out, records);
    AppendTable(out, newSongs);
    AppendTable(out, prices);
    AppendTable(out, dates);
    return out;
}

RegisterDateEntry MakeDate(std::int32_t songId, const std::string& text)
{
    RegisterDateEntry entry;
    std::memset(&entry, 0x5A, sizeof entry);   // bytes after the NUL are kept as they are
    entry.songId = songId;
    StoreFieldText(entry.registerDate, text);
    return entry;
}

namespace {
// A plain static array, so the signal handler can read it without allocating memory.
char g_hangWhat[256];

extern "C" void OnHang(int)
{
    static const char prefix[] = "\n*** hung, stopped after its time limit: ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, g_hangWhat, std::strlen(g_hangWhat));
    (void)!::write(2, "\n", 1);
    ::_exit(124);
}
} // namespace

HangGuard::HangGuard(const std::string& what, unsigned seconds)
{
    // Text and handler are in place before the alarm starts. Text over 255 characters is cut, and
    // a percent sign in it prints as itself.
    std::snprintf(g_hangWhat, sizeof g_hangWhat, "%s", what.c_str());
    std::signal(SIGALRM, OnHang);
    ::alarm(seconds);
}

HangGuard::~HangGuard()
{
    ::alarm(0);
    // Only after the alarm is cancelled, since SIGALRM's default action would end the program
    // without the message.
    std::signal(SIGALRM, SIG_DFL);
}

const char* SpecialFileName(SpecialFile kind)
{
    switch (kind) {
    case SpecialFile::Fifo: return "FIFO";
    case SpecialFile::DeviceLink: return "link to a device";
    case SpecialFile::DanglingLink: return "dangling link";
    case SpecialFile::Folder: return "folder";
    }
    return "?";
}

bool MakeSpecialFile(SpecialFile kind, const std::string& path)
{
    switch (kind) {
    case SpecialFile::Fifo: return ::mkfifo(path.c_str(), 0666) == 0;
    case SpecialFile::Folder: return std::filesystem::create_directory(path);
    case SpecialFile::DanglingLink:
        // The link holds a bare file name, which resolves against the link's own folder:
        // "/tmp/t/a" points to "a.target" beside it.
        std::filesystem::create_symlink(std::filesystem::path(path).filename().string() + ".target", path);
        return true;
    case SpecialFile::DeviceLink: {
        // Our own null device, so that a fault could never replace the system's; /dev/null only where
        // this user could not replace it anyway.
        const std::string device = path + ".device";
        // Making a device node usually needs privileges, so an ordinary user falls through to the
        // check below.
        if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            std::filesystem::create_symlink(std::filesystem::path(device).filename(), path);
            return true;
        }
        if (::access("/dev", W_OK) == 0)
            return false;
        std::filesystem::create_symlink("/dev/null", path);
        return true;
    }
    }
    return false;
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting lets tests compare against a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

/*
 * Supplies the benchmarks with list files on disk and with the least-work counterparts they are
 * timed against. A list file is four tables, each a 4-byte count followed by its entries, in the
 * order records, marks, prices, dates. Reading goes one of two ways: the whole file into a string
 * that TablesOf views in place, or table by table straight into vectors. The writing side gathers
 * counts and entries into iovec parts and hands them to WriteDurably. A list file that cannot be
 * opened throws; a failed write, sync or rename aborts the process.
 */
#include "bench_support.h"

#include "framework/fresh_memory.h"

#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace benchfix {

const ListOnDisk& ListFixture(std::size_t songs)
{
    static std::map<std::size_t, std::unique_ptr<ListOnDisk>> made;
    // The map holds pointers and nothing is erased, so a returned reference stays valid while
    // other sizes are added.
    auto& slot = made[songs];
    if (!slot) {
        slot = std::make_unique<ListOnDisk>();
        slot->list = MakeSongList(songs);
        slot->listPath = slot->folder / "Trakdex.dat";
        WritePlainFile(slot->listPath, slot->list.ListFileBytes());
    }
    return *slot;
}

void OpenInView(CTrakdexView& view, const std::string& listPath)
{
    // Taken before the open, because FloorSave and FloorScan write to relative names that resolve
    // against the working directory.
    const std::filesystem::path here = std::filesystem::current_path();
    view.OpenListFile(listPath);
    std::filesystem::current_path(here);
}

namespace {

std::string ReadPlain(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path);
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // read may deliver less than was asked, so it is repeated from where the last one stopped. If
    // the file ends early, the string is cut to the bytes that came.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

// Returns a pointer into bytes, not a copy, so the string must outlive the result and stay
// unchanged. pos moves on even when the count does not fit: with 10 bytes and pos 8, count stays 0
// and pos becomes 12, which TablesOf then sees as past the end.
template <typename T>
const T* Table(const std::string& bytes, std::size_t& pos, std::uint32_t& count)
{
    count = 0;
    if (pos + 4 <= bytes.size())
        std::memcpy(&count, bytes.data() + pos, 4);
    pos += 4;
    const T* entries = reinterpret_cast<const T*>(bytes.data() + pos);
    pos += std::size_t(count) * sizeof(T);
    return entries;
}

// A list file's four tables, in place in its bytes.
struct ListTables {
    std::uint32_t n = 0, a = 0, b = 0, c = 0;   // records, new-song marks, prices, dates
    const ChartHeader* records;
    const NewSongEntry* marks;
    const PriceEntry* prices;
    const RegisterDateEntry* dates;
    bool whole;   // the counts stay within the bytes
};

ListTables TablesOf(const std::string& bytes)
{
    std::size_t pos = 0;
    ListTables t;
    t.records = Table<ChartHeader>(bytes, pos, t.n);
    t.marks = Table<NewSongEntry>(bytes, pos, t.a);
    t.prices = Table<PriceEntry>(bytes, pos, t.b);
    t.dates = Table<RegisterDateEntry>(bytes, pos, t.c);
    // One test covers all four tables, since pos only grows. Bytes left over after the dates are
    // accepted.
    t.whole = pos <= bytes.size();
    return t;
}

// A text that fills its whole field has no terminating zero, so the search stops at the field's
// width.
int Len(const char* field, std::size_t width)
{
    return static_cast<int>(::strnlen(field, width));
}

} // namespace

std::size_t FloorReadAndFormat(const std::string& listPath)
{
    return FloorFormat(ReadPlain(listPath));
}

namespace {

// Reads size bytes at the file's position; throws unless all of them come.
void ReadExactly(int fd, void* into, std::size_t size, const std::string& path)
{
    auto* p = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            throw std::runtime_error("cannot read " + path);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

// A table's count, then its entries read straight into the vector.
template <typename T>
void ReadTable(int fd, std::size_t& left, std::vector<T>& table, const std::string& path, bool backed)
{
    std::uint32_t count = 0;
    if (left < sizeof count)
        throw std::runtime_error("not a whole list file: " + path);
    ReadExactly(fd, &count, sizeof count, path);
    left -= sizeof count;
    // Dividing what is left avoids an overflowing product and refuses a bad count before memory is
    // asked for. With 100 bytes left and 24-byte entries, 4 passes and 5 throws.
    if (count > left / sizeof(T))
        throw std::runtime_error("not a whole list file: " + path);
    // Has to come before resize, which writes initial values into the new entries and so touches
    // their memory.
    if (backed)
        freshmemory::BackRoomFor(table, count);
    table.resize(count);
    ReadExactly(fd, table.data(), std::size_t(count) * sizeof(T), path);
    left -= std::size_t(count) * sizeof(T);
}

} // namespace

SongList FloorReadTables(const std::string& listPath, bool backed)
{
    const int fd = ::open(listPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot open " + listPath);
    SongList list;
    try {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            throw std::runtime_error("cannot read " + listPath);
        // The budget the four reads share: each takes its count and entries off it, so their order
        // must be the file's order.
        std::size_t left = static_cast<std::size_t>(st.st_size);
        ReadTable(fd, left, list.records, listPath, backed);
        ReadTable(fd, left, list.newSongs, listPath, backed);
        ReadTable(fd, left, list.prices, listPath, backed);
        ReadTable(fd, left, list.registerDates, listPath, backed);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return list;
}

std::string ReadPlainFile(const std::string& path)
{
    return ReadPlain(path);
}

SongList SongListFromBytes(const std::string& bytes)
{
    const ListTables t = TablesOf(bytes);
    // Must precede the copying below, which trusts the counts to stay within bytes.
    if (!t.whole)
        throw std::runtime_error("not a whole list file");
    return { { t.records, t.records + t.n }, { t.marks, t.marks + t.a }, { t.prices, t.prices + t.b },
             { t.dates, t.dates + t.c } };
}

std::size_t FloorFormat(const std::string& bytes)
{
    // The names bind by position, so they must follow the order of ListTables' fields; four of
    // them share a type, and a swap would still compile.
    const auto [n, a, b, c, records, marks, prices, dates, whole] = TablesOf(bytes);
    (void)whole;   // the floor is only given whole files

    std::string out;
    out.resize(std::size_t(n) * 320);
    char* p = out.data();
    char* end = out.data() + out.size();
    const NewSongEntry noMark {};
    const PriceEntry noPrice {};
    for (std::uint32_t i = 0; i < n; ++i) {
        const ChartHeader& h = records[i];
        // A side table may be shorter than the records; the records beyond its end get zeroed
        // entries.
        const NewSongEntry& m = i < a ? marks[i] : noMark;
        const PriceEntry& pr = i < b ? prices[i] : noPrice;
        // Unsigned, so that the shift brings in zeros. The low half comes first in the chart name:
        // id 131073 is 0x20001 and gives kiro1_2.qnt.
        const auto id = static_cast<std::uint32_t>(h.songId);
        const char* date = i < c ? dates[i].registerDate : "";
        // One call per record with all 24 texts, '\t' between them.
        int w = std::snprintf(p, static_cast<std::size_t>(end - p),
                              "%d\tkiro%u_%u.qnt\t%.*s\t%d\t%d\t%d\t%d\t%d\t%d\t%.*s\t%.*s\t%.*s\t%.2f\t%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%d\t%.2f\t%.*s\n",
                              h.songId, id & 0xFFFF, id >> 16, Len(h.title, 64), h.title, m.newMark, m.latestMark, m.updateMark,
                              pr.wonPrice, pr.gemPrice, pr.nonePrice, Len(h.artist, 32), h.artist, Len(h.editor, 32), h.editor,
                              Len(h.qmdFileName, 32), h.qmdFileName, static_cast<double>(h.qntVer), h.fileVer, h.level[0],
                              h.level[1], h.level[2], h.genre < 11 ? layout::kGenreNames[h.genre] : "?",
                              static_cast<int>(std::trunc(h.bpm)), h.noteCount[0], h.noteCount[1], h.noteCount[2],
                              static_cast<double>(h.ver), i < c ? Len(date, 24) : 0, date);
        // snprintf returns the length it wanted, so a value that reaches the remaining space means
        // a cut line. Formatting stops there and that record is not counted.
        if (w < 0 || w >= end - p)
            break;
        p += w;
    }
    return static_cast<std::size_t>(p - out.data());
}

} // namespace benchfix

namespace benchfix {

namespace {

void Sync(int fd)
{
    if (::fsync(fd) != 0)
        std::abort();
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Fills two parts, the count (returned) and the entries (through data). Both point at the caller's
// memory, so count and table must live until the write is done. The const_cast is there because
// iovec has no const form; writev only reads.
template <typename T>
iovec Counted(const std::vector<T>& table, std::uint32_t& count, iovec* data)
{
    count = static_cast<std::uint32_t>(table.size());
    *data = { const_cast<T*>(table.data()), table.size() * sizeof(T) };
    return { &count, 4 };
}

} // namespace

void WriteDurably(const std::string& path, const iovec* parts, int count)
{
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp replaces the X's in this string, which the rename then uses.
    std::string temp = FolderOf(path) + "/.floor-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0 || ::writev(fd, parts, count) < 0)
        std::abort();
    // Before the rename, or a crash could leave the new name on contents that never reached the
    // disk.
    Sync(fd);
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        std::abort();
    // The rename changes the folder's own entries, which syncing the file does not cover.
    if (kSavesSyncTheFolder) {
        int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            std::abort();
        Sync(folder);
        ::close(folder);
    }
}

void FloorSave(const SongList& list)
{
    std::uint32_t counts[4];
    // Even parts are counts, odd parts the entries that belong to them.
    iovec parts[8];
    parts[0] = Counted(list.records, counts[0], &parts[1]);
    parts[2] = Counted(list.newSongs, counts[1], &parts[3]);
    parts[4] = Counted(list.prices, counts[2], &parts[5]);
    parts[6] = Counted(list.registerDates, counts[3], &parts[7]);
    WriteDurably("Trakdex.dat", parts, 8);
    // Skipping the first two parts leaves out the records: this file holds the marks, prices and
    // dates, each with its count.
    WriteDurably("MusicPrice.dat", parts + 2, 6);
}

std::size_t FloorScan(const std::string& folder, std::vector<ChartHeader>& records)
{
    records.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        std::abort();
    while (const dirent* entry = ::readdir(dir)) {
        std::size_t length = std::strlen(entry->d_name);
        // The length test keeps the pointer from falling before the name. Case is ignored, so
        // A.QNT counts as a chart too.
        if (length < 4 || ::strcasecmp(entry->d_name + length - 4, ".qnt") != 0)
            continue;
        int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0)   // a chart that another program writes is not read half-way
            std::abort();
        // Zeroed first, so a chart shorter than the header leaves the rest of its fields at zero.
        ChartHeader header {};
        if (::read(fd, &header, sizeof header) < 0)
            std::abort();
        ::close(fd);
        records.push_back(header);
    }
    ::closedir(dir);
    // readdir gives no useful order. Ids compare as unsigned, so a negative one sorts after all
    // the positive ones: -1 counts as 4294967295.
    std::sort(records.begin(), records.end(), [](const ChartHeader& a, const ChartHeader& b) {
        return static_cast<std::uint32_t>(a.songId) < static_cast<std::uint32_t>(b.songId);
    });
    std::uint32_t counts[3] = { static_cast<std::uint32_t>(records.size()), 0, 0 };
    // The last part covers counts[1] and counts[2] in one 8-byte piece, two empty tables after the
    // records. An empty folder thus gives a 12-byte file.
    iovec parts[3] = { { &counts[0], 4 }, { records.data(), records.size() * sizeof(ChartHeader) }, { &counts[1], 8 } };
    WriteDurably("Trakdex.dat", parts, 3);
    return records.size();
}

} // namespace benchfix

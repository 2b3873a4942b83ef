#include "catalogue/song_catalogue.h"

#include "catalogue/raw_file_reader.h"
#include "framework/file.h"
#include "framework/fresh_memory.h"
#include "framework/format_text.h"
#include "framework/messages.h"
#include "framework/shell.h"
#include "framework/threads.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <type_traits>
#include <utility>

namespace {

// Counts and entries are stored little-endian, as they are in memory on this machine.
static_assert(std::endian::native == std::endian::little, "list files are read and written as memory images");

// Where a list or price file goes: a file being written (CAtomicFile) or its image in memory.
struct StringSink {
    std::string& out;
    void Write(const void* bytes, std::size_t count) { out.append(static_cast<const char*>(bytes), count); }
};

// A count and its entries, written straight from the collection (a list can be tens of megabytes).
template <typename Sink, typename Entry>
void WriteTable(Sink& sink, const std::vector<Entry>& table)
{
    const auto count = static_cast<std::uint32_t>(table.size());
    sink.Write(&count, sizeof count);
    if (!table.empty())
        sink.Write(table.data(), table.size() * sizeof(Entry));
}

// The price file, which is also the list file's full form from its new-song count on.
template <typename Sink>
void WriteSideTables(Sink& sink, const CSongCatalogue& catalogue)
{
    WriteTable(sink, catalogue.NewSongs());
    WriteTable(sink, catalogue.Prices());
    WriteTable(sink, catalogue.RegisterDates());
}

// Reads counts and fixed-size entries from a list or price file straight into the collections, front to
// back, so each byte is read once, into its final place. Every count is bounded by the bytes that are
// really there, so a damaged file never makes us allocate more than it holds, and a file longer than its
// counts need is read no further; the damage is remembered.
class TableReader {
public:
    // `progress`, when given, hears of every piece read (in bytes of the file) and may stop the reading.
    TableReader(CFile& file, WorkProgress* progress = nullptr) : m_file(file), m_left(file.Length()), m_size(m_left), m_progress(progress) {}

    // A count that the file lacks altogether reads as 0 (the short form ends before a count).
    std::uint32_t ReadCount()
    {
        if (m_left == 0)
            return 0;
        std::uint32_t value = 0;
        if (m_left < sizeof value || m_file.Read(&value, sizeof value) != sizeof value) {
            Damage();
            return 0;
        }
        m_left -= sizeof value;
        return value;
    }

    template <typename Entry>
    void ReadEntries(std::uint32_t count, std::vector<Entry>& into)
    {
        static_assert(std::is_trivially_copyable_v<Entry>);
        std::size_t whole = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_left / sizeof(Entry)));
        if (whole < count)
            m_damaged = true;
        freshmemory::BackRoomFor(into, whole);
        // A piece at a time: the vector can only grow by entries it initialises, and a piece is zeroed
        // while it is hot in the cache, right before the read overwrites it.
        constexpr std::size_t kPiece = std::max<std::size_t>(1, (64 * 1024) / sizeof(Entry));
        while (whole > 0) {
            if (m_progress && !m_progress->Done(m_size - m_left)) {
                m_cancelled = true;
                m_left = 0;
                return;
            }
            const std::size_t n = std::min(whole, kPiece);
            const std::size_t old = into.size();
            into.resize(old + n);
            const std::size_t got = m_file.Read(into.data() + old, n * sizeof(Entry));
            m_left -= got;
            whole -= n;
            if (got < n * sizeof(Entry)) {   // the file shrank while we read it
                into.resize(old + got / sizeof(Entry));
                m_damaged = true;
                break;
            }
        }
        if (m_damaged)
            m_left = 0;   // nothing after a damaged table can be trusted
    }

    bool damaged() const { return m_damaged; }
    bool cancelled() const { return m_cancelled; }
    // Bytes after the last table that was read.
    std::uint64_t left() const { return m_left; }

private:
    void Damage()
    {
        m_damaged = true;
        m_left = 0;
    }

    CFile& m_file;
    std::uint64_t m_left;   // bytes of the file not yet read
    std::uint64_t m_size;
    WorkProgress* m_progress;
    bool m_damaged = false;
    bool m_cancelled = false;
};

} // namespace

bool IsChartFileName(const char* name)
{
    std::size_t length = std::strlen(name);
    return length >= 4 && ::strcasecmp(name + length - 4, ".qnt") == 0;
}

std::optional<std::uint32_t> ReadChartHeader(CRawFileReader& reader, int folder, const char* name, ChartHeader& header,
                                             bool listedRegular)
{
    if (!reader.OpenReadIn(folder, name, listedRegular))
        return std::nullopt;
    header = ChartHeader {};   // a short chart leaves zeros in the tail
    return reader.Read(&header, sizeof header);
}

ChartPack ReadChartPack(const std::vector<std::string>& paths, WorkProgress* progress)
{
    ChartPack pack;
    CRawFileReader reader;
    auto fail = [&](ChartPack::Failure failure, std::string path) {
        pack.failure = failure;
        pack.failedPath = AbsolutePath(path);
        pack.charts.clear();
        return false;
    };
    auto readChart = [&](int folder, const char* name, std::string path, bool listedRegular) {
        if (progress && !progress->Done(pack.charts.size())) {
            pack.failure = ChartPack::Failure::Cancelled;
            pack.charts.clear();
            return false;
        }
        PackChart chart { AbsolutePath(path), {} };
        const std::optional<std::uint32_t> read = ReadChartHeader(reader, folder, name, chart.header, listedRegular);
        if (!read)
            return fail(ChartPack::Failure::Unreadable, path);
        if (*read == 0)   // an empty file, or a read that failed: nothing of a chart
            return fail(ChartPack::Failure::Empty, path);
        pack.charts.push_back(std::move(chart));
        return true;
    };
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (!readChart(AT_FDCWD, path.c_str(), path, false))
                return pack;
            continue;
        }
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
        if (!dir) {
            fail(ChartPack::Failure::NoFolder, path);
            return pack;
        }
        const std::size_t before = pack.charts.size();
        const std::string folder = AbsolutePath(path);
        while (const dirent* entry = ::readdir(dir.get()))
            if (IsChartFileName(entry->d_name) &&
                !readChart(::dirfd(dir.get()), entry->d_name, folder + "/" + entry->d_name, entry->d_type == DT_REG))
                return pack;
        if (pack.charts.size() == before) {
            fail(ChartPack::Failure::NoCharts, path);
            return pack;
        }
    }
    reader.Close();
    return pack;
}

struct CSongCatalogue::Loaded {
    SongListImage list;
    bool cancelled = false;   // the user cancelled the reading: nothing else is set
    bool cutShort = false;
    std::uint64_t bytesAfter = 0;
};

CSongCatalogue::CSongCatalogue(Shell& shell) : m_shell(shell) {}

CSongCatalogue::~CSongCatalogue() = default;

void CSongCatalogue::Clear()
{
    Restore(SongListImage {});
}

void CSongCatalogue::ReplaceAll(SongListImage list)
{
    ReplaceTable(m_records, std::move(list.records));
    ReplaceSideTables(std::move(list.newSongs), std::move(list.prices), std::move(list.registerDates));
}

void CSongCatalogue::ReplaceSideTables(std::vector<NewSongEntry> newSongs, std::vector<PriceEntry> prices,
                                       std::vector<RegisterDateEntry> registerDates)
{
    ReplaceTable(m_newSongs, std::move(newSongs));
    ReplaceTable(m_prices, std::move(prices));
    ReplaceTable(m_registerDates, std::move(registerDates));
}

template <typename Entry>
void CSongCatalogue::ReplaceTable(std::vector<Entry>& table, std::vector<Entry> with)
{
    WillChange();
    if (m_journal) {
        // Only what lies between the entries both tables start and end with changed.
        auto same = [](const Entry& a, const Entry& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        std::size_t start = 0;
        while (start < table.size() && start < with.size() && same(table[start], with[start]))
            ++start;
        std::size_t end = 0;
        while (end < table.size() - start && end < with.size() - start &&
               same(table[table.size() - 1 - end], with[with.size() - 1 - end]))
            ++end;
        if (start + end < table.size() || start + end < with.size()) {
            auto bytes = [&](const std::vector<Entry>& of) {
                return std::string(reinterpret_cast<const char*>(of.data() + start), (of.size() - start - end) * sizeof(Entry));
            };
            m_journal->push_back({ TableOf(table), start, bytes(table), bytes(with) });
        }
    }
    table = std::move(with);
    ++m_lookupChanges;
}

void CSongCatalogue::RewriteRecords(const std::function<bool(const ChartHeader&, ChartHeader&)>& rewritten)
{
    // The records that change are found first, while the tables are as they were: nobody is told of a
    // change that is none.
    constexpr std::size_t kRecordsAPart = 16384;
    std::vector<unsigned char> changes(m_records.size());
    threads::ForEachPart(m_records.size(), kRecordsAPart, [&](std::size_t begin, std::size_t end) {
        ChartHeader into;
        for (std::size_t i = begin; i < end; ++i)
            changes[i] = rewritten(m_records[i], into) && std::memcmp(&into, &m_records[i], sizeof into) != 0;
    });
    if (std::find(changes.begin(), changes.end(), 1) == changes.end())
        return;
    if (m_journal) {   // each change noted in turn
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (ChartHeader into; changes[i] && rewritten(m_records[i], into))
                Put(m_records, i, into);
        return;
    }
    WillChange();
    std::atomic<bool> idsChanged = false;
    threads::ForEachPart(m_records.size(), kRecordsAPart, [&](std::size_t begin, std::size_t end) {
        ChartHeader into;
        for (std::size_t i = begin; i < end; ++i) {
            if (!changes[i] || !rewritten(m_records[i], into))
                continue;
            if (into.songId != m_records[i].songId)
                idsChanged = true;
            m_records[i] = into;
        }
    });
    if (idsChanged)
        ++m_lookupChanges;
}

void CSongCatalogue::RemoveEntries(SongTable table, const std::vector<std::size_t>& positions)
{
    switch (table) {
    case SongTable::Records: RemoveAt(m_records, positions); break;
    case SongTable::NewSongs: RemoveAt(m_newSongs, positions); break;
    case SongTable::Prices: RemoveAt(m_prices, positions); break;
    case SongTable::RegisterDates: RemoveAt(m_registerDates, positions); break;
    }
}

template <typename Entry>
void CSongCatalogue::RemoveAt(std::vector<Entry>& table, const std::vector<std::size_t>& positions)
{
    if (positions.empty())
        return;
    WillChange();
    ++m_lookupChanges;
    if (m_journal) {
        // The last run first: each change then names the places of the entries before it as they were,
        // and undo, newest first, puts the first run back first.
        for (std::size_t end = positions.size(); end > 0;) {
            std::size_t begin = end - 1;
            while (begin > 0 && positions[begin - 1] + 1 == positions[begin])
                --begin;
            const std::size_t at = positions[begin];
            m_journal->push_back({ TableOf(table), at,
                                   std::string(reinterpret_cast<const char*>(&table[at]), (end - begin) * sizeof(Entry)), {} });
            end = begin;
        }
    }
    // One pass: every entry after the first removed one moves once.
    std::size_t kept = positions.front(), next = 0;
    for (std::size_t i = positions.front(); i < table.size(); ++i) {
        if (next < positions.size() && positions[next] == i)
            ++next;
        else
            table[kept++] = table[i];
    }
    table.resize(kept);
}

bool CSongCatalogue::Splice(const TableSplice& splice, bool undo)
{
    const std::string& out = undo ? splice.inserted : splice.removed;
    const std::string& in = undo ? splice.removed : splice.inserted;
    WillChange();
    ++m_lookupChanges;
    auto apply = [&](auto& table) {
        using Entry = typename std::decay_t<decltype(table)>::value_type;
        const std::size_t outCount = out.size() / sizeof(Entry);
        const std::size_t inCount = in.size() / sizeof(Entry);
        if (splice.at > table.size() || outCount > table.size() - splice.at)
            return false;
        std::vector<Entry> entries(inCount);
        if (inCount)
            std::memcpy(entries.data(), in.data(), inCount * sizeof(Entry));
        const auto at = table.begin() + static_cast<std::ptrdiff_t>(splice.at);
        table.erase(at, at + static_cast<std::ptrdiff_t>(outCount));
        table.insert(table.begin() + static_cast<std::ptrdiff_t>(splice.at), entries.begin(), entries.end());
        return true;
    };
    switch (splice.table) {
    case SongTable::Records: return apply(m_records);
    case SongTable::NewSongs: return apply(m_newSongs);
    case SongTable::Prices: return apply(m_prices);
    case SongTable::RegisterDates: return apply(m_registerDates);
    }
    return false;
}

SongListImage CSongCatalogue::TakeSnapshot() const
{
    return SongListImage { m_records, m_newSongs, m_prices, m_registerDates };
}

void CSongCatalogue::Restore(SongListImage snapshot)
{
    ReplaceAll(std::move(snapshot));
}

CSongCatalogue::Loaded CSongCatalogue::ReadListFile(const std::string& path, bool withRecords, WorkProgress::Cancel cancel) const
{
    Loaded loaded;
    SongListImage& list = loaded.list;
    {
        CFile file(path, CFile::Mode::Read);
        WorkProgress progress(m_shell, msg::Text(msg::Id::ReadingList), file.Length(), cancel);
        TableReader reader(file, &progress);
        if (withRecords)
            reader.ReadEntries(reader.ReadCount(), list.records);
        reader.ReadEntries(reader.ReadCount(), list.newSongs);
        reader.ReadEntries(reader.ReadCount(), list.prices);
        reader.ReadEntries(reader.ReadCount(), list.registerDates);
        if (reader.cancelled())
            return Loaded { {}, true };
        loaded.cutShort = reader.damaged();
        loaded.bytesAfter = reader.left();
        file.Close();
    }
    const std::string full = AbsolutePath(path);   // the messages name the file by its full path
    if (loaded.cutShort) {
        if (withRecords)
            m_shell.ShowMessage(msg::Text(msg::Id::ListCutShort,
                                          { full, list.records.size(), list.newSongs.size(), list.prices.size(),
                                            list.registerDates.size() }));
        else
            m_shell.ShowMessage(msg::Text(msg::Id::PriceFileCutShort,
                                          { full, list.newSongs.size(), list.prices.size(), list.registerDates.size() }));
    } else if (withRecords && loaded.bytesAfter != 0) {
        m_shell.ShowMessage(msg::Text(msg::Id::BytesAfterTables, { full, static_cast<unsigned long long>(loaded.bytesAfter) }));
    }
    return loaded;
}

bool CSongCatalogue::LoadList(const std::string& path, WorkProgress::Cancel cancel)
{
    const std::string full = AbsolutePath(path);
    Loaded loaded = ReadListFile(path, true, cancel);
    if (loaded.cancelled)
        return false;
    ReplaceAll(std::move(loaded.list));
    m_damage = {};
    if (loaded.cutShort)
        m_damage = Damage { full, msg::Text(msg::Id::DamageCutShort) };
    else if (loaded.bytesAfter != 0)
        m_damage = Damage { full, msg::Text(msg::Id::DamageBytesAfter, { static_cast<unsigned long long>(loaded.bytesAfter) }) };
    return true;
}

void CSongCatalogue::ReloadList()
{
    LoadList(kListFileName, WorkProgress::Cancel::NotAllowed);
}

int CSongCatalogue::OpenList(const std::string& path)
{
    if (!LoadList(path))
        return kCancelled;

    auto prices = static_cast<int>(m_prices.size());
    auto newSongs = static_cast<int>(m_newSongs.size());
    if (prices != 0 && newSongs != 0)
        m_shell.ShowMessage(msg::Text(msg::Id::PricesAndNewSongs, { prices, newSongs }));
    else if (prices != 0)
        m_shell.ShowMessage(msg::Text(msg::Id::PricesOnly, { prices }));
    else if (newSongs != 0)
        m_shell.ShowMessage(msg::Text(msg::Id::NewSongsOnly, { newSongs }));
    else
        m_shell.ShowMessage(msg::Text(msg::Id::NoPricesNoNewSongs));
    return 1;
}

void CSongCatalogue::LoadPriceFile(const std::string& path)
{
    Loaded loaded = ReadListFile(path, false, WorkProgress::Cancel::NotAllowed);
    std::vector<NewSongEntry> newSongs = m_newSongs;
    newSongs.insert(newSongs.end(), loaded.list.newSongs.begin(), loaded.list.newSongs.end());
    ReplaceSideTables(std::move(newSongs), std::move(loaded.list.prices), std::move(loaded.list.registerDates));
}

std::string CSongCatalogue::ListFileBytes() const
{
    std::string out;
    StringSink sink { out };
    WriteTable(sink, m_records);
    WriteSideTables(sink, *this);
    return out;
}

std::string CSongCatalogue::PriceFileBytes() const
{
    std::string out;
    StringSink sink { out };
    WriteSideTables(sink, *this);
    return out;
}

void CSongCatalogue::WriteListAndPriceFiles(const std::string& listPath, CAtomicFile::InPlace uncopied)
{
    // The list file first: if it fails, the price file is not touched.
    CAtomicFile list(listPath, uncopied);
    WriteTable(list, m_records);
    WriteSideTables(list, *this);
    list.Commit();
    m_damage = {};   // the list is now what a whole file holds

    CAtomicFile prices(kPriceFileName, uncopied);
    WriteSideTables(prices, *this);
    prices.Commit();
}

void CSongCatalogue::SaveList(CAtomicFile::InPlace uncopied)
{
    WriteListAndPriceFiles(kListFileName, uncopied);
}

void CSongCatalogue::SaveListAs(const std::string& path, CAtomicFile::InPlace uncopied)
{
    WriteListAndPriceFiles(path, uncopied);
}

int CSongCatalogue::WriteScannedList()
{
    // The short form: the records and two empty tables, without a register-date count.
    CAtomicFile list(kListFileName);
    WriteTable(list, m_records);
    const std::uint32_t noEntries[2] = { 0, 0 };
    list.Write(noEntries, sizeof noEntries);
    list.Commit();
    m_damage = {};
    m_shell.ShowMessage(msg::Text(msg::Id::SongTotal, { static_cast<int>(m_records.size()) }));
    return 1;
}

int CSongCatalogue::ScanChartFolder(const std::string& folder)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return 0;

    // The charts are listed first, so that the progress knows how many there are.
    struct Chart {
        std::string name;
        bool listedRegular;
    };
    std::vector<Chart> charts;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsChartFileName(entry->d_name))
            continue;
        // The listing tells regular files on most file systems; a link, or a file system that does not
        // say, is asked once the file is open. Anything else named like a chart (a folder, a pipe) is no
        // chart, and like a chart that cannot be read it ends the scan.
        const bool listedRegular = entry->d_type == DT_REG;
        if (!listedRegular && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            return 0;   // the catalogue keeps what it had
        charts.push_back({ entry->d_name, listedRegular });
    }
    if (charts.empty())
        return 0;

    std::vector<ChartHeader> records(charts.size());
    {
        CRawFileReader reader;
        WorkProgress progress(m_shell, msg::Text(msg::Id::ReadingCharts), charts.size());
        for (std::size_t i = 0; i < charts.size(); ++i) {
            if (!progress.Done(i))
                return kCancelled;
            if (!ReadChartHeader(reader, ::dirfd(dir.get()), charts[i].name.c_str(), records[i], charts[i].listedRegular))
                return 0;
        }
    }

    // By song id (unsigned), charts of the same id in the order the folder listed them. The keys are
    // sorted and the 300-byte records moved once, into their places.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> order(records.size());   // (id, position read)
    for (std::size_t i = 0; i < records.size(); ++i)
        order[i] = { static_cast<std::uint32_t>(records[i].songId), static_cast<std::uint32_t>(i) };
    std::sort(order.begin(), order.end());
    std::vector<ChartHeader> sorted;
    sorted.reserve(records.size());
    for (const auto& [id, at] : order)
        sorted.push_back(records[at]);

    // Only the records change: the old ones come back if the list cannot be written.
    // A scan starts a new document: it is never part of a journal.
    WillChange();
    std::vector<ChartHeader> before = std::exchange(m_records, std::move(sorted));
    try {
        WriteScannedList();
    } catch (...) {
        m_records = std::move(before);
        throw;
    }
    return 1;
}

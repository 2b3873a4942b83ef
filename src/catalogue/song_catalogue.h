// The in-memory song list: chart header records and the three side tables, with the list file, the price
// file and the chart folder scan.
#pragma once

#include "catalogue/chart_header.h"
#include "framework/file.h"
#include "framework/shell.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class CRawFileReader;
class Shell;

// Whether a file name is a chart's: "*.qnt", without regard to case.
bool IsChartFileName(const char* name);
// Reads a chart's header as the scan takes it: the file's first 300 bytes, zeros where a shorter file
// ends. `folder` is an open folder's file descriptor that the name is relative to (or AT_FDCWD);
// `listedRegular` as CRawFileReader::OpenReadIn takes it. Returns the bytes read, or nothing when the file
// cannot be opened as a chart (a folder, a FIFO, a chart that another program holds exclusively).
std::optional<std::uint32_t> ReadChartHeader(CRawFileReader& reader, int folder, const char* name, ChartHeader& header,
                                             bool listedRegular = false);

// The charts of a song pack, each read as the scan reads it: a path names a chart file (whatever its
// name) or a folder, whose charts "*.qnt" are taken in the order it lists them (its subfolders are not
// looked into). Reading stops at the first path that fails.
struct PackChart {
    std::string path;   // the chart file's full path
    ChartHeader header;
};
struct ChartPack {
    enum class Failure {
        None,
        Unreadable,   // a chart that cannot be opened or read
        Empty,        // a chart file without a byte
        NoFolder,     // a folder that cannot be listed
        NoCharts,     // a folder without a chart
        Cancelled,    // the user cancelled the reading
    };
    std::vector<PackChart> charts;
    Failure failure = Failure::None;
    std::string failedPath;   // the full path of the file or folder that failed
};
// `progress`, when given, hears of every chart read and may cancel the reading.
ChartPack ReadChartPack(const std::vector<std::string>& paths, WorkProgress* progress = nullptr);

// The four tables of the catalogue, as a change names them.
enum class SongTable : std::uint8_t { Records, NewSongs, Prices, RegisterDates };

// One change of a table: from entry `at` on, the entries whose bytes are `removed` were replaced by the
// entries whose bytes are `inserted` (either may be empty). Every change of the catalogue can be told as
// such splices, so a journal of them puts a change back (newest first) and makes it again (in order).
struct TableSplice {
    SongTable table;
    std::size_t at;
    std::string removed;
    std::string inserted;
};
using CatalogueJournal = std::vector<TableSplice>;

// The four tables of a list file, as they are loaded, written and snapshotted.
struct SongListImage {
    std::vector<ChartHeader> records;
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> registerDates;
};

class CSongCatalogue {
public:
    explicit CSongCatalogue(Shell& shell);
    virtual ~CSongCatalogue();

    // The four collections, read-only; every change goes through the operations below.
    const std::vector<ChartHeader>& Records() const { return m_records; }
    const std::vector<NewSongEntry>& NewSongs() const { return m_newSongs; }
    const std::vector<PriceEntry>& Prices() const { return m_prices; }
    const std::vector<RegisterDateEntry>& RegisterDates() const { return m_registerDates; }

    // Changes. An index must name an existing record or entry.
    void ReplaceAll(SongListImage list);
    void ReplaceSideTables(std::vector<NewSongEntry> newSongs, std::vector<PriceEntry> prices,
                           std::vector<RegisterDateEntry> registerDates);
    void SetRecord(std::size_t index, const ChartHeader& record) { Put(m_records, index, record); }
    template <typename Field>
    void SetRecordField(std::size_t index, Field ChartHeader::*field, const Field& value)
    {
        ChartHeader record = m_records[index];
        record.*field = value;
        SetRecord(index, record);
    }
    // Each record that rewritten(record, into) rewrites into `into` (it says whether it did) takes the
    // rewrite, as SetRecord would give it. The records are read on several threads (`rewritten` must be
    // safe to run for different records at once), and rewritten so unless a journal is set.
    void RewriteRecords(const std::function<bool(const ChartHeader&, ChartHeader&)>& rewritten);
    void AppendRecord(const ChartHeader& record) { Put(m_records, m_records.size(), record); }
    void SetNewSong(std::size_t index, const NewSongEntry& entry) { Put(m_newSongs, index, entry); }
    void AddNewSong(const NewSongEntry& entry) { Put(m_newSongs, m_newSongs.size(), entry); }
    void SetPrice(std::size_t index, const PriceEntry& entry) { Put(m_prices, index, entry); }
    void AddPrice(const PriceEntry& entry) { Put(m_prices, m_prices.size(), entry); }
    void SetRegisterDate(std::size_t index, const RegisterDateEntry& entry) { Put(m_registerDates, index, entry); }
    void AddRegisterDate(const RegisterDateEntry& entry) { Put(m_registerDates, m_registerDates.size(), entry); }
    void Clear();
    // Removes the entries at `positions` (ascending, each naming an entry) from a table; the others keep
    // their order. Each run of neighbours is one change of the journal, so undo puts them back in place.
    void RemoveEntries(SongTable table, const std::vector<std::size_t>& positions);

    // Moves on with every change of the tables that may change which entry a song id finds first (an id
    // rewritten, entries removed, inserted or replaced), but for entries appended at a table's end.
    std::uint64_t LookupChanges() const { return m_lookupChanges; }

    // While a journal is set, every change of the tables is noted in it (a change that leaves the bytes
    // as they were is none); null stops the noting. The journal must outlive its use here.
    void SetJournal(CatalogueJournal* journal) { m_journal = journal; }
    // Called before each change of the tables, while they are as they were: whoever shows them can keep
    // what it shows. Empty: nobody is told.
    void SetBeforeChange(std::function<void()> beforeChange) { m_beforeChange = std::move(beforeChange); }
    // Puts a noted change back (undo) or makes it again. Splices are undone newest first and redone in
    // the order they were noted; each finds its table as it left it. Returns false, changing nothing,
    // when the table is too short for it.
    bool Undo(const TableSplice& splice) { return Splice(splice, true); }
    bool Redo(const TableSplice& splice) { return Splice(splice, false); }

    // The whole catalogue as it is now, and back to it: what an operation that fails half-way restores.
    // A snapshot is a plain copy of the four tables (their entries are flat bytes); Restore moves it back.
    SongListImage TakeSnapshot() const;
    void Restore(SongListImage snapshot);

    // Builds the record list from the chart files "*.qnt" of a folder, sorted by unsigned song id, and
    // writes it as "Trakdex.dat" (short form) in the current directory. Returns 1 on success, 0 when the
    // folder has no chart or a chart cannot be opened, kCancelled when the user cancelled the reading
    // of the charts (reported through the shell); the catalogue and the files are then as they were.
    static constexpr int kCancelled = -1;
    int ScanChartFolder(const std::string& folder);
    // Writes the records as the short form of "Trakdex.dat" and shows "Total : %d". Returns 1.
    int WriteScannedList();

    // Loads "Trakdex.dat" from the current directory / the given list file. A file that cannot be read
    // raises FileError and leaves the catalogue as it was. OpenList reports the priced and new songs.
    // A damaged file (see Damage) is read as far as it is whole, with a message that says so.
    // The reading reports its progress through the shell; when the user cancels it, OpenList returns
    // kCancelled and LoadList false, and the catalogue is as it was. The reload after a scan, which has
    // written the file already, cannot be cancelled.
    void ReloadList();
    int OpenList(const std::string& path);
    // Loads a list file as OpenList does, without its report of priced and new songs.
    bool LoadList(const std::string& path, WorkProgress::Cancel cancel = WorkProgress::Cancel::Allowed);

    // Merges a price file: new-song marks appended, prices and register dates replaced.
    void LoadPriceFile(const std::string& path);

    // Write the full list file ("Trakdex.dat" or path) and then "MusicPrice.dat" in the current directory.
    // `uncopied` allows writing either file in place where no copy can be made beside it (the caller asked).
    void SaveList(CAtomicFile::InPlace uncopied = CAtomicFile::InPlace::Refused);
    void SaveListAs(const std::string& path, CAtomicFile::InPlace uncopied = CAtomicFile::InPlace::Refused);

    // The damage of the list file last read: it ended inside a record, an entry or a count, or bytes
    // followed its last table (the short form a scan writes, which ends after the price count, is whole).
    // Kept until the list is written to a file; an empty path while the list was read whole.
    struct Damage {
        std::string path;   // the file's full path
        std::string what;   // what is wrong with it (UTF-8)
    };
    const Damage& ListDamage() const { return m_damage; }
    bool IsDamaged() const { return !m_damage.path.empty(); }

    // The bytes of the files as they would be written now.
    std::string ListFileBytes() const;
    std::string PriceFileBytes() const;

    static constexpr const char* kListFileName = "Trakdex.dat";
    static constexpr const char* kPriceFileName = "MusicPrice.dat";

private:
    struct Loaded;
    // One entry written at index (index == size appends it), noted when a journal is set.
    template <typename Entry>
    void Put(std::vector<Entry>& table, std::size_t index, const Entry& entry);
    // A whole table replaced; the journal notes only the entries between the common start and end.
    template <typename Entry>
    void ReplaceTable(std::vector<Entry>& table, std::vector<Entry> with);
    template <typename Entry>
    SongTable TableOf(const std::vector<Entry>& table) const;
    template <typename Entry>
    void RemoveAt(std::vector<Entry>& table, const std::vector<std::size_t>& positions);
    bool Splice(const TableSplice& splice, bool undo);

    Loaded ReadListFile(const std::string& path, bool withRecords, WorkProgress::Cancel cancel) const;
    void WriteListAndPriceFiles(const std::string& listPath, CAtomicFile::InPlace uncopied);

    std::vector<ChartHeader> m_records;
    std::vector<NewSongEntry> m_newSongs;
    std::vector<PriceEntry> m_prices;
    std::vector<RegisterDateEntry> m_registerDates;
    Damage m_damage;

    Shell& m_shell;
    CatalogueJournal* m_journal = nullptr;
    std::function<void()> m_beforeChange;
    void WillChange()
    {
        if (m_beforeChange)
            m_beforeChange();
    }
    std::uint64_t m_lookupChanges = 0;
};

template <typename Entry>
SongTable CSongCatalogue::TableOf(const std::vector<Entry>& table) const
{
    if constexpr (std::is_same_v<Entry, ChartHeader>)
        return SongTable::Records;
    else if constexpr (std::is_same_v<Entry, NewSongEntry>)
        return SongTable::NewSongs;
    else if constexpr (std::is_same_v<Entry, PriceEntry>)
        return SongTable::Prices;
    else
        return (void)table, SongTable::RegisterDates;
}

template <typename Entry>
void CSongCatalogue::Put(std::vector<Entry>& table, std::size_t index, const Entry& entry)
{
    const bool appended = index == table.size();
    if (!appended && std::memcmp(&table[index], &entry, sizeof entry) == 0)
        return;
    WillChange();
    if (m_journal) {
        const char* after = reinterpret_cast<const char*>(&entry);
        std::string before = appended ? std::string() : std::string(reinterpret_cast<const char*>(&table[index]), sizeof entry);
        m_journal->push_back({ TableOf(table), index, std::move(before), std::string(after, sizeof entry) });
    }
    if (appended)
        table.push_back(entry);
    else if (std::exchange(table[index], entry).songId != entry.songId)
        ++m_lookupChanges;
}

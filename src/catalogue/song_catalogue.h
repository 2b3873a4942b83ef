// The in-memory song list: chart header records and the three side tables, with the list file, the price
// file and the chart folder scan.
#pragma once

#include "catalogue/chart_header.h"

#include <string>
#include <vector>

class Shell;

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
    void SetRecord(std::size_t index, const ChartHeader& record) { m_records[index] = record; }
    template <typename Field>
    void SetRecordField(std::size_t index, Field ChartHeader::*field, const Field& value)
    {
        m_records[index].*field = value;
    }
    void AppendRecord(const ChartHeader& record) { m_records.push_back(record); }
    void SetNewSong(std::size_t index, const NewSongEntry& entry) { m_newSongs[index] = entry; }
    void SetPrice(std::size_t index, const PriceEntry& entry) { m_prices[index] = entry; }
    void AddPrice(const PriceEntry& entry) { m_prices.push_back(entry); }
    void SetRegisterDate(std::size_t index, const RegisterDateEntry& entry) { m_registerDates[index] = entry; }
    void AddRegisterDate(const RegisterDateEntry& entry) { m_registerDates.push_back(entry); }
    void Clear();

    // The whole catalogue as it is now, and back to it: what an operation that fails half-way restores.
    // A snapshot is a plain copy of the four tables (their entries are flat bytes); Restore moves it back.
    SongListImage TakeSnapshot() const;
    void Restore(SongListImage snapshot);

    // Builds the record list from the chart files "*.qnt" of a folder, sorted by unsigned song id, and
    // writes it as "Trakdex.dat" (short form) in the current directory. Returns 1 on success, 0 when the
    // folder has no chart or a chart cannot be opened; the catalogue is then as it was.
    int ScanChartFolder(const std::string& folder);
    // Writes the records as the short form of "Trakdex.dat" and shows "Total : %d". Returns 1.
    int WriteScannedList();

    // Loads "Trakdex.dat" from the current directory / the given list file. A file that cannot be read
    // raises FileError and leaves the catalogue as it was. OpenList reports the priced and new songs.
    void ReloadList();
    int OpenList(const std::string& path);
    // Loads a list file as OpenList does, without its report of priced and new songs.
    void LoadList(const std::string& path);

    // Merges a price file: new-song marks appended, prices and register dates replaced.
    void LoadPriceFile(const std::string& path);

    // Write the full list file ("Trakdex.dat" or path) and then "MusicPrice.dat" in the current directory.
    void SaveList();
    void SaveListAs(const std::string& path);

    // The bytes of the files as they would be written now.
    std::string ListFileBytes() const;
    std::string PriceFileBytes() const;

    static constexpr const char* kListFileName = "Trakdex.dat";
    static constexpr const char* kPriceFileName = "MusicPrice.dat";

private:
    struct Loaded;
    Loaded ReadListFile(const std::string& path, bool withRecords) const;
    void WriteListAndPriceFiles(const std::string& listPath);

    std::vector<ChartHeader> m_records;
    std::vector<NewSongEntry> m_newSongs;
    std::vector<PriceEntry> m_prices;
    std::vector<RegisterDateEntry> m_registerDates;

    Shell& m_shell;
};

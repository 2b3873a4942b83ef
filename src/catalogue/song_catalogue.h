// The in-memory song list: chart header records and the three side tables, with the list file, the price
// file and the chart folder scan.
#pragma once

#include "catalogue/chart_header.h"

#include <string>
#include <vector>

class Shell;

class CSongCatalogue {
public:
    explicit CSongCatalogue(Shell& shell);
    virtual ~CSongCatalogue();

    // The four collections; the view and the commands read, empty, append to and edit them directly.
    std::vector<ChartHeader> m_records;
    std::vector<NewSongEntry> m_newSongs;
    std::vector<PriceEntry> m_prices;
    std::vector<RegisterDateEntry> m_registerDates;

    void ClearRecords();

    // Builds the record list from the chart files "*.qnt" of a folder, sorted by unsigned song id, and
    // writes it as "Trakdex.dat" (short form) in the current directory. Returns 1 on success, 0 when the
    // folder has no chart or a chart cannot be opened; the catalogue is then as it was.
    int ScanChartFolder(const std::string& folder);
    // Writes m_records as the short form of "Trakdex.dat" and shows "Total : %d". Returns 1.
    int WriteScannedList();

    // Loads "Trakdex.dat" from the current directory / the given list file. A file that cannot be read
    // raises FileError and leaves the catalogue as it was. OpenList reports the priced and new songs.
    void ReloadList();
    int OpenList(const std::string& path);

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

    Shell& m_shell;
};

// Realistic song lists and chart folders for the benchmarks and the fuzzers' seed corpora: Korean titles
// in the code page, artists that hit every alias row, side tables with prices, marks and dates.
#pragma once

#include "catalogue/chart_header.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace benchfix {

struct SongList {
    std::vector<ChartHeader> records;
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> registerDates;

    // The full-form list file and the price file, as the editor writes them.
    std::string ListFileBytes() const;
    std::string PriceFileBytes() const;
};

// A list of `songs` songs, the same for the same seed. Song ids are unique and in no particular order;
// some are above 65,535. About a third of the songs have a price, a tenth a new-song mark, every song a
// register date. Titles are mostly Korean (two bytes a character in CP949), some ASCII.
SongList MakeSongList(std::size_t songs, std::uint32_t seed = 1);

// One chart header of a song list (the songs of MakeSongList are made by it).
ChartHeader MakeChartHeader(std::uint32_t index, std::uint32_t seed);

// Writes `charts` chart files (kiro<id>.qnt: a 300-byte header followed by note data) into an existing
// folder, plus a few files the scan must skip. Returns the names of the chart files.
std::vector<std::string> WriteChartFolder(const std::string& folder, std::size_t charts, std::uint32_t seed = 1);

// A fresh folder under the system's temporary folder; removed with its contents by the destructor.
class TempFolder {
public:
    explicit TempFolder(const char* prefix = "trakdex-bench");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file with plain POSIX calls (no locking, no temporary file).
void WritePlainFile(const std::string& path, const std::string& bytes);

} // namespace benchfix

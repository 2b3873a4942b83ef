// Small fixtures shared by the catalogue suites: a sample song list with every kind of entry, and
// helpers that compare collections byte for byte.
#pragma once

#include "catalogue/song_catalogue.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

struct SampleList {
    std::vector<ChartHeader> records;
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> dates;

    std::string Image(bool withRecords = true) const { return ListFileImage(records, newSongs, prices, dates, withRecords); }
};

// Three songs (one with the high bit set), two new-song marks, three prices, one date per song.
inline SampleList MakeSample()
{
    SampleList s;
    s.records = { MakeRecord(7, "Seven", "\xB0\xA1\xB3\xAA"), MakeRecord(3, "Three"), MakeRecord(static_cast<std::int32_t>(0x80000001u), "High") };
    s.newSongs = { { 7, 1, 0, 2 }, { 99, -1, 1, 1 } };
    s.prices = { { 3, 500, 2, 0 }, { 7, 1000, 0, 3 }, { 7, 1, 1, 1 } };
    s.dates = { MakeDate(7, "2005-11-02"), MakeDate(3, "2006-01-15"), MakeDate(static_cast<std::int32_t>(0x80000001u), "2006-03-07") };
    return s;
}

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The whole catalogue as the bytes of its full list file, to tell "unchanged" exactly.
inline std::string Snapshot(const CSongCatalogue& catalogue)
{
    return ListFileImage(catalogue.Records(), catalogue.NewSongs(), catalogue.Prices(), catalogue.RegisterDates());
}

inline void Fill(CSongCatalogue& catalogue, const SampleList& s)
{
    catalogue.ReplaceAll(SongListImage { s.records, s.newSongs, s.prices, s.dates });
}

inline std::vector<std::string> EntriesOf(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string U32(std::uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    return bytes;
}

inline std::string RecordBytes(const ChartHeader& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Helpers for the suites that drive CTrakdexView (view, commands): header-only, so that only the
// programs that link the view need it.
#pragma once

#include "test_access.h"
#include "test_support.h"

#include "framework/code_page.h"
#include "framework/file.h"
#include "view/trakdex_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A record's 300 bytes, as a chart file or a list file holds them.
inline std::string RecordBytes(const ChartHeader& record)
{
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// UTF-8 text in the configured code page (the tests write Korean in UTF-8 source).
inline std::string Cp(const std::string& utf8)
{
    std::optional<std::string> bytes = codepage::FromUtf8(utf8);
    if (!bytes)
        ADD_FAILURE() << "not encodable in " << codepage::Current() << ": " << utf8;
    return bytes.value_or(std::string());
}

// Every cell of a row, as the grid holds it.
inline std::vector<std::string> RowTexts(const CGridCtrl& grid, int row)
{
    std::vector<std::string> texts;
    for (int c = 0; c < grid.GetColumns(); ++c)
        texts.push_back(grid.GetCellText(row, c));
    return texts;
}

// The whole grid: texts, formats and states, row by row.
inline std::vector<std::vector<std::string>> GridTexts(const CGridCtrl& grid)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.GetRows(); ++r)
        rows.push_back(RowTexts(grid, r));
    return rows;
}

// The cells of a grid that differ from the texts it had (GridTexts): (row, column) -> the text now.
inline std::map<std::pair<int, int>, std::string> ChangedCells(const CGridCtrl& grid, const std::vector<std::vector<std::string>>& before)
{
    std::map<std::pair<int, int>, std::string> changed;
    for (int r = 0; r < grid.GetRows(); ++r)
        for (int c = 0; c < grid.GetColumns(); ++c)
            if (r >= static_cast<int>(before.size()) || c >= static_cast<int>(before[r].size()) || grid.GetCellText(r, c) != before[r][c])
                changed[{ r, c }] = grid.GetCellText(r, c);
    return changed;
}

// A value every cell of the column takes, made from a row number: "r<row>c<column>" in text columns,
// row * 10 + column in the others.
inline std::string CellValueFor(int row, int column)
{
    if (columns::kTable[column].kind == columns::Kind::Text && column != layout::ColGenre)
        return "r" + std::to_string(row) + "c" + std::to_string(column);
    return std::to_string(row * 10 + column);
}

// A whole row of 24 such values, tab-separated as copy writes it, without its line end.
inline std::string WholeRowValues(int row)
{
    std::string line;
    for (int c = 1; c < layout::kColumnCount; ++c)
        line += (c > 1 ? "\t" : "") + CellValueFor(row, c);
    return line;
}

// The data row whose "ID" cell reads id, or -1.
inline int RowOfId(const CGridCtrl& grid, std::int32_t id)
{
    for (int r = 1; r < grid.GetRows(); ++r)
        if (grid.GetCellText(r, 1) == std::to_string(id))
            return r;
    return -1;
}

// Puts records and side tables into the view's catalogue and shows them as the open command does.
inline void ShowCatalogue(CTrakdexView& view, std::vector<ChartHeader> records, std::vector<NewSongEntry> newSongs = {},
                          std::vector<PriceEntry> prices = {}, std::vector<RegisterDateEntry> dates = {})
{
    TestAccess::Catalogue(view).ReplaceAll(SongListImage { std::move(records), std::move(newSongs), std::move(prices), std::move(dates) });
    view.FillCatalogueGrid();
}

// Types UTF-8 text into a cell as the user would; the cell must be editable.
inline void Type(CTrakdexView& view, int row, int column, const std::string& utf8)
{
    ASSERT_TRUE(Accepted(view.TypeCellText(row, column, utf8))) << "cell " << row << "," << column;
}

// A register-date entry as Save builds it from a cell: the text, its NUL, zeros after.
inline RegisterDateEntry SavedDate(std::int32_t songId, const std::string& text)
{
    RegisterDateEntry entry {};
    entry.songId = songId;
    StoreFieldText(entry.registerDate, text);
    return entry;
}

// What undo and redo must give back: both files' bytes as they would be written, every cell, every mark.
struct ViewSnapshot {
    std::string list, prices;
    std::vector<std::vector<std::string>> grid;
    std::vector<std::pair<std::int64_t, int>> marks;
    bool operator==(const ViewSnapshot&) const = default;
};
inline ViewSnapshot SnapshotOf(const CTrakdexView& view)
{
    ViewSnapshot s { view.Catalogue().ListFileBytes(), view.Catalogue().PriceFileBytes(), GridTexts(view.Grid()), {} };
    view.EditMarks().ForEach([&](std::int64_t item, int column) { s.marks.emplace_back(item, column); });
    std::sort(s.marks.begin(), s.marks.end());
    return s;
}

// Installs a file fault hook for one scope.
class ScopedFileFault {
public:
    explicit ScopedFileFault(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
    ~ScopedFileFault() { SetFileFaultHook({}); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// Equality of whole records and entries, byte for byte.
template <typename T>
bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// A small clean list for the check and the diff: three songs (a Korean title in the second), new-song
// marks for one, prices for one and a date for each. Tests change one thing and look for it.
struct ThreeSongList {
    std::vector<ChartHeader> records;
    std::vector<NewSongEntry> newSongs;
    std::vector<PriceEntry> prices;
    std::vector<RegisterDateEntry> dates;

    ThreeSongList()
    {
        records = { MakeRecord(10, "One"), MakeRecord(20), MakeRecord(30, "Three") };
        StoreFieldText(records[1].title, Cp("노래"));
        newSongs = { { 20, 1, 0, 0 } };
        prices = { { 10, 100, 5, 0 } };
        for (const ChartHeader& record : records)
            dates.push_back(SavedDate(record.songId, "2006-03-07"));
    }

    void Into(CSongCatalogue& catalogue) const
    {
        catalogue.ReplaceAll(SongListImage { records, newSongs, prices, dates });
    }
    std::string FileBytes() const { return ListFileImage(records, newSongs, prices, dates); }
};

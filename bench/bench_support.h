// What the benchmark programs share: a silent shell, cached fixtures on disk, and the floor of a fill.
#pragma once

#include "fixtures.h"

#include "framework/shell.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <sys/uio.h>

class CTrakdexView;

namespace benchfix {

// A shell that shows nothing and answers no dialog; it counts messages so the work is not optimised away.
class SilentShell : public Shell {
public:
    std::size_t messages = 0;
    void ShowMessage(const std::string&) override { ++messages; }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    LocalDate Today() override { return { 2006, 3, 7 }; }

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<std::string> AskSaveFileName(const FileDialogSpec&) override { return std::nullopt; }
};

// A list of `songs` songs written as a list file into a temporary folder, made once per size.
struct ListOnDisk {
    TempFolder folder { "trakdex-bench-list" };
    SongList list;
    std::string listPath;
};
const ListOnDisk& ListFixture(std::size_t songs);

// Opens a list file in a view as Open does, then puts the working directory back where it was (the
// benchmarks' saves and scans write into a folder of their own).
void OpenInView(CTrakdexView& view, const std::string& listPath);

// The floor of a fill: read the list file and format the 24 texts of every record with one snprintf
// per record into one buffer. Returns the bytes formatted.
std::size_t FloorReadAndFormat(const std::string& listPath);
std::size_t FloorFormat(const std::string& listFileBytes);
// The floor of an open: the list file read straight into its count, record array and three side tables
// (one read a table, nothing formatted). The tables are returned, so that the caller frees them outside
// its timing as the view keeps its own. Throws unless the file is a whole list. `backed`: each table's
// memory is asked of the system in one call before the read (freshmemory::BackNow, as the editor's read
// does), rather than faulted a page at a time as the read writes it.
SongList FloorReadTables(const std::string& listPath, bool backed = false);
// A whole file read with plain calls, and a list file's bytes split into its collections.
std::string ReadPlainFile(const std::string& path);
SongList SongListFromBytes(const std::string& listFileBytes);

// The floors of the writes. Any crash-safe writer writes the new bytes to a temporary file in the
// target's folder, syncs it, renames it over the target and syncs the folder, so that a crash leaves the
// old file or the new one, never a torn one; the floors do the same, so that a ratio measures our
// overhead and not durability.
// The folder is synced because our save syncs it too (CAtomicFile::Commit, after the rename); the floor
// never does more than the work it stands beside.
constexpr bool kSavesSyncTheFolder = true;
void WriteDurably(const std::string& path, const iovec* parts, int count);
// Save: the list file and the price file, with the same bytes as the editor's save (working directory).
void FloorSave(const SongList& list);
// Scan: opens inside the folder, locks for reading, reads 300 bytes of and closes each *.qnt chart, sorts
// the headers by song id and writes the short-form list (Trakdex.dat in the working directory) durably.
// Returns the charts.
std::size_t FloorScan(const std::string& folder, std::vector<ChartHeader>& records);

// The wall-clock seconds that work takes.
template <typename Work>
double Seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours and the floor, timed one right after the other in every iteration. The benchmark's (manual) time
// is ours; the counters are the floor's mean time in milliseconds and the median of the ratios.
class Paired {
public:
    void Add(benchmark::State& state, double ours, double floor)
    {
        state.SetIterationTime(ours);
        m_floor += floor;
        m_ratios.push_back(floor > 0 ? ours / floor : 0.0);
    }
    void Report(benchmark::State& state)
    {
        if (m_ratios.empty())
            return;
        std::sort(m_ratios.begin(), m_ratios.end());
        const std::size_t n = m_ratios.size();
        const double median = n % 2 ? m_ratios[n / 2] : (m_ratios[n / 2 - 1] + m_ratios[n / 2]) / 2;
        state.counters["floor_ms"] = m_floor * 1000.0 / static_cast<double>(n);
        state.counters["ratio"] = median;
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
    }

private:
    double m_floor = 0;
    std::vector<double> m_ratios;
};

} // namespace benchfix

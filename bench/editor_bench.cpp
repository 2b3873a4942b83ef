// Each editor operation runs beside its floor: the least work that gives the same result. Every iteration
// times the floor and then ours, one right after the other, so that the ratio holds on a busy machine;
// the benchmark's time is ours, the counters give the floor and the median ratio. scripts/bench prints
// the table.
#include "bench_support.h"

#include "framework/code_page.h"
#include "view/columns.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <strings.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

using namespace benchfix;

namespace {

// The working directory of the saves and the scan, so that nothing lands in the source tree.
const std::string& WorkFolder()
{
    static TempFolder folder("trakdex-bench-work");
    static bool entered = (::chdir(folder.path().c_str()) == 0);
    (void)entered;
    return folder.path();
}

// ---- Open a list: OpenInView in a view of its own (the first open after start-up), beside a floor that
// returns its own time.

template <typename Floor>
void OpenBeside(benchmark::State& state, Floor floor)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    Paired pairs;
    for (auto _ : state) {
        auto view = std::make_unique<CTrakdexView>(shell);
        const double floorSeconds = floor(fixture);
        const double ours = Seconds([&] { OpenInView(*view, fixture.listPath); });
        if (view->Grid().GetRows() != state.range(0) + 1)
            std::abort();
        pairs.Add(state, ours, floorSeconds);
    }
    pairs.Report(state);
}

// The floor reads the list file and formats every text.
void BM_OpenAndFill(benchmark::State& state)
{
    OpenBeside(state, [](const ListOnDisk& fixture) {
        return Seconds([&] { benchmark::DoNotOptimize(FloorReadAndFormat(fixture.listPath)); });
    });
}

// The floor reads the list file straight into its four tables, nothing formatted; its tables are freed
// outside its timing. The million-song list is made when first asked for, in a temporary folder that is
// removed when the run ends.
void BM_OpenList(benchmark::State& state)
{
    OpenBeside(state, [&](const ListOnDisk& fixture) {
        SongList tables;
        const double seconds = Seconds([&] {
            tables = FloorReadTables(fixture.listPath);
            benchmark::DoNotOptimize(tables.records.data());
        });
        if (tables.records.size() != static_cast<std::size_t>(state.range(0)))
            std::abort();
        return seconds;
    });
}

// ---- Apply the grid to the catalogue (the floor is the fill's floor)

void BM_ApplyGrid(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorReadAndFormat(fixture.listPath)); });
        const double ours = Seconds([&] { view.ApplyGridToCatalogue(false); });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Undo and redo of one typed cell: the floor is typing the cells (one step each), ours undoes and
// redoes every one of them. Each iteration types other texts into other rows, so every step changes.

void BM_UndoRedoOneCell(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    view.OpenListFile(fixture.listPath);
    constexpr int kCells = 1000;
    const int rows = view.Grid().GetRows() - 1;
    Paired pairs;
    int round = 0;
    for (auto _ : state) {
        const std::string text = "typed " + std::to_string(round++);
        const double floor = Seconds([&] {
            for (int i = 0; i < kCells; ++i)
                view.TypeCellText(1 + (i * 97 + round) % rows, layout::ColTitle, text);
        });
        const double ours = Seconds([&] {
            for (int i = 0; i < kCells; ++i)
                view.Undo();
            for (int i = 0; i < kCells; ++i)
                view.Redo();
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Paste over every row: a Korean title and a price a line, new values each iteration. The floor
// splits the same text into its values and checks each value once, as a cell of its column takes it (in
// the code page, by the column's rule), and assigns it to a string.

void BM_PasteRows(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    view.OpenListFile(fixture.listPath);
    const int rows = view.Grid().GetRows() - 1;
    constexpr int kFirst = layout::ColTitle, kColumns = 2;   // the title and the first mark column
    std::vector<std::string> cells(static_cast<std::size_t>(rows) * kColumns);
    Paired pairs;
    int round = 0;
    for (auto _ : state) {
        ++round;
        std::string text;
        for (int r = 0; r < rows; ++r)
            text += "붙여 넣은 노래 " + std::to_string(round) + "-" + std::to_string(r) + "\t" + std::to_string((r * 7 + round) % 1000) + "\n";
        const double floor = Seconds([&] {
            std::size_t cell = 0, start = 0;
            while (start < text.size()) {
                const std::size_t end = text.find_first_of("\t\n", start);
                const int column = kFirst + static_cast<int>(cell % kColumns);
                std::optional<std::string> bytes = codepage::FromUtf8(std::string_view(text).substr(start, end - start));
                if (!bytes || !columns::kTable[column].Takes(*bytes))
                    std::abort();
                cells[cell++] = std::move(*bytes);
                start = end + 1;
            }
            benchmark::DoNotOptimize(cells.data());
        });
        const double ours = Seconds([&] {
            if (!view.PasteText(1, kFirst, text))
                std::abort();
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Fill of one column over every row (Ctrl+Enter on the column's cells): a new price each iteration,
// so that every cell changes. The floor checks the value once (in the code page, by the column's rule) and
// assigns it to a string a row.

void BM_FillColumn(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    view.OpenListFile(fixture.listPath);
    constexpr int kColumn = layout::ColWonPrice;
    const int rows = view.Grid().GetRows() - 1;
    std::vector<std::string> cells;
    for (int r = 1; r <= rows; ++r)
        cells.emplace_back(view.Grid().CellText(r, kColumn));
    Paired pairs;
    int round = 0;
    for (auto _ : state) {
        const std::string value = std::to_string(1000 + round++ % 1000);
        const double floor = Seconds([&] {
            const std::optional<std::string> bytes = codepage::FromUtf8(value);
            if (!bytes || !columns::kTable[kColumn].Takes(*bytes))
                std::abort();
            for (std::string& cell : cells)
                cell = *bytes;
            benchmark::DoNotOptimize(cells.data());
        });
        const double ours = Seconds([&] {
            if (view.FillBlock({ 1, kColumn, rows, 1 }, value) != Outcome::Done)
                std::abort();
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Sort by value: the ID column, each sort starting from the order of the titles. The floor is
// std::stable_sort of the (value, row) pairs of the same cells, read beforehand.

void BM_SortByValue(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    const columns::Column& ids = columns::kTable[layout::ColId];
    struct Pair {
        double value;
        int row;
    };
    std::vector<Pair> pairs;
    Paired paired;
    for (auto _ : state) {
        view.SortByColumn(layout::ColTitle, true);
        pairs.clear();
        for (int r = 1; r < view.Grid().GetRows(); ++r)
            pairs.push_back({ ids.ValueShown(view.Grid().CellText(r, layout::ColId)).value_or(0), r });
        const double floor = Seconds([&] {
            std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.value < b.value; });
            benchmark::DoNotOptimize(pairs.data());
        });
        const double ours = Seconds([&] { view.SortByColumn(layout::ColId, true); });
        paired.Add(state, ours, floor);
    }
    paired.Report(state);
}

// ---- Header sort: each sort starts from the same order, the rows sorted by the ID column; the floor
// sorts the Title texts alone, taken in that order.

void BM_HeaderSort(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    std::vector<std::string> texts;
    Paired pairs;
    for (auto _ : state) {
        view.OnHeaderClick(0, layout::ColId);
        texts.clear();
        for (int r = 1; r < view.Grid().GetRows(); ++r)
            texts.emplace_back(view.Grid().CellText(r, layout::ColTitle));
        const double floor = Seconds([&] { std::sort(texts.begin(), texts.end()); });
        const double ours = Seconds([&] { view.OnHeaderClick(0, layout::ColTitle); });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Save: the floor writes the same bytes durably, straight from the collections.

void BM_SaveList(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    WorkFolder();
    SilentShell shell;
    CSongCatalogue catalogue(shell);
    catalogue.ReplaceAll(SongListImage { fixture.list.records, fixture.list.newSongs, fixture.list.prices, fixture.list.registerDates });
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { FloorSave(fixture.list); });
        const double ours = Seconds([&] { catalogue.SaveList(); });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// ---- Folder scan: the floor opens, locks, reads 300 bytes and closes each chart, sorts, writes durably.

struct ChartFolder {
    TempFolder folder { "trakdex-bench-charts" };
};
const std::string& ChartFolderOf(std::size_t charts)
{
    static std::map<std::size_t, std::unique_ptr<ChartFolder>> made;
    auto& slot = made[charts];
    if (!slot) {
        slot = std::make_unique<ChartFolder>();
        WriteChartFolder(slot->folder.path(), charts);
    }
    return slot->folder.path();
}

void BM_ScanChartFolder(benchmark::State& state)
{
    const std::string& folder = ChartFolderOf(static_cast<std::size_t>(state.range(0)));
    WorkFolder();
    SilentShell shell;
    CSongCatalogue catalogue(shell);
    std::vector<ChartHeader> records;
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { FloorScan(folder, records); });
        const double ours = Seconds([&] {
            if (catalogue.ScanChartFolder(folder) != 1)
                std::abort();
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

#define SONGS ->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)
#define CHARTS ->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)

BENCHMARK(BM_OpenAndFill) SONGS;
BENCHMARK(BM_OpenList)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanChartFolder) CHARTS;
BENCHMARK(BM_HeaderSort) SONGS;
BENCHMARK(BM_SaveList) SONGS;
BENCHMARK(BM_ApplyGrid) SONGS;
BENCHMARK(BM_UndoRedoOneCell) SONGS;
BENCHMARK(BM_UndoRedoOneCell)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);   // the million-song list
BENCHMARK(BM_PasteRows) SONGS;
BENCHMARK(BM_FillColumn) SONGS;
BENCHMARK(BM_SortByValue) SONGS;

} // namespace

BENCHMARK_MAIN();

// CSV export and import beside their floors: one pass that writes the same CSV from the grid's cells
// (durably, as our export does), and one pass that parses the same CSV without keeping anything.
#include "bench_support.h"

#include "framework/code_page.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>


using namespace benchfix;

namespace {

// The same bytes as the export, written in one pass over the cells, then put in place as a crash-safe
// writer must (WriteDurably: a temporary file, fsync, rename, and the folder synced as our saves do).
std::size_t FloorWriteCsv(const CGridCtrl& grid, const std::string& path)
{
    std::string out = "\xEF\xBB\xBF";
    for (int r = 0; r < grid.GetRows(); ++r) {
        for (int c = 0; c < grid.GetColumns(); ++c) {
            if (c)
                out += ',';
            const std::string_view cell = grid.CellText(r, c);
            const std::string text = codepage::IsAscii(cell) ? std::string(cell) : codepage::ToUtf8(cell);
            if (text.find_first_of(",\"\r\n") == std::string::npos) {
                out += text;
                continue;
            }
            out += '"';
            for (char ch : text)
                out.append(ch == '"' ? 2 : 1, ch);
            out += '"';
        }
        out += "\r\n";
    }
    const iovec part { out.data(), out.size() };
    WriteDurably(path, &part, 1);
    return out.size();
}

// Parses a CSV text in one pass: every field taken out of its quotes into one reused buffer and handed
// on (here: its bytes counted), nothing kept.
std::size_t FloorParseCsv(std::string_view text)
{
    std::size_t bytes = 0;
    std::string field;
    std::size_t i = 3;   // the byte-order mark
    while (i < text.size()) {
        field.clear();
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                }
                field += text[i];
            }
        } else {
            const std::size_t end = text.find_first_of(",\r\n", i);
            const std::size_t stop = end == std::string_view::npos ? text.size() : end;
            field.assign(text.substr(i, stop - i));
            i = stop;
        }
        bytes += field.size() + 1;
        benchmark::DoNotOptimize(field.data());
        if (i < text.size() && text[i] == '\r')
            ++i;
        ++i;   // the comma or the line feed
    }
    return bytes;
}

struct OpenGrid {
    SilentShell shell;
    CTrakdexView view { shell };
    explicit OpenGrid(std::size_t songs)
    {
        OpenInView(view, ListFixture(songs).listPath);
    }
};

void BM_ExportCsv(benchmark::State& state)
{
    OpenGrid open(static_cast<std::size_t>(state.range(0)));
    TempFolder folder("trakdex-bench-csv");
    const std::string ours = folder.path() + "/ours.csv", floors = folder.path() + "/floor.csv";
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorWriteCsv(open.view.Grid(), floors)); });
        const double mine = Seconds([&] { open.view.ExportCsv(ours); });
        pairs.Add(state, mine, floor);
    }
    pairs.Report(state);
}

// The import of the unchanged export: every field read and compared with its cell, nothing written.
void BM_ImportCsv(benchmark::State& state)
{
    OpenGrid open(static_cast<std::size_t>(state.range(0)));
    const std::string text = open.view.CsvText();
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorParseCsv(text)); });
        const double mine = Seconds([&] {
            if (open.view.ImportCsv(text).refused)
                std::abort();
        });
        pairs.Add(state, mine, floor);
    }
    pairs.Report(state);
}

BENCHMARK(BM_ExportCsv)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Find with no match: every data cell of the grid is looked at. The floor searches each cell's bytes for
// the text's bytes as they are (no decoding, no case folding): the least work that looks at every cell.
#include "bench_support.h"

#include "framework/code_page.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>

#include <string_view>

using namespace benchfix;

namespace {

std::size_t FloorSearch(const CGridCtrl& grid, std::string_view bytes)
{
    std::size_t found = 0;
    for (int r = grid.GetFixedRows(); r < grid.GetRows(); ++r)
        for (int c = 1; c < grid.GetColumns(); ++c)
            found += grid.CellText(r, c).find(bytes) != std::string_view::npos;
    return found;
}

void FindNoMatch(benchmark::State& state, const char* utf8)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    view.FocusCell(view.Grid().GetRows() / 2, 5);   // from the middle, round the end
    const std::string bytes = codepage::FromUtf8(utf8).value();
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorSearch(view.Grid(), bytes)); });
        const double ours = Seconds([&] {
            if (view.FindText(utf8, FindDirection::Forward).found)
                std::abort();
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// A title word followed by what never follows it (the search cannot stop at the first letters), and a
// Korean word in no title (every cell with Korean text is decoded).
void BM_FindNoMatchAscii(benchmark::State& state) { FindNoMatch(state, "storm x"); }
void BM_FindNoMatchKorean(benchmark::State& state) { FindNoMatch(state, "사랑고양이"); }

BENCHMARK(BM_FindNoMatchAscii)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNoMatchKorean)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

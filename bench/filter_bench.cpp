// A filter change over a whole list: the expression read, every row tested, the hidden rows set. The
// floor tests the same cells in a plain loop: the text looked for in each title (the same matcher, which
// is what "contains" means), or each level's value read and compared, into a vector of flags.
#include "bench_support.h"

#include "view/columns.h"
#include "view/find_text.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace benchfix;

namespace {

std::size_t FloorContains(const CGridCtrl& grid, int column, const std::string& utf8, std::vector<bool>& hidden)
{
    const CellTextMatcher matcher(utf8);
    std::size_t shown = 0;
    for (int r = grid.GetFixedRows(); r < grid.GetRows(); ++r) {
        const bool passes = matcher.Matches(grid.CellText(r, column));
        hidden[static_cast<std::size_t>(r)] = !passes;
        shown += passes;
    }
    return shown;
}

std::size_t FloorAtLeast(const CGridCtrl& grid, int column, double least, std::vector<bool>& hidden)
{
    const columns::Column& shownBy = columns::kTable[column];
    std::size_t shown = 0;
    for (int r = grid.GetFixedRows(); r < grid.GetRows(); ++r) {
        const std::optional<double> value = shownBy.ValueShown(grid.CellText(r, column));
        const bool passes = value && *value >= least;
        hidden[static_cast<std::size_t>(r)] = !passes;
        shown += passes;
    }
    return shown;
}

// Each iteration sets the column's expression, then clears it (untimed), so that every change filters
// the whole list from all rows shown.
template <typename Floor>
void FilterChange(benchmark::State& state, int column, const std::string& expression, Floor floorLoop)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    std::vector<bool> hidden(static_cast<std::size_t>(view.Grid().GetRows()));
    Paired pairs;
    for (auto _ : state) {
        std::size_t floorShown = 0;
        const double floor = Seconds([&] { floorShown = floorLoop(view.Grid(), hidden); });
        const double ours = Seconds([&] {
            if (view.SetColumnFilter(column, expression) != Outcome::Done)
                std::abort();
        });
        if (static_cast<std::size_t>(view.ShownRowCount()) != floorShown)
            std::abort();
        view.ClearFilter();
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

void BM_FilterTitleContains(benchmark::State& state)
{
    const std::string text = "storm";
    FilterChange(state, layout::ColTitle, text,
                 [&](const CGridCtrl& grid, std::vector<bool>& hidden) { return FloorContains(grid, layout::ColTitle, text, hidden); });
}

void BM_FilterLevelAtLeast(benchmark::State& state)
{
    FilterChange(state, layout::ColLevelE, ">=40",
                 [&](const CGridCtrl& grid, std::vector<bool>& hidden) { return FloorAtLeast(grid, layout::ColLevelE, 40, hidden); });
}

BENCHMARK(BM_FilterTitleContains)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterLevelAtLeast)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Find with no match: every data cell of the grid is looked at. The floor searches each cell's bytes for
// the text's bytes as they are (no decoding, no case folding): the least work that looks at every cell.
#include "bench_support.h"

#include "framework/code_page.h"
#include "view/grid_layout.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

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

namespace {

// The floor of Replace All: every occurrence of the text's bytes replaced in a copy of each title, as
// plain byte searches (no decoding, no case folding, no rule). Returns the texts that changed.
std::size_t FloorReplace(const std::vector<std::string>& titles, const std::string& find, const std::string& replacement,
                         std::vector<std::string>& out)
{
    out.clear();
    for (const std::string& title : titles) {
        std::size_t at = title.find(find);
        if (at == std::string::npos)
            continue;
        std::string text = title;
        for (; at != std::string::npos; at = text.find(find, at + replacement.size()))
            text.replace(at, find.size(), replacement);
        out.push_back(std::move(text));
    }
    return out.size();
}

// Replace All over the Title column, one step, then undone outside the timing; the floor replaces in
// copies of the same titles.
void ReplaceAllTitles(benchmark::State& state, const char* find, const char* replacement)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    CTrakdexView view(shell);
    OpenInView(view, fixture.listPath);
    const CGridCtrl& grid = view.Grid();
    view.FocusCell(grid.GetFixedRows(), layout::ColTitle);
    std::vector<std::string> titles;
    for (int r = grid.GetFixedRows(); r < grid.GetRows(); ++r)
        titles.emplace_back(grid.CellText(r, layout::ColTitle));
    const std::string findBytes = codepage::FromUtf8(find).value(), replacementBytes = codepage::FromUtf8(replacement).value();
    const FindOptions options { true, false, FindScope::FocusedColumn };
    std::vector<std::string> replaced;
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorReplace(titles, findBytes, replacementBytes, replaced)); });
        ReplaceResult result;
        const double ours = Seconds([&] { result = view.ReplaceAll(find, replacement, options); });
        if (result.outcome != Outcome::Done || result.replaced == 0)
            std::abort();
        view.Undo();
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// A Korean word in about one title in ten (each of those decoded), and an ASCII word of the ASCII titles.
void BM_ReplaceAllTitlesKorean(benchmark::State& state) { ReplaceAllTitles(state, "사랑", "love"); }
void BM_ReplaceAllTitlesAscii(benchmark::State& state) { ReplaceAllTitles(state, "Blue", "Red"); }

BENCHMARK(BM_ReplaceAllTitlesKorean)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllTitlesAscii)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// The list check and the compare of two lists, each beside the fill of the same list: both read every
// song once as the fill does, so the fill is their measure. Every iteration times the fill and then ours.
#include "bench_support.h"

#include "view/list_check.h"
#include "view/list_diff.h"
#include "view/trakdex_view.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace benchfix;

namespace {

// The open list's view, filled once as after Open.
struct OpenView {
    SilentShell shell;
    CTrakdexView view { shell };
    explicit OpenView(const ListOnDisk& fixture)
    {
        OpenInView(view, fixture.listPath);
    }
};

void BM_CheckList(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    OpenView open(fixture);
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { open.view.FillCatalogueGrid(); });
        const double ours = Seconds([&] { benchmark::DoNotOptimize(CheckCatalogue(open.view.Catalogue())); });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// Another version of a list as a user keeps it: about one song in a hundred retitled, one in a hundred
// repriced, one in five hundred gone, fifty new, a few moved; written once per size beside the list.
const std::string& OtherVersion(const ListOnDisk& fixture)
{
    static std::map<const ListOnDisk*, std::string> paths;
    auto found = paths.find(&fixture);
    if (found != paths.end())
        return found->second;
    SongList other = fixture.list;
    for (std::size_t i = 0; i < other.records.size(); i += 100)
        other.records[i].title[0] = other.records[i].title[0] == 'X' ? 'Y' : 'X';
    for (std::size_t i = 0; i < other.prices.size(); i += 100)
        other.prices[i].wonPrice += 100;
    for (std::size_t i = 0; i + 1 < other.records.size(); i += 1000) {
        std::swap(other.records[i], other.records[i + 1]);
        std::swap(other.registerDates[i], other.registerDates[i + 1]);
    }
    for (std::size_t i = other.records.size(); i-- > 0;)
        if (i % 500 == 499) {
            other.records.erase(other.records.begin() + static_cast<long>(i));
            other.registerDates.erase(other.registerDates.begin() + static_cast<long>(i));
        }
    for (std::uint32_t k = 0; k < 50; ++k) {
        ChartHeader record = MakeChartHeader(k, 7);
        record.songId = static_cast<std::int32_t>(0x7F000000u + k);
        other.records.push_back(record);
        other.registerDates.push_back(other.registerDates.front());
        other.registerDates.back().songId = record.songId;
    }
    const std::string path = fixture.folder / "Other.dat";
    WritePlainFile(path, other.ListFileBytes());
    return paths.emplace(&fixture, path).first->second;
}

void BM_DiffLists(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    const std::string& otherPath = OtherVersion(fixture);
    OpenView open(fixture);
    Paired pairs;
    for (auto _ : state) {
        const double floor = Seconds([&] { open.view.FillCatalogueGrid(); });
        const double ours = Seconds([&] {
            CSongCatalogue other(open.shell);
            other.LoadList(otherPath);
            benchmark::DoNotOptimize(DiffCatalogues(open.view.Catalogue(), other));
        });
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

} // namespace

BENCHMARK(BM_CheckList)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffLists)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

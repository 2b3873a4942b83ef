// Fitting column widths with the widget's real font metrics, beside the floor of a fill (timed in turn). Needs Qt; runs
// on the offscreen platform when no other is set.
#include "bench_support.h"

#include "gridwidget/qt_text_metrics.h"
#include "view/trakdex_view.h"

#include <QFont>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace benchfix;

namespace {

QFont GridFont()
{
    QFont font("Noto Sans CJK KR");
    font.setPointSize(9);
    return font;
}

void BM_FitColumnWidthsRealFont(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    QtTextMetrics metrics(GridFont());
    CTrakdexView view(shell);
    view.m_grid.SetTextMetrics(&metrics);
    view.m_catalogue.OpenList(fixture.listPath);
    view.FillCatalogueGrid();
    Paired pairs;
    for (auto _ : state) {
        // Fresh metrics each time, so that nothing measured by an earlier run is reused.
        auto fresh = std::make_unique<QtTextMetrics>(GridFont());
        view.m_grid.SetTextMetrics(fresh.get());
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorReadAndFormat(fixture.listPath)); });
        const double ours = Seconds([&] { view.m_grid.FitColumnWidths(); });
        view.m_grid.SetTextMetrics(&metrics);
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

BENCHMARK(BM_FitColumnWidthsRealFont)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The editor's window at scale, on the offscreen platform: opening a list to the first painted grid
// beside the headless open, one viewport paint after scrolling a page, a header sort with its repaint
// beside the model's sort; and fitting column widths with real font metrics beside the fill's floor.
// Each pair is timed in turn in every iteration, as in the editor benchmarks. And a key typed into a field
// of the filter row, from the key to the repainted grid. And a switch of the window's language, from the
// choice to the repainted grid.
#include "bench_support.h"

#include "app/language.h"
#include "app/main_frame.h"
#include "app/trakdex_doc.h"
#include "framework/commands.h"
#include "gridwidget/grid_filter_row.h"
#include "gridwidget/grid_widget.h"
#include "gridwidget/qt_text_metrics.h"
#include "view/grid_layout.h"
#include "test_access.h"
#include "view/trakdex_view.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

using namespace benchfix;

namespace {

QFont GridFont()
{
    QFont font("Noto Sans CJK KR");
    font.setPointSize(9);
    return font;
}

// The silent shell, answering the open dialog with a path. The count message box after an open is
// answered at once: a person's reading time is not the editor's.
class OpeningShell : public SilentShell {
public:
    std::string path;

protected:
    std::optional<std::string> AskOpenFileName(const FileDialogSpec&) override { return path; }
};

// The editor's main window at 1280x900, shown, with the grid created.
struct Window {
    OpeningShell shell;
    CTrakdexDoc document;
    CMainFrame frame { shell, document, nullptr };

    Window()
    {
        if (!frame.Create())
            std::abort();
        frame.InitialUpdate();
        frame.resize(1280, 900);
        frame.show();
        QCoreApplication::processEvents();
    }
    CGridWidget& Grid() const { return *frame.GridWidget(); }
    void Open(const std::string& path)
    {
        shell.path = path;
        frame.RunCommand(cmd::FileOpen);
    }
    void Paint() const { Grid().viewport()->repaint(); }
};

void BM_OpenToFirstPaint(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    Paired pairs;
    for (auto _ : state) {
        auto window = std::make_unique<Window>();
        auto view = std::make_unique<CTrakdexView>(shell);
        const double floor = Seconds([&] {
            OpenInView(*view, fixture.listPath);
        });
        const double ours = Seconds([&] {
            window->Open(fixture.listPath);
            window->Paint();
        });
        if (window->frame.View().Grid().GetRows() != state.range(0) + 1)
            std::abort();
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// One paint of the whole viewport after scrolling down by a page; an absolute time (goal: under 8 ms).
void BM_PagePaint(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    Window window;
    window.Open(fixture.listPath);
    window.Paint();
    CGridWidget& grid = window.Grid();
    for (auto _ : state) {
        QScrollBar* bar = grid.verticalScrollBar();
        const int next = bar->value() + bar->pageStep() < bar->maximum() ? bar->value() + bar->pageStep() : 0;
        const double ours = Seconds([&] {
            bar->setValue(next);
            window.Paint();
        });
        state.SetIterationTime(ours);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// A click on the Title header of the window (the sort and the repaint) beside the model's sort of the
// same rows in a headless view. Both start from the rows sorted by ID.
void BM_HeaderSortRepaint(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    Window window;
    window.Open(fixture.listPath);
    window.Paint();
    SilentShell shell;
    CTrakdexView headless(shell);
    OpenInView(headless, fixture.listPath);
    CGridWidget& grid = window.Grid();
    CTrakdexView& shownView = window.frame.View();
    const CGridCtrl& shown = shownView.Grid();
    Paired pairs;
    for (auto _ : state) {
        shownView.OnHeaderClick(0, layout::ColId);
        headless.OnHeaderClick(0, layout::ColId);
        grid.ScrollTo(1, grid.FirstScrolledColumn());
        window.Paint();
        const QPoint at = grid.CellRect(0, layout::ColTitle).center();
        const double floor = Seconds([&] { headless.OnHeaderClick(0, layout::ColTitle); });
        const double ours = Seconds([&] {
            QMouseEvent press(QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid.viewport(), &press);
            QCoreApplication::sendEvent(grid.viewport(), &release);
            window.Paint();
        });
        if (shown.GetSortColumn() != layout::ColTitle)
            std::abort();
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

void BM_FitColumnWidthsRealFont(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    SilentShell shell;
    QtTextMetrics metrics(GridFont());
    CTrakdexView view(shell);
    CGridCtrl& grid = TestAccess::Grid(view);   // as the window sets its metrics, and the fitting alone
    grid.SetTextMetrics(&metrics);
    OpenInView(view, fixture.listPath);
    Paired pairs;
    for (auto _ : state) {
        // Fresh metrics each time, so that nothing measured by an earlier run is reused.
        auto fresh = std::make_unique<QtTextMetrics>(GridFont());
        grid.SetTextMetrics(fresh.get());
        const double floor = Seconds([&] { benchmark::DoNotOptimize(FloorReadAndFormat(fixture.listPath)); });
        const double ours = Seconds([&] {
            grid.FitColumnWidths();   // (done when a width is next read)
            benchmark::DoNotOptimize(grid.GetColumnPixels(0));
        });
        grid.SetTextMetrics(&metrics);
        pairs.Add(state, ours, floor);
    }
    pairs.Report(state);
}

// The processor time the process spends on the work (all its threads), in seconds.
template <typename Work>
double CpuSeconds(Work&& work)
{
    timespec start {}, end {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// A key typed into the Title field of the filter row: the rows filtered again as the field changes, the
// queued layout and the repainted grid; processor time, an absolute goal (at most 50 ms). Each iteration
// types "m" after "stor" and takes it back with Backspace (the rows whose title holds the text shown);
// its time is the mean of the two keys.
void BM_FilterKeystroke(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    Window window;
    window.Open(fixture.listPath);
    window.frame.RunCommand(cmd::ViewFilterRow);
    QLineEdit* field = window.Grid().FilterRow()->Field(layout::ColTitle);
    if (!field)
        std::abort();
    const auto key = [&](Qt::Key code, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::processEvents();
        window.Paint();
    };
    for (const auto& [code, letter] : { std::pair { Qt::Key_S, "s" }, { Qt::Key_T, "t" }, { Qt::Key_O, "o" }, { Qt::Key_R, "r" } })
        key(code, QString::fromLatin1(letter));
    const int all = window.frame.View().Grid().GetRows() - 1;
    for (auto _ : state) {
        const double typed = CpuSeconds([&] { key(Qt::Key_M, QStringLiteral("m")); });
        if (window.frame.View().ColumnFilterText(layout::ColTitle) != "storm")
            std::abort();
        const double erased = CpuSeconds([&] { key(Qt::Key_Backspace, QString()); });
        if (window.frame.View().ShownRowCount() >= all)
            std::abort();
        state.SetIterationTime((typed + erased) / 2);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The window's language switched back and forth on an open list: Qt's translators, every text of the
// window, the grid's titles (the rows are not filled again) and the repaint, from the choice to the
// painted grid.
void BM_SwitchLanguage(benchmark::State& state)
{
    const ListOnDisk& fixture = ListFixture(static_cast<std::size_t>(state.range(0)));
    CLanguage language;
    Window window;
    window.Open(fixture.listPath);
    const CGridCtrl& grid = window.frame.View().Grid();
    bool english = false;
    for (auto _ : state) {
        english = !english;
        const double seconds = Seconds([&] {
            language.Apply(english ? msg::Language::English : msg::Language::BuiltIn);
            window.Paint();
        });
        if ((grid.CellText(0, layout::ColLatestMark) == "Latest") != english)
            std::abort();
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

#define SONGS ->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)

BENCHMARK(BM_OpenToFirstPaint) SONGS;
BENCHMARK(BM_PagePaint)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSortRepaint) SONGS;
BENCHMARK(BM_FitColumnWidthsRealFont) SONGS;
BENCHMARK(BM_FilterKeystroke)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchLanguage)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallGridWidgetFactory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

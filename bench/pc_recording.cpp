// Costs of a recording on the PC, each row a ratio to its baseline:
//  - one tick in the program (the demo bus read, the record appended to the
//    set and its journal, the grid's new row, both live-trend diagrams
//    appended to and repainted) with 1,000,000 records held, against the same
//    tick with 1,000 held (goal: at most 2 times);
//  - a following redraw showing the last 10 minutes of 15 series x 1,000,000
//    points, against a full-range redraw (goal: at most 5 %);
//  - memory the data set holds per recorded value, against the 8 bytes of
//    the value and its share of the 8-byte time stamp (goal: at most 1.1).
// Rows on time give the ratio in wall-clock time ("ratio") and in the GUI
// thread's CPU time ("ratio_cpu"), which a busy machine disturbs less.
#include "BenchTiming.h"

#include "data/DataGridView.h"
#include "devicewindow/PcRecording.h"
#include "devicewindow/frm_PcAufzeichnung.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/LiveFollow.h"
#include "diagramwin/frm_Diagramm.h"
#include "ordalink/DemoBus.h"
#include "platform/DayNumber.h"
#include "platform/UiServices.h"
#include "recording/PcRecorder.h"
#include "recording/RecordClock.h"
#include "recording/RecordingFiles.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <malloc.h>
#include <qcustomplot.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int16_t kMultilogger = 3; // four channels of three units: two live-trend diagrams
constexpr double Second = 1.0 / 86400.0;

// Nothing may wait for a person; the "Record on PC" dialog is answered
// with a 10 s interval and no live trend (opened later, over the records).
class QuietUi : public ui::UiServices {
public:
    ui::Answer message(QWidget*, const QString&, ui::Icon, const QString&, ui::Buttons) override
    {
        return ui::Answer::Yes;
    }
    std::optional<QString> openFileName(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter*) override { return false; }
    int execDialog(QDialog* d) override
    {
        if (auto* dlg = dynamic_cast<devicewindow::frm_PcAufzeichnung*>(d)) {
            dlg->txb_Intervall->setValue(10);
            dlg->chk_LiveTrend->setChecked(false);
            dlg->btn_Ok->click();
            return dlg->result();
        }
        return 0;
    }
    void setBusyPointer(bool) override {}
    void processEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }
    void paintPending() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50); }
};

// Everything here runs on the GUI thread: CPU times are this thread's.
Times medianOf(int runs, const std::function<void()>& f)
{
    return medianTimes(runs, f, threadCpuSeconds);
}

// ---- one tick through the program's window ---------------------------------

// The program on the demo bus: a main window, the Multilogger's device
// window recording on the PC driven by a clock the benchmark moves, its
// journal on a RAM disk (the disk's flush is the same for every tick and
// would only hide what the program does), and its live trend open.
struct RecordingProgram {
    QuietUi quiet;
    QTemporaryDir dir{QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/kx-bench-XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/kx-bench-XXXXXX")};
    recording::ManualClock clock;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;
    frm_QDM* window = nullptr;

    // `showGrid`: the window shows its Data tab (the grid paints every new
    // row), else its Instrument tab (the measurements panel).
    RecordingProgram(int32_t held, bool showGrid)
    {
        ui::install(&quiet);
        texts::setLanguageOffset(2000);
        appState() = AppState{};
        auto demo = std::make_unique<ordalink::DemoBus>();
        demo->clock().setRunning(false);
        demo->OLOpenCom(ordalink::DemoBus::kDemoPort, 4800, 8);
        previousBus = ordalink::install(std::move(demo));
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().InterfaceOpen = true;
        appState().ErrorPrefix = texts::T(1702) + QLatin1Char(' ');
        ShellHooks& h = shellHooks();
        h = ShellHooks{};
        h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
        h.createDiagramWindow = [](int index) -> QWidget* { return new frm_Diagramm(index); };
        h.setDiagramTitle = [](QWidget* w, const QString& title) {
            static_cast<frm_Diagramm*>(w)->Diagram1->setTitel(title);
        };
        registry().reset();
        recording::setRecordingsFolder(dir.filePath(QStringLiteral("data")));
        mdi = std::make_unique<MDI>();
        mdi->resize(1400, 900);
        mdi->show();
        const int slot = mdi->OpenDeviceWindow(QStringLiteral("Multilogger"), kMultilogger);
        window = dynamic_cast<frm_QDM*>(registry().device(slot));
        window->setRecordingClock(&clock);
        window->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        // The records a long recording would hold by now, in 10 s steps
        // after the first tick's, then the grid and a live trend over them.
        kxdata::MeasurementDataSet& set = window->dataSet();
        const double t0 = set.Daten_T(1);
        std::vector<double> values(static_cast<size_t>(set.DatenKanalzahl()));
        for (int32_t r = 1; r < held; ++r) {
            for (size_t c = 0; c < values.size(); ++c)
                values[c] = std::round((20 + c + 5 * std::sin(r * 0.001 + double(c))) * 100) / 100;
            set.appendRecord(t0 + r * 10 * Second, values.data());
        }
        clock.advanceMs(int64_t(held - 1) * 10000);
        window->dataGrid->recordsAppended();
        if (showGrid)
            for (int i = 0; i < window->Register->count(); ++i)
                if (window->Register->widget(i)->isAncestorOf(window->dataGrid))
                    window->Register->setCurrentIndex(i);
        window->menuItem(QStringLiteral("mnu_GLiveTrend"))->trigger();
        QCoreApplication::processEvents();
    }
    ~RecordingProgram()
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        if (window && window->PcAufzeichnungLaeuft())
            window->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        mdi->hide();
        mdi.reset();
        shellHooks() = ShellHooks{};
        registry().reset();
        recording::setRecordingsFolder(QString());
        ordalink::install(std::move(previousBus));
        ui::install(nullptr);
    }
    int diagramsFollowing() const
    {
        int n = 0;
        for (int i = 1; i < registry().diagramCount(); ++i)
            if (auto* d = dynamic_cast<frm_Diagramm*>(registry().diagram(i)))
                n += d->Diagram1->IsFollowing() ? 1 : 0;
        return n;
    }
    // One tick as the recording timer runs it, and the painting it causes.
    void tick()
    {
        clock.advanceMs(10000);
        window->pcRecording()->recorder()->poll();
        QCoreApplication::processEvents();
    }
};

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// `bytesPerValue`: the heap the whole program took for the recording
// (window, set, grid, both diagrams) per value held; not a goal, for
// comparison with the set's own share.
Times tickCost(int32_t held, bool showGrid, int ticks, int& following, double& bytesPerValue)
{
    const size_t before = heapInUse();
    RecordingProgram p(held, showGrid);
    bytesPerValue = double(heapInUse() - before) / (double(held) * p.window->dataSet().DatenKanalzahl());
    following = p.diagramsFollowing();
    for (int i = 0; i < 3; ++i)
        p.tick(); // the first paints after the set-up
    return medianOf(ticks, [&] { p.tick(); });
}

// Argument 0: the Instrument tab in front; 1: the Data tab.
void Table_TickWithMillionVsThousandRecords(benchmark::State& state)
{
    const bool grid = state.range(0) != 0;
    for (auto _ : state) {
        int followingSmall = 0, followingLarge = 0;
        double bytesSmall = 0, bytesLarge = 0;
        // A first program pays for fonts, glyphs and styles once; not counted.
        tickCost(1000, grid, 11, followingSmall, bytesSmall);
        const Times small = tickCost(1000, grid, 41, followingSmall, bytesSmall);
        const Times large = tickCost(1000000, grid, 41, followingLarge, bytesLarge);
        state.counters["program_bytes_per_value_1M"] = bytesLarge;
        state.counters["tick_1k_ms"] = small.wall * 1e3;
        state.counters["tick_1M_ms"] = large.wall * 1e3;
        state.counters["diagrams"] = std::min(followingSmall, followingLarge);
        state.counters["ratio"] = large.wall / small.wall;
        state.counters["ratio_cpu"] = large.cpu / small.cpu;
    }
}

// ---- following redraw ---------------------------------------------------------

constexpr int Points = 1'000'000;
constexpr int Series = 15;

struct Chart {
    QWidget host;
    Diagram* diagram;

    Chart()
    {
        host.setWindowTitle("bench");
        diagram = new Diagram(&host);
        host.resize(1000, 640);
        diagram->resize(1000, 640);
        // Fifteen channels recorded every 10 s: 1,000,000 records are
        // almost four months.
        const double t0 = daynumber::fromDate(QDate(2026, 1, 1));
        QList<double> x(Points);
        for (int i = 0; i < Points; ++i)
            x[i] = t0 + i * 10 * Second;
        unsigned rnd = 12345;
        for (int s = 0; s < Series; ++s) {
            QList<double> y(Points);
            for (int i = 0; i < Points; ++i) {
                rnd = rnd * 1664525u + 1013904223u;
                y[i] = 10 + s + 3 * std::sin(i * 2 * M_PI / 8640.0 + s) + ((rnd >> 8) & 0xff) / 255.0;
            }
            diagram->SeriesAdd(QString("Logger %1").arg(s + 1), 0, 1, short(s + 1), Points, QVariant::fromValue(x),
                               QVariant::fromValue(y), "°C", "Temperature", false, 0, 0);
        }
        diagram->setTimeZoneDeactivated(true);
        diagram->ZoomAll();
        host.show();
        QApplication::processEvents();
    }
};

// Widgets must go before the application object: the chart is dropped at
// the end of main(), not among the statics after it.
std::unique_ptr<Chart>& chartHolder()
{
    static std::unique_ptr<Chart> c;
    return c;
}

Chart& chart()
{
    std::unique_ptr<Chart>& c = chartHolder();
    if (!c)
        c = std::make_unique<Chart>();
    return *c;
}

void Table_FollowingRedrawVsFullRedraw(benchmark::State& state)
{
    Diagram& d = *chart().diagram;
    for (auto _ : state) {
        d.setFollowSpan(-1);
        d.ZoomAll();
        d.redrawNow();
        const Times full = medianOf(7, [&] { d.redrawNow(); });
        d.setFollowSpan(plotvane::LiveFollow::Minutes10);
        d.redrawNow();
        const Times following = medianOf(15, [&] { d.redrawNow(); });
        d.setFollowSpan(-1);
        // What any replot at this size costs: an empty QCustomPlot's.
        QCustomPlot empty;
        empty.resize(d.chart().widget()->size());
        empty.show();
        QApplication::processEvents();
        const Times floor = medianOf(15, [&] { empty.replot(QCustomPlot::rpImmediateRefresh); });
        state.counters["full_ms"] = full.wall * 1e3;
        state.counters["following_ms"] = following.wall * 1e3;
        state.counters["empty_replot_ms"] = floor.wall * 1e3;
        state.counters["view_min"] = (d.AnsichtTmax().toDouble() - d.AnsichtTmin().toDouble()) * 1440.0;
        state.counters["ratio_pct"] = 100 * following.wall / full.wall;
        state.counters["ratio_cpu_pct"] = 100 * following.cpu / full.cpu;
    }
}

// The two sides alone, for a profiler.
void BM_FollowingRedraw(benchmark::State& state)
{
    Diagram& d = *chart().diagram;
    d.setFollowSpan(plotvane::LiveFollow::Minutes10);
    for (auto _ : state)
        d.redrawNow();
    d.setFollowSpan(-1);
}

void BM_FullRedraw(benchmark::State& state)
{
    Diagram& d = *chart().diagram;
    d.setFollowSpan(-1);
    d.ZoomAll();
    for (auto _ : state)
        d.redrawNow();
}

// ---- memory per recorded value ------------------------------------------------

// Records appended one by one as a recording does, the heap in use read
// at every 50,000th record from 500,000 to 1,000,000 (capacity grows in
// steps, so a single reading could fall just before or after one); the
// worst reading counts.
void Table_MemoryPerRecordedValue(benchmark::State& state)
{
    const int channels = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const size_t before = heapInUse();
        auto set = std::make_unique<kxdata::MeasurementDataSet>();
        set->reset(channels, 0);
        set->DatenZyklisch = 0;
        std::vector<double> v(static_cast<size_t>(channels), 21.5);
        double worst = 0;
        double atMillion = 0;
        for (int32_t r = 1; r <= Points; ++r) {
            v[0] = 20 + (r % 100) * 0.01;
            set->appendRecord(46000.0 + r * 10 * Second, v.data());
            if (r >= 500000 && r % 50000 == 0) {
                const double perValue = double(heapInUse() - before) / (double(r) * channels);
                worst = std::max(worst, perValue);
                atMillion = perValue;
            }
        }
        const double goal = 8.0 + 8.0 / channels;
        state.counters["bytes_per_value_1M"] = atMillion;
        state.counters["bytes_per_value_worst"] = worst;
        state.counters["ideal_bytes"] = goal;
        state.counters["ratio"] = worst / goal;
        benchmark::DoNotOptimize(set.get());
    }
}

} // namespace

BENCHMARK(Table_TickWithMillionVsThousandRecords)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Table_FollowingRedrawVsFullRedraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowingRedraw)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(Table_MemoryPerRecordedValue)->Arg(1)->Arg(4)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    chartHolder().reset();
    benchmark::Shutdown();
    return 0;
}

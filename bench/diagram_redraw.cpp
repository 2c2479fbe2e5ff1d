// Costs of the Diagram control measured against the chart kit it wraps:
//  - redrawing 15 series × 1,000,000 points, against a bare QCustomPlot
//    replot of the same data at the same size;
//  - a redraw after zooming into 1 % of the time range, against the full view;
//  - a mouse zoom into 1 % of the time range (the band dragged with the
//    mouse) and the redraw after it, against the full view;
//  - a cursor move (nearest point over both groups, markers, status bar and
//    the repaint it causes) and a rubber-band move, against a full redraw;
//  - SeriesAdd of 1,000,000 points, against copying the two arrays.
#include "BenchTiming.h"

#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Points = 1'000'000;
constexpr int Series = 15;
constexpr double Minute = 1.0 / 1440.0;

struct Data {
    QList<double> x;
    QList<QList<double>> y;
};

const Data& data()
{
    static const Data d = [] {
        Data r;
        const double t0 = daynumber::fromDate(QDate(2022, 1, 1));
        r.x.resize(Points);
        for (int i = 0; i < Points; ++i)
            r.x[i] = t0 + i * Minute;
        unsigned state = 12345;
        for (int s = 0; s < Series; ++s) {
            QList<double> y(Points);
            for (int i = 0; i < Points; ++i) {
                state = state * 1664525u + 1013904223u;
                y[i] = 10 + s + 3 * std::sin(i * 2 * M_PI / 1440.0 + s) + ((state >> 8) & 0xff) / 255.0;
            }
            r.y.push_back(y);
        }
        return r;
    }();
    return d;
}

struct Fixture {
    QWidget host;
    Diagram* diagram;
    QCustomPlot bare;

    Fixture()
    {
        host.setWindowTitle("bench");
        diagram = new Diagram(&host);
        host.resize(1000, 640);
        diagram->resize(1000, 640);
        const Data& d = data();
        for (int s = 0; s < Series; ++s)
            diagram->SeriesAdd(QString("Logger %1").arg(s + 1), 0, 1, short(s + 1), Points, QVariant::fromValue(d.x),
                               QVariant::fromValue(d.y[s]), "°C", "Temperature", false, 0, 0);
        diagram->setTimeZoneDeactivated(true);
        diagram->ZoomAll();
        host.show();

        QWidget* chart = diagram->chart().widget();
        bare.resize(chart->size());
        for (int s = 0; s < Series; ++s) {
            QVector<QCPGraphData> v(Points);
            for (int i = 0; i < Points; ++i)
                v[i] = QCPGraphData(d.x[i], d.y[s][i]);
            bare.addGraph()->data()->set(v, true);
        }
        bare.rescaleAxes();
        bare.show();
        QApplication::processEvents();
    }
};

// Widgets must go before the application object: the fixture is dropped at
// the end of main(), not among the statics after it (that crashed at exit).
std::unique_ptr<Fixture>& fixtureHolder()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture& fixture()
{
    std::unique_ptr<Fixture>& f = fixtureHolder();
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

void BM_BareQCustomPlotReplot(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.bare.replot(QCustomPlot::rpImmediateRefresh);
}

void BM_DiagramRedrawFullView(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    for (auto _ : state)
        f.diagram->redrawNow();
}

void BM_DiagramRedrawOnePercent(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    const double t0 = f.diagram->DatenTmin().toDouble(), t1 = f.diagram->DatenTmax().toDouble();
    double a = t0 + (t1 - t0) * 0.40, b = a + (t1 - t0) * 0.01;
    f.diagram->ZoomExplizit(1, a, b, f.diagram->AnsichtYmin(1).toDouble(), f.diagram->AnsichtYmax(1).toDouble());
    for (auto _ : state)
        f.diagram->redrawNow();
    f.diagram->ZoomAll();
}

void mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, bs, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Each iteration: one mouse move without a button, and the painting it
// causes (the overlay's markers over the chart's finished buffers).
void BM_CursorMove(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    f.diagram->redrawNow();
    QWidget* chart = f.diagram->chart().widget();
    const QRect r = f.diagram->chart().plotRect();
    int i = 0;
    for (auto _ : state) {
        // Across the plot and up and down, so that the search meets near and far curves.
        const QPoint p(r.left() + 5 + (i * 37) % (r.width() - 10), r.top() + 5 + (i * 53) % (r.height() - 10));
        mouse(chart, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        QApplication::processEvents();
        ++i;
    }
}

// Each iteration: one move of the rubber band's corner and its painting.
void BM_RubberBandMove(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    f.diagram->redrawNow();
    QWidget* chart = f.diagram->chart().widget();
    const QRect r = f.diagram->chart().plotRect();
    mouse(chart, QEvent::MouseButtonPress, r.topLeft() + QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    int i = 0;
    for (auto _ : state) {
        const QPoint p(r.left() + r.width() / 2 + (i * 13) % (r.width() / 3), r.top() + r.height() / 2 + (i * 7) % (r.height() / 3));
        mouse(chart, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        QApplication::processEvents();
        ++i;
    }
    // Released where it started: no zoom level.
    mouse(chart, QEvent::MouseButtonRelease, r.topLeft() + QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
}

// The redraw after a mouse zoom into 1 % of the time range.
void BM_DiagramRedrawAfterMouseZoom(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    f.diagram->redrawNow();
    QWidget* chart = f.diagram->chart().widget();
    plotvane::ChartKit& kit = f.diagram->chart();
    const QRect r = kit.plotRect();
    const double t0 = f.diagram->DatenTmin().toDouble(), t1 = f.diagram->DatenTmax().toDouble();
    const double a = t0 + (t1 - t0) * 0.40, b = a + (t1 - t0) * 0.01;
    const QPoint from(int(std::lround(kit.dataToPixel(1, QPointF(a, 0)).x())), r.top() + 2);
    const QPoint to(int(std::lround(kit.dataToPixel(1, QPointF(b, 0)).x())), r.bottom() - 2);
    mouse(chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(chart, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(chart, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    const double span = f.diagram->AnsichtTmax().toDouble() - f.diagram->AnsichtTmin().toDouble();
    state.counters["view_share_pct"] = 100 * span / (t1 - t0);
    for (auto _ : state)
        f.diagram->redrawNow();
    f.diagram->ZoomAll();
}

void BM_CopyArrays(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state) {
        QList<double> x(d.x.constData(), d.x.constData() + Points);
        QList<double> y(d.y[0].constData(), d.y[0].constData() + Points);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
}

void BM_SeriesAdd(benchmark::State& state)
{
    const Data& d = data();
    QWidget host;
    host.setWindowTitle("bench");
    Diagram diagram(&host);
    diagram.resize(1000, 640);
    const QVariant x = QVariant::fromValue(d.x), y = QVariant::fromValue(d.y[0]);
    for (auto _ : state) {
        diagram.SeriesAdd("Logger", 0, 1, 1, Points, x, y, "°C", "Temperature", false, 0, 0);
        state.PauseTiming();
        diagram.SeriesDelete(1, 1);
        state.ResumeTiming();
    }
}

// ---- The rows of the speed table, each as a ratio to its baseline ----
// Both sides run a few times and their medians are compared (BenchTiming.h).

// Full redraw of 15 x 1,000,000 points against a bare QCustomPlot replot of
// the same data (goal: at most 0.25 times).
void Table_FullRedrawVsBare(benchmark::State& state)
{
    Fixture& f = fixture();
    f.diagram->ZoomAll();
    for (auto _ : state) {
        const Times base = medianTimes(5, [&] { f.bare.replot(QCustomPlot::rpImmediateRefresh); });
        const Times ours = medianTimes(5, [&] { f.diagram->redrawNow(); });
        state.counters["ours_ms"] = ours.wall * 1e3;
        state.counters["bare_ms"] = base.wall * 1e3;
        state.counters["ratio"] = ours.wall / base.wall;
        state.counters["ratio_cpu"] = ours.cpu / base.cpu;
    }
}

// SeriesAdd of one series of 1,000,000 points, the ZoomAll the host calls
// after it and the first redraw, against a bare QCustomPlot replot of that
// series alone (goal: at most 1 time).
void Table_SeriesAddAndFirstRedrawVsBare(benchmark::State& state)
{
    const Data& d = data();
    Fixture& f = fixture();
    QCustomPlot bare;
    bare.resize(f.diagram->chart().widget()->size());
    {
        QVector<QCPGraphData> v(Points);
        for (int i = 0; i < Points; ++i)
            v[i] = QCPGraphData(d.x[i], d.y[0][i]);
        bare.addGraph()->data()->set(v, true);
    }
    bare.rescaleAxes();
    bare.show();
    QWidget host;
    host.setWindowTitle("bench");
    Diagram diagram(&host);
    diagram.setTimeZoneDeactivated(true);
    host.resize(1000, 640);
    diagram.resize(1000, 640);
    host.show();
    QApplication::processEvents();
    const QVariant x = QVariant::fromValue(d.x), y = QVariant::fromValue(d.y[0]);
    for (auto _ : state) {
        const Times base = medianTimes(5, [&] { bare.replot(QCustomPlot::rpImmediateRefresh); });
        std::vector<double> wall, cpu;
        for (int i = 0; i < 5; ++i) {
            const auto a = std::chrono::steady_clock::now();
            const double c = processCpuSeconds();
            diagram.SeriesAdd("Logger", 0, 1, 1, Points, x, y, "°C", "Temperature", false, 0, 0);
            diagram.ZoomAll();
            diagram.redrawNow();
            cpu.push_back(processCpuSeconds() - c);
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
            diagram.SeriesDelete(1, 1);
        }
        const Times ours{medianOf(wall), medianOf(cpu)};
        state.counters["ours_ms"] = ours.wall * 1e3;
        state.counters["bare_ms"] = base.wall * 1e3;
        state.counters["ratio"] = ours.wall / base.wall;
        state.counters["ratio_cpu"] = ours.cpu / base.cpu;
    }
}

} // namespace

BENCHMARK(Table_FullRedrawVsBare)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Table_SeriesAddAndFirstRedrawVsBare)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQCustomPlotReplot)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_DiagramRedrawFullView)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_DiagramRedrawOnePercent)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_DiagramRedrawAfterMouseZoom)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_RubberBandMove)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_CopyArrays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixtureHolder().reset();
    benchmark::Shutdown();
    return 0;
}

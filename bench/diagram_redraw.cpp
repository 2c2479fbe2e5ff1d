// Costs of the Diagram control measured against the chart kit it wraps:
//  - redrawing 15 series × 1,000,000 points, against a bare QCustomPlot
//    replot of the same data at the same size;
//  - a redraw after zooming into 1 % of the time range, against the full view;
//  - SeriesAdd of 1,000,000 points, against copying the two arrays.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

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

Fixture& fixture()
{
    static Fixture f;
    return f;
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

} // namespace

BENCHMARK(BM_BareQCustomPlotReplot)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_DiagramRedrawFullView)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_DiagramRedrawOnePercent)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CopyArrays)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SeriesAdd)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

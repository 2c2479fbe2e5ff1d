// Moving a measuring cursor with the read-out panel updated, against a full
// redraw of the same chart: 15 series × 1,000,000 points, with cursor B at
// 1 %, 50 % and 100 % of the data from cursor A. The panel's figures come
// from the series' block summaries, so the cost must not grow with A–B.
// Each move is one key press on the chart (B one record further, then back)
// and the painting it causes (the cursor strips and the panel's cells).
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int Points = 1'000'000;
constexpr int Series = 15;
constexpr double Minute = 1.0 / 1440.0;

struct Fixture {
    QWidget host;
    Diagram* diagram;
    double t0 = 0;

    Fixture()
    {
        host.setWindowTitle("bench");
        diagram = new Diagram(&host);
        host.resize(1000, 700);
        diagram->resize(1000, 700);
        t0 = daynumber::fromDate(QDate(2022, 1, 1));
        QList<double> x(Points);
        for (int i = 0; i < Points; ++i)
            x[i] = t0 + i * Minute;
        unsigned state = 12345;
        for (int s = 0; s < Series; ++s) {
            QList<double> y(Points);
            for (int i = 0; i < Points; ++i) {
                state = state * 1664525u + 1013904223u;
                y[i] = 10 + s + 3 * std::sin(i * 2 * M_PI / 1440.0 + s) + ((state >> 8) & 0xff) / 255.0;
                if (i % 9973 == 17)
                    y[i] = 1e308;
            }
            diagram->SeriesAdd(QString("Logger %1").arg(s + 1), 0, 1, short(s + 1), Points, QVariant::fromValue(x),
                               QVariant::fromValue(y), "°C", "Temperature", false, 0, 0);
        }
        diagram->setTimeZoneDeactivated(true);
        diagram->ZoomAll();
        host.show();
        diagram->SetMeasuring(true);
        QApplication::processEvents();
    }

    double redrawMs()
    {
        diagram->redrawNow();
        const auto a = std::chrono::steady_clock::now();
        constexpr int n = 5;
        for (int i = 0; i < n; ++i)
            diagram->redrawNow();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count() / n;
    }
};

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

void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void BM_DiagramRedrawWhileMeasuring(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.diagram->redrawNow();
}

// Arg: B's distance from A in per mille of the records.
void BM_MeasureCursorMove(benchmark::State& state)
{
    Fixture& f = fixture();
    const double span = (Points - 1) * Minute;
    f.diagram->SetMeasureTime(0, f.t0);
    f.diagram->SetMeasureTime(1, f.t0 + std::round(span * state.range(0) / 1000.0 / Minute) * Minute - Minute);
    f.diagram->SetMeasureActive(1);
    QWidget* chart = f.diagram->chart().widget();
    QApplication::processEvents();
    const double redraw = f.redrawMs();
    int i = 0;
    const auto a = std::chrono::steady_clock::now();
    for (auto _ : state) {
        key(chart, (i++ & 1) ? Qt::Key_Left : Qt::Key_Right);
        QApplication::processEvents();
    }
    const double move =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count() / double(i);
    state.counters["redraw_ms"] = redraw;
    state.counters["move_pct_of_redraw"] = 100 * move / redraw;
}

} // namespace

BENCHMARK(BM_DiagramRedrawWhileMeasuring)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_MeasureCursorMove)->Arg(10)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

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

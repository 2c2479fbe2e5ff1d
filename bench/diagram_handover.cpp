// A device window's 4 channels × 64,000 records handed to a diagram, against
// the Diagram control's own work on the same arrays:
//  - creating: ZeigeDiagramm for the 4 channels (arrays built from the data
//    set, error markers turned into gaps, batched, ZoomAll each), against
//    SeriesAdd + ZoomAll of ready-made arrays;
//  - updating after a new read-out: the window's hand-over, against
//    SeriesUpdate of ready-made arrays.
// own_share = (hand-over - control) / hand-over is what the window adds.

#include "data/MeasurementDataSet.h"
#include "devicewindow/DiagramHandOver.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int Records = 64'000;
constexpr int Channels = 4;
constexpr int16_t Slot = 1;
// Two units: the control holds at most two Y axes and asks about a third.
const char* const Units[Channels] = {"°C", "%rH", "°C", "%rH"};

kxdata::MeasurementDataSet& dataSet()
{
    static kxdata::MeasurementDataSet d = [] {
        kxdata::MeasurementDataSet s;
        s.reset(Channels, Records);
        const double t0 = daynumber::fromDate(QDate(2024, 3, 1));
        unsigned state = 4711;
        for (int r = 1; r <= Records; ++r) {
            s.setDaten_T(r, t0 + (r - 1) * 10.0 / 86400.0);
            for (int c = 1; c <= Channels; ++c) {
                state = state * 1664525u + 1013904223u;
                const double v = 20 * c + 5 * std::sin(r * 2 * M_PI / 8640.0) + ((state >> 8) & 0xff) / 255.0;
                // Now and then an instrument error code.
                s.setDaten_Y(c, r, (state >> 24) == 0 ? 100000123.0 : v);
            }
        }
        for (int c = 1; c <= Channels; ++c) {
            s.channel(c).DatenEinheit = QString::fromUtf8(Units[c - 1]);
            s.channel(c).DatenMessart = QStringLiteral("%1: Kanal").arg(c);
        }
        return s;
    }();
    return d;
}

// The arrays as the control takes them, built once.
struct Arrays {
    QVariant x;
    QVariant y[Channels];
    QVariant rows;
};

const Arrays& arrays()
{
    static const Arrays a = [] {
        Arrays r;
        const kxdata::MeasurementDataSet& d = dataSet();
        r.x = QVariant::fromValue(devicewindow::seriesTimes(d));
        QList<QList<double>> rows;
        for (int c = 1; c <= Channels; ++c) {
            rows.append(devicewindow::seriesValues(d, c));
            r.y[c - 1] = QVariant::fromValue(rows.back());
        }
        r.rows = QVariant::fromValue(rows);
        return r;
    }();
    return a;
}

struct Host {
    QWidget window;
    Diagram* diagram;
    Host()
    {
        window.setWindowTitle("Diagram 1");
        diagram = new Diagram(&window);
        window.resize(1000, 640);
        diagram->resize(1000, 640);
        diagram->setTimeZoneDeactivated(true);
        window.show();
        QApplication::processEvents();
    }
    void clear()
    {
        while (diagram->SeriesDelete(1, 1)) {
        }
    }
    void fill()
    {
        for (int c = 1; c <= Channels; ++c)
            devicewindow::zeigeDiagramm(*diagram, dataSet(), "Logger", Slot, short(c), {});
    }
};

void BM_ControlSeriesAdd(benchmark::State& state)
{
    Host h;
    const Arrays& a = arrays();
    const kxdata::MeasurementDataSet& d = dataSet();
    for (auto _ : state) {
        h.diagram->setIsBatched(true);
        for (int c = 1; c <= Channels; ++c) {
            h.diagram->SeriesAdd("Logger", 0, Slot, short(c), Records, a.x, a.y[c - 1], d.DatenEinheit(c),
                                 d.DatenMessart(c), false, 0, 0);
            h.diagram->ZoomAll();
        }
        h.diagram->setIsBatched(false);
        h.diagram->redrawNow();
        state.PauseTiming();
        h.clear();
        state.ResumeTiming();
    }
}

void BM_WindowZeigeDiagramm(benchmark::State& state)
{
    Host h;
    for (auto _ : state) {
        h.diagram->setIsBatched(true);
        h.fill();
        h.diagram->setIsBatched(false);
        h.diagram->redrawNow();
        state.PauseTiming();
        h.clear();
        state.ResumeTiming();
    }
}

void BM_ControlSeriesUpdate(benchmark::State& state)
{
    Host h;
    h.fill();
    const Arrays& a = arrays();
    for (auto _ : state) {
        for (int c = 1; c <= Channels; ++c)
            h.diagram->SeriesUpdate(0, Slot, short(c), Records, a.x, a.rows);
        h.diagram->redrawNow();
    }
}

void BM_WindowUpdateAfterReadOut(benchmark::State& state)
{
    Host h;
    h.fill();
    for (auto _ : state) {
        devicewindow::updateDiagramSeries(*h.diagram, dataSet(), Slot);
        h.diagram->redrawNow();
    }
}

} // namespace

BENCHMARK(BM_ControlSeriesAdd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowZeigeDiagramm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ControlSeriesUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowUpdateAfterReadOut)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

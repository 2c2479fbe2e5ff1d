// The logger read-out of a 64,000-record, 4-channel cyclic logger from the
// demo bus into a window's data set, as the read dialog runs it (progress
// dialog, event pass after every block, number formats, channel texts).
// The bus calls of the first read-out and the instruments' answers are
// recorded; after every read-out the calls are replayed on their own to the
// demo bus (bus time), and the read-out is done once more with the recorded
// answers in place of the instruments (the program's own work, less the time
// the answers take to hand back, measured on their own):
// own_share = own / (own + bus), all in CPU time of the GUI thread. The
// earlier reading, the total minus the replay, is kept as
// total_minus_bus_pct.

#include "ReadoutBench.h"

#include "logger/LoggerCommands.h"
#include "logger/LoggerReadout.h"
#include "logger/LoggerWindow.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const char* kLogger = R"({"clock":{"start":"2024-03-01T12:00:00","running":false},
 "instruments":[{"address":1,"identity":"0x33200207","channels":[
   {"kind":1,"unit":1,"decimals":2,"range":[-100,2000],"value":20,"swing":5,"period":86400,"noise":0.1},
   {"kind":2,"unit":3,"decimals":2,"range":[-100,2000],"value":50,"swing":10,"period":86400,"noise":0.1},
   {"kind":3,"unit":1,"decimals":2,"range":[-100,2000],"value":10,"swing":3,"period":86400,"noise":0.1},
   {"kind":10,"unit":10,"decimals":2,"range":[-100,2000],"value":1013,"swing":6,"period":86400,"noise":0.1}],
  "logger":{"mode":"cyclic","interval":10,"capacity":64000,"recordings":[{"records":64000}]}}]})";

using readoutbench::RecordingBus;
using readoutbench::threadSeconds;

class Window : public logger::ILoggerWindow {
public:
    logger::LoggerState state;
    kxdata::MeasurementDataSet data;
    int16_t channels = 4;
    logger::LoggerState& loggerState() override { return state; }
    int16_t Basisadresse() const override { return 1; }
    QString loggerCaption() const override { return QStringLiteral("QDM bench"); }
    int loggerSlot() const override { return 0; }
    kxdata::MeasurementDataSet& dataSet() override { return data; }
    int16_t GeraeteKanalzahl() const override { return channels; }
    void setGeraeteKanalzahl(int16_t n) override { channels = n; }
    bool LeseEchtzeit() override { return true; }
    // A device window's grid works out the number formats as it shows the
    // records read.
    void showReadoutData() override { data.ZahlenformateBestimmen(); }
};

// A progress display that does nothing: the read-out's bare work.
class NoProgress : public logger::ReadoutProgress {
public:
    void begin(const QString&) override {}
    void setValue(int) override {}
    void yield() override {}
    void repaint() override {}
    bool cancelPressed() override { return false; }
    void end() override {}
};

void readOut(benchmark::State& state, bool withProgressDialog)
{
    auto demo = std::make_unique<ordalink::DemoBus>(nullptr);
    QString error;
    if (!demo->loadJson(kLogger, QStringLiteral("bench"), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    demo->OLOpenCom(1, 4800, 8);
    auto recorder = std::make_unique<RecordingBus>(demo.get());
    RecordingBus* bus = recorder.get();
    ordalink::install(std::move(recorder));
    appState().InterfaceOpen = true;

    Window w;
    logger::LeseLoggerzustand(w);
    NoProgress none;
    double total = 0, busTotal = 0, ownTotal = 0;
    bool first = true;
    bus->clear();
    auto readOnce = [&] {
        const double t0 = threadSeconds();
        int16_t nr = 0;
        const int16_t res = logger::LeseLoggerspeicher(w, nr, withProgressDialog ? nullptr : &none);
        const double t = threadSeconds() - t0;
        return res == logger::kReadDone && w.data.P_Daten_Datensaetze() == 64000 ? t : -1.0;
    };
    for (auto _ : state) {
        bus->recording = first;
        first = false;
        const double t = readOnce();
        if (t < 0) {
            state.SkipWithError("read-out incomplete");
            break;
        }
        total += t;
        // Both halves taken right after each read-out, in the same state of
        // a shared machine.
        state.PauseTiming();
        bus->recording = false;
        busTotal += bus->replay(1, 1);
        bus->startCanned();
        const double own = readOnce();
        bus->canned = false;
        const double handing = bus->cannedAlone();
        if (own < 0 || bus->cannedMisses || handing < 0) {
            state.SkipWithError("the read-out with recorded answers did not repeat the recorded requests");
            break;
        }
        ownTotal += own - handing;
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const std::vector<RecordingBus::Call>& once = bus->calls;
    const double busPerReadout = busTotal / n;
    const double ownPerReadout = ownTotal / n;
    {
        w.data.valuesChanged();
        const double f0 = threadSeconds();
        w.data.ZahlenformateBestimmen();
        const double formats = threadSeconds() - f0;
        state.counters["formats_ms"] = formats * 1e3;
        // The same share without the data set's number-format derivation.
        state.counters["own_excl_formats_pct"] =
            (ownPerReadout - formats) / (ownPerReadout - formats + busPerReadout) * 100.0;
    }
    const double totalPerReadout = total / n;
    state.counters["total_ms"] = totalPerReadout * 1e3;
    state.counters["bus_ms"] = busPerReadout * 1e3;
    state.counters["own_ms"] = ownPerReadout * 1e3;
    state.counters["own_share_pct"] = ownPerReadout / (ownPerReadout + busPerReadout) * 100.0;
    state.counters["total_minus_bus_pct"] = (totalPerReadout - busPerReadout) / totalPerReadout * 100.0;
    state.counters["bus_calls"] = static_cast<double>(once.size());
    ordalink::install(nullptr);
}

void BM_LoggerReadout64000x4(benchmark::State& state)
{
    readOut(state, true);
}
BENCHMARK(BM_LoggerReadout64000x4)->Unit(benchmark::kMillisecond);

void BM_LoggerReadout64000x4_NoProgressDialog(benchmark::State& state)
{
    readOut(state, false);
}
BENCHMARK(BM_LoggerReadout64000x4_NoProgressDialog)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

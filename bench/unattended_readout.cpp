// korvexlog-tool readout of 8 loggers of 64,000 records on 4 channels on the
// demo bus: search, identity load, read-out, .bmd written and flushed, for
// every logger; with --clear-after (the second row) each file is also read
// back and compared before the logger is cleared. The bus calls of the first
// run and the instruments' answers are recorded. After every run the calls
// are replayed on their own to the demo bus (bus time), and the run is done
// once more with the recorded answers in place of the instruments (the
// tool's own work, everything but bus time, less the time the recorded
// answers take to hand back, measured on their own):
// own_share_pct = own / (own + bus), medians over the runs, in CPU time of this thread (the
// machine may be shared; waiting for the disk is neither). The earlier
// reading, the run's total minus the replay, is kept as
// total_minus_bus_pct; it also holds what the simulator and the tool cost
// each other in caches when they take turns, and moves a lot between runs.

#include "BenchTiming.h"
#include "ReadoutBench.h"

#include "logger/UnattendedReadout.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLoggers = 8;
constexpr int kRecords = 64000;

QByteArray loggersJson()
{
    QByteArray instruments;
    for (int i = 0; i < kLoggers; ++i) {
        if (i)
            instruments += ',';
        instruments += QStringLiteral(R"({"address":%1,"identity":"0x332002%2","channels":[
   {"kind":1,"unit":1,"decimals":2,"range":[-100,2000],"value":20,"swing":5,"period":86400,"noise":0.1},
   {"kind":2,"unit":3,"decimals":2,"range":[-100,2000],"value":50,"swing":10,"period":86400,"noise":0.1},
   {"kind":3,"unit":1,"decimals":2,"range":[-100,2000],"value":10,"swing":3,"period":86400,"noise":0.1},
   {"kind":10,"unit":10,"decimals":2,"range":[-100,2000],"value":1013,"swing":6,"period":86400,"noise":0.1}],
  "logger":{"mode":"cyclic","interval":10,"capacity":64000,"recordings":[{"records":%3}]}})")
                           .arg(1 + 4 * i)
                           .arg(i + 10, 2, 10, QLatin1Char('0'))
                           .arg(kRecords)
                           .toUtf8();
    }
    return R"({"ports":[1],"clock":{"start":"2024-03-01T12:00:00","running":false},"instruments":[)" + instruments +
           "]}";
}

using readoutbench::RecordingBus;
using readoutbench::threadSeconds;

void BM_ToolReadout8Loggers64000x4(benchmark::State& state)
{
    const bool clearAfter = state.range(0) != 0;
    auto demo = std::make_unique<ordalink::DemoBus>(nullptr);
    QString error;
    const QByteArray json = loggersJson();
    if (!demo->loadJson(json, QStringLiteral("bench"), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    ordalink::DemoBus* d = demo.get();
    auto recorder = std::make_unique<RecordingBus>(d);
    RecordingBus* bus = recorder.get();
    std::unique_ptr<ordalink::Bus> keep = std::move(demo);
    ordalink::install(std::move(recorder));

    std::vector<double> totals, walls, buses, owns;
    int files = 0;
    bool first = true;
    // Cleared loggers are filled again for the next run and for the replay.
    auto refill = [&] {
        if (clearAfter)
            d->loadJson(json, QStringLiteral("bench"), nullptr);
    };
    // One read-out into a fresh folder: thread CPU seconds, or < 0 when it
    // did not read every logger whole.
    auto readOut = [&](double* wallSeconds) {
        QTemporaryDir dir;
        appState() = AppState{};
        appState().ComPort = 1;
        logger::UnattendedOptions o;
        o.outDir = dir.path();
        o.clearAfter = clearAfter;
        int written = 0;
        logger::UnattendedReadout r(o, [](const QString&) {}, [&](const logger::ReadoutFile& f) {
            written += f.records == kRecords && f.cleared == clearAfter ? 1 : 0;
        });
        QElapsedTimer clock;
        clock.start();
        const double t0 = threadSeconds();
        const int result = r.run();
        const double cpu = threadSeconds() - t0;
        if (wallSeconds)
            *wallSeconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        files += written;
        return result == 0 && written == kLoggers ? cpu : -1.0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        bus->recording = first;
        first = false;
        double w = 0;
        const double t = readOut(&w);
        state.PauseTiming();
        if (t < 0) {
            state.SkipWithError("read-out incomplete");
            break;
        }
        totals.push_back(t);
        walls.push_back(w);
        // Both halves taken right after each run, in the same state of a
        // shared machine.
        refill();
        bus->recording = false;
        buses.push_back(bus->replay(1, 1));
        bus->startCanned();
        const double own = readOut(nullptr);
        bus->canned = false;
        const double handing = bus->cannedAlone();
        if (own < 0 || bus->cannedMisses || handing < 0) {
            state.SkipWithError("the run with recorded answers did not repeat the recorded requests");
            break;
        }
        owns.push_back(own - handing);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    appState() = AppState{};
    // Medians: a run now and then meets a busy moment of a shared machine.
    const double busTime = medianOf(buses);
    const double perRun = medianOf(totals);
    const double own = medianOf(owns);
    state.counters["total_ms"] = perRun * 1e3;
    state.counters["wall_ms"] = medianOf(walls) * 1e3;
    state.counters["bus_ms"] = busTime * 1e3;
    state.counters["own_ms"] = own * 1e3;
    state.counters["own_share_pct"] = own / (own + busTime) * 100.0;
    state.counters["total_minus_bus_pct"] = (perRun - busTime) / perRun * 100.0;
    state.counters["bus_calls"] = static_cast<double>(bus->calls.size());
    state.counters["files"] = files / n / 2;
    ordalink::install(nullptr);
}
// 0: a plain read; 1: with --clear-after.
BENCHMARK(BM_ToolReadout8Loggers64000x4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

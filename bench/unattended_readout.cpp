// korvexlog-tool readout of 8 loggers of 64,000 records on 4 channels on the
// demo bus: search, identity load, read-out, .bmd written and flushed, for
// every logger; with --clear-after (the second row) each file is also read
// back and compared before the logger is cleared. The bus calls of the first
// run are recorded and replayed on their own, so the tool's own work
// (everything but bus time) can be read off as a share of the total:
// own_share_pct = (total - bus) / total, in CPU time of this thread (the
// machine may be shared; waiting for the disk is neither).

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

    double total = 0, wall = 0, busTotal = 0;
    int files = 0;
    bool first = true;
    // Cleared loggers are filled again for the next run and for the replay.
    auto refill = [&] {
        if (clearAfter) {
            state.PauseTiming();
            d->loadJson(json, QStringLiteral("bench"), nullptr);
            state.ResumeTiming();
        }
    };
    for (auto _ : state) {
        refill();
        QTemporaryDir dir;
        appState() = AppState{};
        appState().ComPort = 1;
        bus->recording = first;
        first = false;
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
        total += threadSeconds() - t0;
        wall += static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        if (result != 0 || written != kLoggers) {
            state.SkipWithError("read-out incomplete");
            break;
        }
        files += written;
        // The bus calls of the first run replayed right after each run, so
        // that both halves of the share are taken in the same state of a
        // shared machine.
        refill();
        state.PauseTiming();
        bus->recording = false;
        busTotal += bus->replay(1, 1);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    appState() = AppState{};
    const double busTime = busTotal / n;
    const double perRun = total / n;
    state.counters["total_ms"] = perRun * 1e3;
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["bus_ms"] = busTime * 1e3;
    state.counters["own_ms"] = (perRun - busTime) * 1e3;
    state.counters["own_share_pct"] = (perRun - busTime) / perRun * 100.0;
    state.counters["bus_calls"] = static_cast<double>(bus->calls.size());
    state.counters["files"] = files / n;
    ordalink::install(nullptr);
}
// 0: a plain read; 1: with --clear-after.
BENCHMARK(BM_ToolReadout8Loggers64000x4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Block read-out of a 64,000-record, 4-channel cyclic logger from the demo
// bus through the bus operations, shaped as the program's read-out: per
// block of 120 records, per channel, one code-224 call into a 256-double
// buffer. Reports the demo transport's cost per call.

#include "ordalink/DemoBus.h"
#include "ordalink/PtyServer.h"
#include "ordalink/SerialBus.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const char* kLogger = R"({"clock":{"start":"2024-03-01T12:00:00","running":false},
 "instruments":[{"address":1,"identity":"0x33200207","channels":[
   {"kind":1,"unit":1,"decimals":2,"range":[-100,2000],"value":20,"swing":5,"period":86400,"noise":0.1},
   {"kind":2,"unit":3,"decimals":2,"range":[-100,2000],"value":50,"swing":10,"period":86400,"noise":0.1},
   {"kind":3,"unit":1,"decimals":2,"range":[-100,2000],"value":10,"swing":3,"period":86400,"noise":0.1},
   {"kind":10,"unit":10,"decimals":2,"range":[-100,2000],"value":1013,"swing":6,"period":86400,"noise":0.1}],
  "logger":{"mode":"cyclic","interval":10,"capacity":64000,"recordings":[{"records":64000}]}}]})";

constexpr int kRecords = 64000;
constexpr int kChannels = 4;
constexpr int kBlock = 120;

void readOut(benchmark::State& state, ordalink::Bus& bus)
{
    std::vector<double> values(size_t(kRecords) * kChannels);
    double buffer[ordalink::kValueBufferSize];
    int64_t calls = 0;
    for (auto _ : state) {
        for (int first = 0; first < kRecords; first += kBlock) {
            const int want = std::min(kBlock, kRecords - first);
            for (int ch = 0; ch < kChannels; ++ch) {
                int16_t unused = 0;
                int32_t lv = want;
                buffer[0] = first;
                const int16_t s = bus.OLTransmit(int16_t(1 + ch), 224, unused, buffer, lv);
                if (s != 0 || lv != want) {
                    state.SkipWithError("block read failed");
                    return;
                }
                std::copy(buffer, buffer + want, values.begin() + ptrdiff_t(ch) * kRecords + first);
                ++calls;
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["calls"] = benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
    state.counters["per_call"] = benchmark::Counter(
        double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["values"] = double(kRecords) * kChannels;
}
void BM_ReadOut64000x4(benchmark::State& state)
{
    ordalink::DemoBus bus(nullptr);
    QString error;
    if (!bus.loadJson(kLogger, QStringLiteral("bench"), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    bus.OLOpenCom(1, 4800, 8);
    readOut(state, bus);
}
BENCHMARK(BM_ReadOut64000x4)->Unit(benchmark::kMillisecond);

// The same read-out over the serial transport, served by the simulator on a
// pseudo-terminal (its own thread here, its own process in real use).
void BM_ReadOut64000x4Serial(benchmark::State& state)
{
    QString error;
    auto instruments = ordalink::sim::loadSimBus(kLogger, QStringLiteral("bench"), &error);
    ordalink::PtyServer server(*instruments);
    if (!instruments || !server.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::atomic<bool> stop{false};
    std::thread serving([&] {
        while (!stop)
            server.serve(20);
    });
    ordalink::SerialBus bus(server.devicePath());
    if (bus.OLOpenCom(1, 4800, 8) == 0)
        readOut(state, bus);
    else
        state.SkipWithError("port not opened");
    stop = true;
    serving.join();
}
BENCHMARK(BM_ReadOut64000x4Serial)->Unit(benchmark::kMillisecond)->UseRealTime();

// A single status request, for the fixed cost of one call.
void BM_StatusRequest(benchmark::State& state)
{
    ordalink::DemoBus bus(nullptr);
    QString error;
    bus.loadJson(kLogger, QStringLiteral("bench"), &error);
    bus.OLOpenCom(1, 4800, 8);
    double d[ordalink::kValueBufferSize] = {};
    for (auto _ : state) {
        int16_t unused = 0;
        int32_t lv = 0;
        benchmark::DoNotOptimize(bus.OLTransmit(1, 229, unused, d, lv));
    }
}
BENCHMARK(BM_StatusRequest);

} // namespace

int main(int argc, char** argv)
{
    // The serial port's notifiers want an application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

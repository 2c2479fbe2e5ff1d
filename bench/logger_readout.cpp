// The logger read-out of a 64,000-record, 4-channel cyclic logger from the
// demo bus into a window's data set, as the read dialog runs it (progress
// dialog, event pass after every block, number formats, channel texts).
// The bus calls are timed apart, so the program's own share of the time can
// be read off: own_share = (total - bus) / total, all in CPU time of the GUI
// thread.

#include "logger/LoggerCommands.h"
#include "logger/LoggerReadout.h"
#include "logger/LoggerWindow.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

const char* kLogger = R"({"clock":{"start":"2024-03-01T12:00:00","running":false},
 "instruments":[{"address":1,"identity":"0x33200207","channels":[
   {"kind":1,"unit":1,"decimals":2,"range":[-100,2000],"value":20,"swing":5,"period":86400,"noise":0.1},
   {"kind":2,"unit":3,"decimals":2,"range":[-100,2000],"value":50,"swing":10,"period":86400,"noise":0.1},
   {"kind":3,"unit":1,"decimals":2,"range":[-100,2000],"value":10,"swing":3,"period":86400,"noise":0.1},
   {"kind":10,"unit":10,"decimals":2,"range":[-100,2000],"value":1013,"swing":6,"period":86400,"noise":0.1}],
  "logger":{"mode":"cyclic","interval":10,"capacity":64000,"recordings":[{"records":64000}]}}]})";

using Clock = std::chrono::steady_clock;

// CPU time of this thread: the machine may be shared, and time spent in other
// processes must count neither as bus time nor as the program's own work.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Code elsewhere in the process (start-up, parts of the toolkit) may leave the
// upper halves of the vector registers in use; until they are cleared, every
// SSE instruction of the simulated instruments pays for it and the same bus
// calls take up to six times as long. Clearing them before each call keeps the
// bus's share independent of what ran before it, in the read-out and in the
// replay alike.
inline void cleanVectorState()
{
#if defined(__x86_64__)
    asm volatile("vzeroupper" ::: "memory");
#endif
}

// Forwards to the demo bus and keeps the requests of the first read-out, so
// that they can be replayed on their own: the time of the replay is the time
// the bus calls take, without timer calls around every one of them.
class RecordingBus : public ordalink::Bus {
public:
    explicit RecordingBus(ordalink::DemoBus* d) : d_(d) {}
    struct Call {
        int16_t address, code;
        int32_t lv;
        double d0;
        bool text;
    };
    bool recording = true;
    std::vector<Call> calls;

    int16_t OLOpenCom(int16_t p, int32_t b, int16_t bits) override { return d_->OLOpenCom(p, b, bits); }
    void OLCloseCom() override { d_->OLCloseCom(); }
    int16_t OLSysinit(int16_t m) override { return d_->OLSysinit(m); }
    int32_t OLReadID(int16_t p) override { return d_->OLReadID(p); }
    int16_t OLReadAddress(int16_t p) override { return d_->OLReadAddress(p); }
    int16_t OLTransmit(int16_t a, int16_t c, int16_t& u, double* v, int32_t& lv) override
    {
        if (recording)
            calls.push_back({a, c, lv, v[0], false});
        cleanVectorState();
        return d_->OLTransmit(a, c, u, v, lv);
    }
    int16_t OLTransmitString(int16_t a, int16_t c, int16_t& u, char* b, int32_t& lv) override
    {
        if (recording)
            calls.push_back({a, c, lv, 0, true});
        cleanVectorState();
        return d_->OLTransmitString(a, c, u, b, lv);
    }
    void GetUnit(int16_t c, char* b) override { d_->GetUnit(c, b); }
    void GetMeasurement(int16_t c, char* b) override { d_->GetMeasurement(c, b); }
    void GetType(int32_t i, char* b) override { d_->GetType(i, b); }
    void GetErrorMessageRet(int16_t s, char* b) override { d_->GetErrorMessageRet(s, b); }
    void GetErrorMessageFL(double v, char* b) override { d_->GetErrorMessageFL(v, b); }
    int16_t GetVersionNumber() override { return d_->GetVersionNumber(); }
    void SetAdditionalDelay(int32_t d) override { d_->SetAdditionalDelay(d); }
    void SearchForComPorts(int16_t* p, int16_t& c) override { d_->SearchForComPorts(p, c); }
    int16_t ConvertIntsToDate(int32_t a, int32_t b, double& d) override { return d_->ConvertIntsToDate(a, b, d); }

    // CPU seconds of `reps` replays of the recorded requests straight to the
    // demo bus.
    double replay(int reps)
    {
        std::vector<double> buffer(ordalink::kValueBufferSize);
        std::vector<char> text(4096);
        const double t0 = threadSeconds();
        for (int r = 0; r < reps; ++r) {
            for (const Call& c : calls) {
                int16_t u = 0;
                int32_t lv = c.lv;
                buffer[0] = c.d0;
                cleanVectorState();
                if (c.text)
                    d_->OLTransmitString(c.address, c.code, u, text.data(), lv);
                else
                    d_->OLTransmit(c.address, c.code, u, buffer.data(), lv);
            }
        }
        return threadSeconds() - t0;
    }

private:
    ordalink::DemoBus* d_;
};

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
    double total = 0;
    bool first = true;
    bus->calls.clear();
    for (auto _ : state) {
        bus->recording = first;
        first = false;
        const double t0 = threadSeconds();
        int16_t nr = 0;
        const int16_t res = logger::LeseLoggerspeicher(w, nr, withProgressDialog ? nullptr : &none);
        total += threadSeconds() - t0;
        if (res != logger::kReadDone || w.data.P_Daten_Datensaetze() != 64000) {
            state.SkipWithError("read-out incomplete");
            break;
        }
    }
    const double n = static_cast<double>(state.iterations());
    const int reps = 5;
    // The recorded calls are those of the first read-out only.
    bus->recording = false;
    const std::vector<RecordingBus::Call>& once = bus->calls;
    const double busPerReadout = bus->replay(reps) / reps;
    {
        w.data.valuesChanged();
        const double f0 = threadSeconds();
        w.data.ZahlenformateBestimmen();
        const double formats = threadSeconds() - f0;
        state.counters["formats_ms"] = formats * 1e3;
        // The same share without the data set's number-format derivation.
        state.counters["own_excl_formats_pct"] =
            (total / static_cast<double>(state.iterations()) - busPerReadout - formats)
            / (total / static_cast<double>(state.iterations()) - formats) * 100.0;
    }
    const double totalPerReadout = total / n;
    state.counters["total_ms"] = totalPerReadout * 1e3;
    state.counters["bus_ms"] = busPerReadout * 1e3;
    state.counters["own_ms"] = (totalPerReadout - busPerReadout) * 1e3;
    state.counters["own_share_pct"] = (totalPerReadout - busPerReadout) / totalPerReadout * 100.0;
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

#pragma once
// Shared setup of the logger tests: a demo bus built from a small JSON
// description with its clock frozen, wrapped so that tests see every
// request and can bend an answer; a plain object standing in for the device
// window; German texts so that messages can be compared.

#include "logger/LoggerCommands.h"
#include "logger/LoggerReadout.h"
#include "logger/LoggerWindow.h"
#include "ordalink/DemoBus.h"
#include "ordalink/ForwardingBus.h"
#include "shell/AppState.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace loggertest {

struct Call {
    int16_t address;
    int16_t code;
    int32_t lvIn;
    double d0In;
};

// Forwards to the demo bus, keeping a log of the requests; `patch` may change
// an answer after the instrument gave it.
class SpyBus : public ordalink::ForwardingBus {
public:
    explicit SpyBus(ordalink::DemoBus* demo) : ForwardingBus(demo) {}
    std::vector<Call> calls;
    std::function<void(int16_t address, int16_t code, int16_t& status, double* values, int32_t& lv)> patch;

    int count(int16_t code) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.code == code;
        return n;
    }
    std::vector<Call> callsOf(int16_t code) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.code == code)
                out.push_back(c);
        return out;
    }

    int16_t OLTransmit(int16_t a, int16_t code, int16_t& u, double* v, int32_t& lv) override
    {
        calls.push_back({a, code, lv, v[0]});
        int16_t st = ForwardingBus::OLTransmit(a, code, u, v, lv);
        if (patch)
            patch(a, code, st, v, lv);
        return st;
    }
    int16_t OLTransmitString(int16_t a, int16_t code, int16_t& u, char* b, int32_t& lv) override
    {
        calls.push_back({a, code, lv, 0});
        return ForwardingBus::OLTransmitString(a, code, u, b, lv);
    }
};

// The device window as the logger code sees it.
class FakeWindow : public logger::ILoggerWindow {
public:
    logger::LoggerState state;
    kxdata::MeasurementDataSet ds;
    int16_t base = 1;
    int slot = 0;
    int16_t channels = 0;
    QString caption = QStringLiteral("QDM Test");
    bool clockAnswers = true; // false: the refresh reports a lost instrument
    int panelShown = 0, readoutShown = 0, readoutCleared = 0, listShown = 0;

    logger::LoggerState& loggerState() override { return state; }
    int16_t Basisadresse() const override { return base; }
    QString loggerCaption() const override { return caption; }
    int loggerSlot() const override { return slot; }
    kxdata::MeasurementDataSet& dataSet() override { return ds; }
    int16_t GeraeteKanalzahl() const override { return channels; }
    void setGeraeteKanalzahl(int16_t n) override { channels = n; }
    kxdata::InstrumentChannel instrumentChannel(int k) const override
    {
        kxdata::InstrumentChannel c;
        c.KanalMessartCode = 100 + k;
        c.KanalMessart = QStringLiteral("Kind%1").arg(k);
        c.KanalEinheitCode = 200 + k;
        c.KanalEinheit = QStringLiteral("U%1").arg(k);
        return c;
    }
    bool LeseEchtzeit() override { return clockAnswers; }
    void showLoggerPanel() override { ++panelShown; }
    void showReadoutData() override { ++readoutShown; }
    void clearReadoutData() override { ++readoutCleared; }
    void showRecordingsList() override { ++listShown; }
};

// A device window in the registry, as the logger dialogs find it.
class FakeDeviceWindow : public QWidget, public FakeWindow {
public:
    QWidget* loggerParent() override { return this; }
};

// Registers a window on the instrument at `base` in a new device slot and
// reads its logger state.
inline FakeDeviceWindow* registerWindow(int16_t base, const QString& caption)
{
    auto* w = new FakeDeviceWindow;
    Registry& reg = registry();
    w->slot = reg.AllocDeviceSlot();
    reg.DeviceSlot[static_cast<size_t>(w->slot)].Address = base;
    reg.DeviceWindows[static_cast<size_t>(w->slot)] = w;
    w->base = base;
    w->caption = caption;
    logger::LeseLoggerzustand(*w);
    return w;
}

// A progress display that presses Cancel or runs an action at a given
// yield (1-based), and records the values shown.
class ScriptedProgress : public logger::ReadoutProgress {
public:
    int yields = 0;
    int cancelAtYield = 0;
    std::function<void(int yield)> onYield;
    std::vector<int> values;
    bool cancelled = false;
    int begun = 0, ended = 0;

    void begin(const QString&) override { ++begun; }
    void setValue(int p) override { values.push_back(p); }
    void yield() override
    {
        ++yields;
        if (cancelAtYield == yields)
            cancelled = true;
        if (onYield)
            onYield(yields);
    }
    void repaint() override {}
    bool cancelPressed() override { return cancelled; }
    void end() override { ++ended; }
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts::setLanguageOffset(1000);
        appState() = AppState{};
        appState().ErrorPrefix = QStringLiteral("Fehler ");
        appState().InterfaceOpen = true;
        registry().reset();
    }
    void TearDown() override
    {
        for (auto& p : registry().DeviceWindows)
            delete p.data();
        registry().reset();
        ordalink::install(nullptr);
    }

    // Builds the bus from instrument descriptions (a JSON list body).
    void useInstruments(const QByteArray& instrumentsJson)
    {
        const QByteArray json = "{\"clock\": {\"start\": \"2024-03-10T12:00:00\", \"running\": false},"
                                " \"instruments\": [" + instrumentsJson + "]}";
        auto demo = std::make_unique<ordalink::DemoBus>(nullptr);
        QString error;
        ASSERT_TRUE(demo->loadJson(json, QStringLiteral("test"), &error)) << qPrintable(error);
        demo->OLOpenCom(demo->sim().ports.front(), 4800, 8);
        demo_ = demo.get();
        demoOwner_ = std::move(demo);
        auto spy = std::make_unique<SpyBus>(demo_);
        spy_ = spy.get();
        ordalink::install(std::move(spy));
    }

    // A window on the instrument at `base`, state read as at load.
    void open(FakeWindow& w, int16_t base)
    {
        w.base = base;
        logger::LeseLoggerzustand(w);
    }

    ordalink::sim::Instrument& inst(int16_t base) { return *demo_->instrument(base); }

    ScriptedUi ui_;
    ordalink::DemoBus* demo_ = nullptr;
    SpyBus* spy_ = nullptr;

private:
    std::unique_ptr<ordalink::DemoBus> demoOwner_;
};

// A two-channel cyclic single-recording logger with `records` records taken
// at `interval` seconds, recording or halted.
inline QByteArray cyclicLogger(int records, int interval = 60, bool running = false, int base = 1)
{
    return QByteArray(R"({"name": "Cyc", "address": )") + QByteArray::number(base)
           + R"(, "identity": "0x33100101",
        "channels": [ {"kind": 1, "unit": 1, "decimals": 1, "value": 20, "swing": 3, "noise": 0.2},
                      {"kind": 2, "unit": 3, "decimals": 1, "value": 50, "swing": 5} ],
        "logger": {"mode": "cyclic", "interval": )" + QByteArray::number(interval)
           + R"(, "capacity": 16000,
                   "recordings": [ {"records": )" + QByteArray::number(records)
           + (running ? R"(, "running": true)" : "") + "} ] } }";
}

} // namespace loggertest

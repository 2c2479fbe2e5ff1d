/*
 * Runs the bus library's calls against in-process simulated instruments held in sim_, which every
 * call dereferences. Opening a port checks the line setting and the port and stores the result.
 * OLSysinit, OLTransmit and OLTransmitString then sleep for the simulated latency and pass
 * lineGate, so they fail until a port is open at the setting the instruments answer at.
 */
#include "ordalink/DemoBus.h"

#include "ordalink/LibraryTexts.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace ordalink {

// When no built-in set is available an empty SimBus takes its place, so sim_ is never null and
// later calls dereference it without checks.
DemoBus::DemoBus() : sim_(sim::builtInSimBus())
{
    if (!sim_)
        sim_ = std::make_unique<sim::SimBus>();
}

DemoBus::DemoBus(std::unique_ptr<sim::SimBus> instruments)
    : sim_(instruments ? std::move(instruments) : std::make_unique<sim::SimBus>())
{
}

DemoBus::~DemoBus() = default;

bool DemoBus::loadFile(const QString& path, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    return loadJson(f.readAll(), path, error);
}

bool DemoBus::loadJson(const QByteArray& json, const QString& source, QString* error)
{
    auto loaded = sim::loadSimBus(json, source, error);
    if (!loaded)
        return false;
    sim_ = std::move(loaded);
    return true;
}

void DemoBus::wait() const
{
    if (sim_->latencyMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sim_->latencyMs));
}

int16_t DemoBus::OLOpenCom(int16_t port, int32_t baud, int16_t bits)
{
    // Every call is recorded, including ones that fail below, and the port counts as closed until
    // this open succeeds, so a failed reopen leaves the bus closed.
    openCalls_.push_back({port, baud, bits});
    open_ = false;
    openSetting_ = 0;
    const int setting = lineSettingOf(baud, bits);
    if (setting == 0)
        return kInvalidParameter;
    const auto& ports = sim_->ports;
    if (std::find(ports.begin(), ports.end(), port) == ports.end())
        return kPortCannotOpen;
    open_ = true;
    openSetting_ = setting;
    return kOk;
}

void DemoBus::OLCloseCom()
{
    open_ = false;
    openSetting_ = 0;
}

int16_t DemoBus::lineGate()
{
    if (!open_)
        return kPortNotOpen;
    // An open port whose setting differs from the instruments' setting answers kNoAnswerAtSetting
    // to every gated call.
    if (openSetting_ != sim_->lineSetting)
        return kNoAnswerAtSetting;
    return kOk;
}

int16_t DemoBus::OLSysinit(int16_t)
{
    wait();
    const int16_t g = lineGate();
    if (g != kOk)
        return g;
    return sim_->sysinit();
}

// ID and address reads skip the latency and the line gate and go straight to the simulator.
int32_t DemoBus::OLReadID(int16_t position) { return sim_->readId(position); }
int16_t DemoBus::OLReadAddress(int16_t position) { return sim_->readAddress(position); }

int16_t DemoBus::OLTransmit(int16_t address, int16_t code, int16_t&, double* values,
                            int32_t& longValue)
{
    ++transmits_;
    wait();
    // The probe status is one-shot: the first probe while open returns and clears it, ahead of the
    // line gate, so it shows even at a wrong setting.
    if (open_ && address == 1 && code == 0 && probeStatus_ != 0) {
        const int16_t s = probeStatus_;
        probeStatus_ = 0;
        return s;
    }
    const int16_t g = lineGate();
    if (g != kOk)
        return g;
    return sim_->transmit(address, code, values, longValue);
}

int16_t DemoBus::OLTransmitString(int16_t address, int16_t code, int16_t&, char* buffer,
                                  int32_t& longValue)
{
    ++transmits_;
    wait();
    const int16_t g = lineGate();
    if (g != kOk)
        return g;
    return sim_->transmitString(address, code, buffer, longValue);
}

int16_t DemoBus::GetVersionNumber() { return sim_->libraryVersion; }
void DemoBus::SetAdditionalDelay(int32_t delay) { delay_ = delay; }

void DemoBus::SearchForComPorts(int16_t* ports, int16_t& count)
{
    // At most kPortListSize ports are copied, so the caller's array needs that many slots.
    const int n = std::min<int>(int(sim_->ports.size()), kPortListSize);
    for (int i = 0; i < n; ++i)
        ports[i] = sim_->ports[size_t(i)];
    count = int16_t(n);
}

} // namespace ordalink

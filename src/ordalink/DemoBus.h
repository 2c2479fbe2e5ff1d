#pragma once
// The demo bus: the bus library with simulated instruments in-process.
//
// The library side (ports, line settings, texts, version, date words) lives
// here; the instruments answer through sim::SimBus. The instruments come from
// a JSON description (docs/demo-bus.md) or the built-in set.
//
// Line settings: OLOpenCom takes 4800/8 (setting 1) or 3840/10 (setting 2).
// The instruments answer at the setting the description names; at the other
// one every command and the bus search answer -32.
//
// Calibration dates: ConvertIntsToDate takes the high and the low word of the
// seconds since 1 January 2000 00:00 (instrument time), in that order.

#include "ordalink/LocalLibrary.h"
#include "ordalink/SimBus.h"

#include <vector>

namespace ordalink {

class DemoBus : public LocalLibraryBus {
public:
    static constexpr int16_t kDemoPort = 1;
    static constexpr int16_t kVersion = 0x0219; // 2.19

    // The built-in instrument set.
    DemoBus();
    // The given instruments (an empty bus when null).
    explicit DemoBus(std::unique_ptr<sim::SimBus> instruments);
    ~DemoBus() override;

    // Replaces the instruments by those described in a JSON file. On failure
    // the bus is unchanged and `error` names the file, the place and the
    // problem.
    bool loadFile(const QString& path, QString* error);
    bool loadJson(const QByteArray& json, const QString& source, QString* error);

    int16_t OLOpenCom(int16_t port, int32_t baud, int16_t bits) override;
    void OLCloseCom() override;
    int16_t OLSysinit(int16_t mode) override;
    int32_t OLReadID(int16_t position) override;
    int16_t OLReadAddress(int16_t position) override;
    int16_t OLTransmit(int16_t address, int16_t code, int16_t& unused, double* values,
                       int32_t& longValue) override;
    int16_t OLTransmitString(int16_t address, int16_t code, int16_t& unused, char* buffer,
                             int32_t& longValue) override;
    int16_t GetVersionNumber() override;
    void SetAdditionalDelay(int32_t delay) override;
    void SearchForComPorts(int16_t* ports, int16_t& count) override;

    // ---- Test control
    sim::SimBus& sim() { return *sim_; }
    sim::Clock& clock() { return sim_->clock(); }
    sim::Instrument* instrument(int16_t base) { return sim_->instrument(base); }
    bool pressStoreKey(int16_t base, int lid) { return sim_->pressStoreKey(base, lid); }
    void setLatencyMs(int ms) { sim_->latencyMs = ms; }
    // Instruments answer only at this line setting (1 = 4800/8, 2 = 3840/10).
    void setLineSetting(int setting) { sim_->lineSetting = setting; }

    bool isOpen() const { return open_; }
    int lineSetting() const { return openSetting_; }
    int32_t additionalDelay() const { return delay_; }
    // The next probe (code 0 at address 1) answers with this status.
    void setProbeStatus(int16_t status) { probeStatus_ = status; }
    void setVersion(int16_t v) { sim_->libraryVersion = v; }
    struct OpenCall { int16_t port; int32_t baud; int16_t bits; };
    const std::vector<OpenCall>& openCalls() const { return openCalls_; }
    // Number of OLTransmit/OLTransmitString calls so far.
    int64_t transmitCount() const { return transmits_; }

private:
    int16_t lineGate();
    void wait() const;

    std::unique_ptr<sim::SimBus> sim_;
    bool open_ = false;
    int openSetting_ = 0;
    int32_t delay_ = 0;
    int16_t probeStatus_ = 0;
    int64_t transmits_ = 0;
    std::vector<OpenCall> openCalls_;
};

} // namespace ordalink

#pragma once
// The demo bus: instruments simulated in-process. This first version opens
// and closes its port, reports its version and status texts, and an empty
// bus; simulated instruments are added on top of it.

#include "ordalink/Ordalink.h"

#include <vector>

namespace ordalink {

class DemoBus : public Bus {
public:
    static constexpr int16_t kDemoPort = 1;
    static constexpr int16_t kVersion = 0x0219; // 2.19

    DemoBus();
    ~DemoBus() override;

    bool loadFile(const QString& path, QString* error);

    int16_t OLOpenCom(int16_t port, int32_t baud, int16_t bits) override;
    void OLCloseCom() override;
    int16_t OLSysinit(int16_t mode) override;
    int32_t OLReadID(int16_t position) override;
    int16_t OLReadAddress(int16_t position) override;
    int16_t OLTransmit(int16_t address, int16_t code, int16_t& unused, double* values,
                       int32_t& longValue) override;
    int16_t OLTransmitString(int16_t address, int16_t code, int16_t& unused, char* buffer,
                             int32_t& longValue) override;
    void GetUnit(int16_t codeWithOffset, char* buffer) override;
    void GetMeasurement(int16_t codeWithOffset, char* buffer) override;
    void GetType(int32_t identity, char* buffer) override;
    void GetErrorMessageRet(int16_t statusWithOffset, char* buffer) override;
    void GetErrorMessageFL(double valueWithOffset, char* buffer) override;
    int16_t GetVersionNumber() override;
    void SetAdditionalDelay(int32_t delay) override;
    void SearchForComPorts(int16_t* ports, int16_t& count) override;
    int16_t ConvertIntsToDate(int32_t word1, int32_t word2, double& date) override;

    bool isOpen() const { return open_; }
    int32_t additionalDelay() const { return delay_; }
    // Test control: the next n openings / the next probe answer with a status.
    void setProbeStatus(int16_t status) { probeStatus_ = status; }
    void setVersion(int16_t v) { version_ = v; }
    struct OpenCall { int16_t port; int32_t baud; int16_t bits; };
    const std::vector<OpenCall>& openCalls() const { return openCalls_; }

private:
    bool open_ = false;
    int32_t delay_ = 0;
    int16_t probeStatus_ = 0;
    int16_t version_ = kVersion;
    std::vector<OpenCall> openCalls_;
};

// Writes `text` into a kTextBufferSize buffer, zero-terminated, cut to fit.
void fillTextBuffer(char* buffer, const QByteArray& text);

} // namespace ordalink

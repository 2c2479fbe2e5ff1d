#pragma once
// The serial transport: the bus library talking to the bus interface over a
// serial port, in the frames of FrameProtocol.h. Texts, the version and the
// calibration date words are the library's own, as on the demo bus.
//
// Port numbers: SearchForComPorts lists the machine's serial ports, numbered
// by their device names: ttyS<n> is port n + 1, ttyUSB<n> port 65 + n,
// ttyACM<n> port 129 + n, COM<n> (Windows) port n; other ports follow from
// 193 in name order. Given a fixed device (--bus=serial:/dev/pts/3, as
// korvexlog-sim prints it) that device is the only port listed, number 1,
// and opening any port number opens it: the port stored in the settings
// (COM2 after a first start on the demo bus, say) must not stand between
// the user and the device named on the command line.
//
// Line settings: OLOpenCom(port, 4800, 8) opens at 4800 baud,
// OLOpenCom(port, 3840, 10) at 38400 baud, both 8N1. A bus that does not
// answer at the opened setting makes every call answer -32.
//
// Every call waits for its answer: 500 ms plus the additional delay
// (SetAdditionalDelay, in ms); no answer in time is status -22, a damaged
// answer -24. Calls run on the caller's thread.

#include "ordalink/LocalLibrary.h"

#include <QSerialPort>
#include <QString>

#include <utility>
#include <vector>

namespace ordalink {

class SerialBus : public LocalLibraryBus {
public:
    explicit SerialBus(QString fixedDevice = QString());
    ~SerialBus() override;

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
    // With a fixed device that device, whatever the number.
    QString portDevice(int16_t port) override;
    QString fixedDevice() const override { return fixedDevice_; }

    // The machine's ports as (number, device path), by the numbering above.
    static std::vector<std::pair<int16_t, QString>> machinePorts();

private:
    // Sends a request payload and waits for the answer payload; on failure
    // returns false with the status to report.
    bool exchange(uint8_t op, const QByteArray& fields, QByteArray* answer, int16_t* status);
    std::vector<std::pair<int16_t, QString>> ports() const;

    QString fixedDevice_;
    QSerialPort port_;
    int setting_ = 0;
    int32_t delay_ = 0;
    uint8_t seq_ = 0;
    QByteArray pending_;
    std::vector<std::pair<int32_t, int16_t>> found_;
};

} // namespace ordalink

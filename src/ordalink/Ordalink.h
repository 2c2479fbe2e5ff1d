#pragma once
// The instrument bus library: the operations the program calls, with the
// argument order and results the program relies on. A transport (the demo bus
// of simulated instruments, or the serial transport speaking to a real port)
// implements this interface; the program reaches it through ordalink::bus().

#include <QString>
#include <cstdint>
#include <memory>

namespace ordalink {

// Sizes of the caller-owned buffers.
constexpr int kTextBufferSize = 256;   // zero-terminated single-byte text
constexpr int kValueBufferSize = 256;  // doubles for block reads
constexpr int kPortListSize = 257;     // 16-bit port numbers

// Statuses the program reacts to.
enum Status : int16_t {
    kOk = 0,
    kNoAnswer = -22,
    kNotFound = -23,
    kNoAnswerAtSetting = -32,
    kValueWarning = -36,
    kNotSupported = -38,
    kValueChanged = -44,
};

class Bus {
public:
    virtual ~Bus() = default;

    // Opens the COM port; `baud`/`bits` are 4800/8 or 3840/10.
    virtual int16_t OLOpenCom(int16_t port, int32_t baud, int16_t bits) = 0;
    virtual void OLCloseCom() = 0;
    // Scans the bus: number of instruments found, or a negative status.
    virtual int16_t OLSysinit(int16_t mode) = 0;
    virtual int32_t OLReadID(int16_t position) = 0;
    virtual int16_t OLReadAddress(int16_t position) = 0;
    // One numbered command. `values` points to one double, or to the first of
    // kValueBufferSize doubles for the block codes (224, 239, 260); the
    // transport never writes more than kValueBufferSize doubles.
    virtual int16_t OLTransmit(int16_t address, int16_t code, int16_t& unused, double* values,
                               int32_t& longValue) = 0;
    // Text exchange; `buffer` holds at least max(longValue + 1, 1001) bytes.
    virtual int16_t OLTransmitString(int16_t address, int16_t code, int16_t& unused, char* buffer,
                                     int32_t& longValue) = 0;
    // Texts: the code plus the language's text offset; the buffer holds
    // kTextBufferSize bytes and is filled with zero-terminated text.
    virtual void GetUnit(int16_t codeWithOffset, char* buffer) = 0;
    virtual void GetMeasurement(int16_t codeWithOffset, char* buffer) = 0;
    virtual void GetType(int32_t identity, char* buffer) = 0;
    virtual void GetErrorMessageRet(int16_t statusWithOffset, char* buffer) = 0;
    virtual void GetErrorMessageFL(double valueWithOffset, char* buffer) = 0;
    // High byte major, low byte minor.
    virtual int16_t GetVersionNumber() = 0;
    virtual void SetAdditionalDelay(int32_t delay) = 0;
    // Fills up to kPortListSize port numbers; `count` receives their number.
    virtual void SearchForComPorts(int16_t* ports, int16_t& count) = 0;
    // The device behind port number `port` (e.g. "/dev/ttyUSB0"), or ""
    // when the transport has none to name.
    virtual QString portDevice(int16_t port) { (void)port; return QString(); }
    // The one device every port number stands for (a device named at start),
    // or "" when the port number chooses the device.
    virtual QString fixedDevice() const { return QString(); }
    // Turns two 16-bit words of an instrument's calibration memory into a day
    // number.
    virtual int16_t ConvertIntsToDate(int32_t word1, int32_t word2, double& date) = 0;
};

// The bus the program uses. Before install() a demo bus with the built-in
// instrument set is used.
Bus& bus();
// Installs a bus (ownership taken); returns the previous one.
std::unique_ptr<Bus> install(std::unique_ptr<Bus> b);

// Builds a transport from the --bus option: "demo", "demo:FILE.json",
// "serial" (the default; the machine's serial ports) or "serial:DEVICE" (one
// fixed device, e.g. the pseudo-terminal of korvexlog-sim). Returns null and
// fills `error` on failure.
std::unique_ptr<Bus> createBus(const QString& option, QString* error);

} // namespace ordalink

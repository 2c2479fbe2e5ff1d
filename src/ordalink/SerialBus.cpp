#include "ordalink/SerialBus.h"

#include "ordalink/DemoBus.h"
#include "ordalink/FrameProtocol.h"
#include "ordalink/LibraryTexts.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>
#include <cstring>

namespace ordalink {

namespace {
constexpr int kAnswerTimeoutMs = 500;
}

SerialBus::SerialBus(QString fixedDevice) : fixedDevice_(std::move(fixedDevice)) {}

SerialBus::~SerialBus() { OLCloseCom(); }

std::vector<std::pair<int16_t, QString>> SerialBus::machinePorts()
{
    std::vector<std::pair<int16_t, QString>> out;
    QStringList others;
    static const QRegularExpression numbered(QStringLiteral("^(ttyS|ttyUSB|ttyACM|COM)(\\d+)$"));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const auto m = numbered.match(info.portName());
        int number = -1;
        if (m.hasMatch()) {
            const int n = m.captured(2).toInt();
            const QString kind = m.captured(1);
            if (kind == "ttyS" && n < 64) number = n + 1;
            else if (kind == "ttyUSB" && n < 64) number = 65 + n;
            else if (kind == "ttyACM" && n < 64) number = 129 + n;
            else if (kind == "COM" && n >= 1 && n <= 256) number = n;
        }
        if (number > 0)
            out.emplace_back(int16_t(number), info.systemLocation());
        else
            others << info.systemLocation();
    }
    others.sort();
    for (int i = 0; i < others.size() && 193 + i <= 256; ++i)
        out.emplace_back(int16_t(193 + i), others[i]);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              out.end());
    return out;
}

std::vector<std::pair<int16_t, QString>> SerialBus::ports() const
{
    if (!fixedDevice_.isEmpty())
        return {{int16_t(1), fixedDevice_}};
    return machinePorts();
}

int16_t SerialBus::OLOpenCom(int16_t port, int32_t baud, int16_t bits)
{
    OLCloseCom();
    const int setting = lineSettingOf(baud, bits);
    if (setting == 0)
        return kInvalidParameter;
    const QString device = portDevice(port);
    if (device.isEmpty())
        return kPortCannotOpen;
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite))
        return kPortCannotOpen;
    port_.setBaudRate(setting == 1 ? QSerialPort::Baud4800 : QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clear();
    pending_.clear();
    setting_ = setting;
    return kOk;
}

void SerialBus::OLCloseCom()
{
    if (port_.isOpen())
        port_.close();
    setting_ = 0;
}

bool SerialBus::exchange(uint8_t op, const QByteArray& fields, QByteArray* answer, int16_t* status)
{
    if (!port_.isOpen()) {
        *status = kPortNotOpen;
        return false;
    }
    const uint8_t seq = ++seq_;
    frame::Writer w;
    w.u8(uint8_t(setting_)).u8(op).u8(seq).bytes(fields.constData(), int(fields.size()));
    const QByteArray request = frame::build(frame::kRequest, w.data());
    if (port_.write(request) != request.size()) {
        *status = kTransmissionError;
        return false;
    }
    QDeadlineTimer deadline(kAnswerTimeoutMs + std::max<int32_t>(0, delay_));
    port_.waitForBytesWritten(int(deadline.remainingTime()));
    frame::Reader reader;
    reader.feed(pending_);
    pending_.clear();
    const int badBefore = reader.badFrames();
    for (;;) {
        while (auto payload = reader.next(frame::kAnswer)) {
            frame::Parser p(*payload);
            uint8_t aop = 0, aseq = 0;
            if (!p.u8(aop) || !p.u8(aseq) || aseq != seq)
                continue; // a late answer to an earlier request
            if (aop == frame::kOpWrongSetting) {
                *status = kNoAnswerAtSetting;
                return false;
            }
            if (aop != op) {
                *status = kTransmissionError;
                return false;
            }
            *answer = payload->mid(2);
            return true;
        }
        if (deadline.hasExpired() || !port_.waitForReadyRead(int(deadline.remainingTime()))) {
            // Anything already in the buffer may still hold the answer.
            const QByteArray rest = port_.readAll();
            if (!rest.isEmpty()) {
                reader.feed(rest);
                if (!deadline.hasExpired())
                    continue;
            }
            *status = reader.badFrames() > badBefore ? kTransmissionError : kNoAnswer;
            return false;
        }
        reader.feed(port_.readAll());
    }
}

int16_t SerialBus::OLSysinit(int16_t mode)
{
    found_.clear();
    QByteArray a;
    int16_t status = 0;
    if (!exchange(frame::kOpSearch, frame::Writer().i16(mode).data(), &a, &status))
        return status;
    frame::Parser p(a);
    int16_t n = 0;
    if (!p.i16(n))
        return kTransmissionError;
    for (int16_t i = 0; i < n; ++i) {
        int32_t id = 0;
        int16_t address = 0;
        if (!p.i32(id) || !p.i16(address))
            return kTransmissionError;
        found_.emplace_back(id, address);
    }
    return n;
}

int32_t SerialBus::OLReadID(int16_t position)
{
    return position >= 0 && position < int(found_.size()) ? found_[size_t(position)].first : 0;
}

int16_t SerialBus::OLReadAddress(int16_t position)
{
    return position >= 0 && position < int(found_.size()) ? found_[size_t(position)].second : 0;
}

int16_t SerialBus::OLTransmit(int16_t address, int16_t code, int16_t&, double* values,
                              int32_t& longValue)
{
    QByteArray a;
    int16_t status = 0;
    frame::Writer w;
    w.i16(address).i16(code).i32(longValue).f64(values[0]);
    if (!exchange(frame::kOpCommand, w.data(), &a, &status))
        return status;
    frame::Parser p(a);
    int32_t lv = 0;
    uint16_t n = 0;
    if (!p.i16(status) || !p.i32(lv) || !p.u16(n) || n > kValueBufferSize)
        return kTransmissionError;
    double got[kValueBufferSize];
    for (int i = 0; i < n; ++i)
        if (!p.f64(got[i]))
            return kTransmissionError;
    std::copy(got, got + n, values);
    longValue = lv;
    return status;
}

int16_t SerialBus::OLTransmitString(int16_t address, int16_t code, int16_t&, char* buffer,
                                    int32_t& longValue)
{
    QByteArray a;
    int16_t status = 0;
    if (!exchange(frame::kOpText, frame::Writer().i16(address).i16(code).i32(longValue).data(), &a,
                  &status))
        return status;
    frame::Parser p(a);
    int32_t lv = 0;
    uint16_t n = 0;
    if (!p.i16(status) || !p.i32(lv) || !p.u16(n))
        return kTransmissionError;
    // The caller's buffer holds max(its own 32-bit value + 1, 1001) bytes.
    const int room = std::max(longValue, 1000);
    if (n > room)
        return kTransmissionError;
    if (!p.bytes(buffer, n))
        return kTransmissionError;
    buffer[n] = 0;
    longValue = lv;
    return status;
}

int16_t SerialBus::GetVersionNumber() { return DemoBus::kVersion; }

void SerialBus::SetAdditionalDelay(int32_t delay) { delay_ = delay; }

QString SerialBus::portDevice(int16_t port)
{
    if (!fixedDevice_.isEmpty())
        return fixedDevice_;
    for (const auto& p : ports())
        if (p.first == port)
            return p.second;
    return QString();
}

void SerialBus::SearchForComPorts(int16_t* ports, int16_t& count)
{
    const auto list = this->ports();
    const int n = std::min<int>(int(list.size()), kPortListSize);
    for (int i = 0; i < n; ++i)
        ports[i] = list[size_t(i)].first;
    count = int16_t(n);
}

} // namespace ordalink

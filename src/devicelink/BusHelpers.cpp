#include "devicelink/BusHelpers.h"

#include "ordalink/Ordalink.h"
#include "platform/AnsiCodec.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <cstring>

namespace buslink {

int16_t OpenInterface(int16_t port)
{
    auto& bus = ordalink::bus();
    bus.SetAdditionalDelay(ZusatzVerzoegerungLesen(port));
    int16_t status = bus.OLOpenCom(port, 4800, 8);
    int16_t unused = 0;
    double value = 0;
    int32_t lv = 0;
    // The probe runs whatever the first opening said: some interfaces only
    // answer at the second line setting.
    if (bus.OLTransmit(1, 0, unused, &value, lv) == ordalink::kNoAnswerAtSetting) {
        bus.OLCloseCom();
        status = bus.OLOpenCom(port, 3840, 10);
    }
    return status;
}

QString ByteBufferText(const char* buffer, int size)
{
    const int limit = std::min(size, 255);
    int n = 0;
    while (n < limit && buffer[n] != 0)
        ++n;
    return ansi::decode(QByteArray(buffer, n));
}

namespace {
struct TextBuffer {
    char data[ordalink::kTextBufferSize];
    TextBuffer() { std::memset(data, 0, sizeof data); }
    QString text() const { return ByteBufferText(data, sizeof data); }
};
}

QString BusStatusText(int16_t status)
{
    TextBuffer b;
    ordalink::bus().GetErrorMessageRet(static_cast<int16_t>(status + texts::busTextOffset()), b.data);
    return appState().ErrorPrefix + QString::number(status) + QStringLiteral(": ") + b.text();
}

QString UnitText(int32_t unitCode)
{
    TextBuffer b;
    ordalink::bus().GetUnit(static_cast<int16_t>(unitCode + texts::busTextOffset()), b.data);
    return b.text();
}

QString MeasurementKindText(int32_t kindCode)
{
    TextBuffer b;
    ordalink::bus().GetMeasurement(static_cast<int16_t>(kindCode + texts::busTextOffset()), b.data);
    return b.text();
}

QString ValueErrorText(double value)
{
    TextBuffer b;
    ordalink::bus().GetErrorMessageFL(value + texts::busTextOffset(), b.data);
    return b.text();
}

QString DeviceTypeName(int32_t identity)
{
    if ((static_cast<uint32_t>(identity) & 0xFFF00000u) == 0)
        return QStringLiteral("QDM 9xxx");
    TextBuffer b;
    ordalink::bus().GetType(identity, b.data);
    return b.text();
}

} // namespace buslink

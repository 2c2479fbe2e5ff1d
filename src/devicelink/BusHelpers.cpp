#include "devicelink/BusHelpers.h"

#include "ordalink/Ordalink.h"
#include "platform/AnsiCodec.h"
#include "shell/AppState.h"
#include "shell/Texts.h"

#include <cstring>

namespace buslink {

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

#include "shell/BusVersion.h"

#include "ordalink/Ordalink.h"

namespace buslink {

QString BusVersionText(int16_t version)
{
    const uint16_t v = static_cast<uint16_t>(version);
    const int major = v / 256;
    const int minor = v % 256;
    return QStringLiteral("ORDL32E.DLL V") + QString::number(major, 16).toUpper() + '.' +
           QStringLiteral("%1").arg(minor, 2, 16, QChar('0')).toUpper();
}

QString BusVersionText()
{
    return BusVersionText(ordalink::bus().GetVersionNumber());
}

} // namespace buslink

#include "devicewindow/LiveValues.h"

#include "devicelink/BusHelpers.h"
#include "devicelink/ChannelValue.h"
#include "ordalink/Ordalink.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QLocale>
#include <algorithm>

using texts::T;

namespace devicewindow {

namespace {

int16_t request(int16_t address, int16_t code, double& d, int32_t& lv)
{
    int16_t unused = 0;
    return ordalink::bus().OLTransmit(address, code, unused, &d, lv);
}

QString shortestNumber(double v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

} // namespace

QString valueCellText(int16_t status, double value, int32_t decimals, const QString& unit)
{
    if (status < 0 && status != ordalink::kValueWarning)
        return appState().ErrorPrefix + QString::number(status);
    if (buslink::isErrorMarker(value))
        return buslink::ValueErrorText(value);
    return FormatByDecimals(value, decimals) + QLatin1Char(' ') + unit;
}

LiveValues readLiveValues(int16_t base, kxdata::MeasurementDataSet& set, int rowLimit)
{
    LiveValues out;
    if (base <= 0)
        return out; // no instrument (a file window or a lost one)
    const int n = std::min<int>(set.GeraeteKanalzahl(), std::max(rowLimit, 0));
    for (int r = 0; r < n; ++r) {
        const auto address = static_cast<int16_t>(base + r);
        kxdata::InstrumentChannel& ch = set.instrumentChannel(r + 1);
        double d = 0;
        int32_t lv = 0;
        if (request(address, 199, d, lv) == 0)
            ch.KanalMessartCode = lv;
        lv = 0;
        if (request(address, 202, d, lv) == 0)
            ch.KanalEinheitCode = lv;
        ch.KanalEinheit = buslink::UnitText(ch.KanalEinheitCode);
        ch.KanalMessart = buslink::MeasurementKindText(ch.KanalMessartCode);

        const buslink::ChannelValue v = buslink::readChannelValue(address);
        if (v.status == ordalink::kNotFound) {
            out.lost = true;
            return out;
        }
        out.rows.push_back({ch.KanalMessart, valueCellText(v.status, v.value, v.decimals, ch.KanalEinheit)});
    }
    return out;
}

QString Messbereich(const kxdata::MeasurementDataSet& set, int channel)
{
    const kxdata::InstrumentChannel& ch = set.instrumentChannel(channel);
    return FormatByDecimals(ch.KanalBereichMin, ch.KanalDezimalstellen) + QStringLiteral("..") +
           FormatByDecimals(ch.KanalBereichMax, ch.KanalDezimalstellen) + QLatin1Char(' ') +
           buslink::UnitText(set.channel(channel).DatenEinheitCode);
}

QString DatenAnzeigebereich(const kxdata::MeasurementDataSet& set)
{
    QStringList lines;
    for (int i = 1; i <= set.GeraeteKanalzahl(); ++i) {
        const kxdata::InstrumentChannel& ch = set.instrumentChannel(i);
        lines << QLatin1Char(' ') + T(1951) + QLatin1Char(' ') + set.DatenMessart(i) + QStringLiteral(", ") +
                     shortestNumber(ch.KanalBereichMin) + QStringLiteral(" ... ") +
                     shortestNumber(ch.KanalBereichMax) + QLatin1Char(' ') + set.DatenEinheit(i);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace devicewindow

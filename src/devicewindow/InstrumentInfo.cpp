#include "devicewindow/InstrumentInfo.h"

#include "devicelink/BusHelpers.h"
#include "ordalink/Ordalink.h"
#include "shell/Texts.h"

#include <cmath>

using texts::T;

namespace devicewindow {

int identityCode(int32_t identity)
{
    return static_cast<int>((static_cast<uint32_t>(identity) & 0xFFF00000u) >> 20);
}

CalibrationGroup calibrationGroup(int32_t identity)
{
    switch (identityCode(identity)) {
    case 0x344: case 0x944: case 0x345: case 0x945: case 0x373:
        return CalibrationGroup::CellConstant;
    case 0x346: case 0x946: case 0x347: case 0x947:
        return CalibrationGroup::CellCorrection;
    case 0x355: case 0x955: case 0x360: case 0x960:
        return CalibrationGroup::DissolvedOxygen;
    case 0x357: case 0x957: case 0x362: case 0x962:
        return CalibrationGroup::Oxygen;
    case 0x334: case 0x934: case 0x335: case 0x935: case 0x337: case 0x937:
    case 0x338: case 0x938: case 0x370:
        return CalibrationGroup::PH;
    default:
        return CalibrationGroup::None;
    }
}

CalibrationLayout calibrationLayout(int32_t identity)
{
    CalibrationLayout l;
    l.tabCaption = T(1971);
    l.columns = {{T(1908), 300}, {T(1909), 1700}, {T(1974), 1200},
                 {T(1975), 1450}, {T(1976), 1450}, {T(1977), 1000}};
    switch (calibrationGroup(identity)) {
    case CalibrationGroup::CellConstant:
    case CalibrationGroup::CellCorrection:
        l.columns[2] = {T(calibrationGroup(identity) == CalibrationGroup::CellConstant ? 1981 : 1983), 2000};
        l.columns[3] = {T(1982), 1450};
        l.columns = l.columns.mid(0, 4);
        break;
    case CalibrationGroup::DissolvedOxygen:
    case CalibrationGroup::Oxygen:
        l.tabCaption += calibrationGroup(identity) == CalibrationGroup::Oxygen ? QStringLiteral(" O2")
                                                                                  : QStringLiteral(" dO2");
        l.columns[2] = {T(1984), 1000};
        l.columns[3] = {T(1989) + QStringLiteral(" < 100 %Sat O2"), 1900};
        l.columns[4] = {T(1989) + QStringLiteral(" > 100 %Sat O2"), 1900};
        l.frameWidthTwips = 9300;
        break;
    default:
        break;
    }
    return l;
}

QString typeLabelText(const QString& typeName, int32_t identity, double version10)
{
    const double whole = std::floor(version10 / 10.0);
    const double rest = version10 - 10.0 * whole;
    return typeName + QStringLiteral(" #") +
           QStringLiteral("%1").arg(static_cast<uint32_t>(identity), 8, 16, QLatin1Char('0')).toUpper() +
           QStringLiteral(" V") + QString::number(whole, 'f', 0) + QLatin1Char('.') + QString::number(rest);
}

ChannelCount acceptChannelCount(int16_t status, int32_t reported)
{
    ChannelCount c;
    c.status = status;
    c.reported = reported;
    if (status != 0 || reported < 0 || reported > kMaxInstrumentChannels)
        return c;
    c.count = reported == 0 ? 1 : reported;
    c.ok = true;
    return c;
}

ChannelCount readChannelCount(int16_t base)
{
    int16_t unused = 0;
    double d = 0;
    int32_t lv = 0;
    const int16_t status = ordalink::bus().OLTransmit(base, 208, unused, &d, lv);
    return acceptChannelCount(status, lv);
}

QString channelCountFailureText(const ChannelCount& c)
{
    if (c.status != 0)
        return buslink::BusStatusText(c.status);
    return T(1745) + QStringLiteral(": ") + QString::number(c.reported);
}

namespace {

// One request: the double and the 32-bit output, whatever the status.
int16_t request(int16_t address, int16_t code, double& d, int32_t& lv)
{
    int16_t unused = 0;
    return ordalink::bus().OLTransmit(address, code, unused, &d, lv);
}

bool passes(int16_t status, std::initializer_list<int16_t> accepted)
{
    for (int16_t s : accepted)
        if (status == s)
            return true;
    return false;
}

} // namespace

int16_t readInstrumentInfo(int16_t base, int channelCount, InstrumentInfo& info)
{
    double d = 0;
    int32_t lv = 0;
    int16_t status = request(base, 254, d, lv);
    if (status < 0)
        return status;
    info.P_ProgVersion = d;
    info.ProgNummer = lv;

    const int n = std::clamp(channelCount, 0, kMaxInstrumentChannels);
    info.channels.assign(n, kxdata::InstrumentChannel{});
    for (int i = 0; i < n; ++i) {
        kxdata::InstrumentChannel& ch = info.channels[i];
        const auto address = static_cast<int16_t>(base + i);
        d = 0;
        lv = 0;
        status = request(address, 204, d, lv);
        if (status != 0)
            return status;
        ch.KanalDezimalstellen = lv;
        d = 0;
        status = request(address, 200, d, lv);
        if (!passes(status, {0, ordalink::kValueWarning, ordalink::kNotSupported}))
            return status;
        ch.KanalBereichMin = d;
        d = 0;
        status = request(address, 201, d, lv);
        if (!passes(status, {0, ordalink::kValueWarning, ordalink::kNotSupported}))
            return status;
        ch.KanalBereichMax = d;
        lv = 0;
        status = request(address, 202, d, lv);
        if (!passes(status, {0, ordalink::kNotSupported}))
            return status;
        ch.KanalEinheitCode = lv;
        lv = 0;
        status = request(address, 199, d, lv);
        if (!passes(status, {0, ordalink::kNotSupported}))
            return status;
        ch.KanalMessartCode = lv;
        ch.KanalEinheit = buslink::UnitText(ch.KanalEinheitCode);
        ch.KanalMessart = buslink::MeasurementKindText(ch.KanalMessartCode);
    }

    lv = 0;
    status = request(base, 12, d, lv);
    if (status < 0)
        return status;
    info.GeraeteID = lv;
    info.P_LoggerTyp = buslink::DeviceTypeName(lv);
    return 0;
}

bool describeInstrument(int16_t base, kxdata::MeasurementDataSet& set, QString* failure)
{
    const ChannelCount count = readChannelCount(base);
    if (!count.ok) {
        if (failure)
            *failure = channelCountFailureText(count);
        return false;
    }
    InstrumentInfo info;
    const int16_t status = readInstrumentInfo(base, count.count, info);
    if (status != 0) {
        if (failure)
            *failure = buslink::BusStatusText(status);
        return false;
    }
    set.setGeraeteKanalzahl(static_cast<int>(info.channels.size()));
    for (int i = 0; i < static_cast<int>(info.channels.size()); ++i)
        set.instrumentChannel(i + 1) = info.channels[static_cast<size_t>(i)];
    set.GeraeteID = info.GeraeteID;
    set.P_LoggerTyp = info.P_LoggerTyp;
    return true;
}

} // namespace devicewindow

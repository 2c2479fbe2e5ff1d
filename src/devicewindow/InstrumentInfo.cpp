#include "devicewindow/InstrumentInfo.h"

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

bool describeInstrument(int16_t base, kxdata::MeasurementDataSet& set, QString* failure)
{
    const logger::IdentityLoad id = logger::loadInstrumentIdentity(base, set);
    if (!id.ok && failure)
        *failure = id.failure;
    return id.ok;
}

} // namespace devicewindow

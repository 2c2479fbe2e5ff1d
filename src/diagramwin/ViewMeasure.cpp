#include "diagramwin/ViewMeasure.h"

#include "diagram/Diagram.h"
#include "diagram/MeasureTool.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace viewfile {

namespace {

std::optional<double> number(const profile::PrivateProfile& f, const QString& s, const QString& key)
{
    const std::optional<QString> text = f.value(s, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(text->trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString text(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

MeasureKeys measureKeysOf(Diagram& d)
{
    MeasureKeys k;
    plotvane::MeasureTool& tool = d.measureTool();
    k.on = tool.isOn();
    if (tool.hasTimes()) {
        k.a = tool.time(plotvane::MeasureTool::A);
        k.b = tool.time(plotvane::MeasureTool::B);
    }
    k.activeB = tool.active() == plotvane::MeasureTool::B;
    k.activationEnergy = tool.activationEnergy();
    for (auto it = tool.bands().cbegin(); it != tool.bands().cend(); ++it)
        k.bands.push_back(MeasureBand{it.key(), it.value().low, it.value().high});
    std::sort(k.bands.begin(), k.bands.end(),
              [](const MeasureBand& x, const MeasureBand& y) { return x.series < y.series; });
    return k;
}

void applyMeasureKeys(Diagram& d, const MeasureKeys& k)
{
    plotvane::MeasureTool& tool = d.measureTool();
    if (k.activationEnergy)
        d.SetActivationEnergy(*k.activationEnergy);
    QHash<QString, plotvane::Band> bands;
    for (const MeasureBand& b : k.bands)
        bands.insert(b.series, plotvane::Band{b.low, b.high});
    tool.setBands(bands);
    if (k.a)
        tool.setTime(plotvane::MeasureTool::A, *k.a);
    if (k.b)
        tool.setTime(plotvane::MeasureTool::B, *k.b);
    tool.setActive(k.activeB ? plotvane::MeasureTool::B : plotvane::MeasureTool::A);
    d.SetMeasuring(k.on);
}

std::optional<MeasureKeys> readMeasure(const profile::PrivateProfile& f, const QString& s)
{
    MeasureKeys k;
    const std::optional<QString> on = f.value(s, QStringLiteral("Messen"));
    k.on = on && on->trimmed().toInt() != 0;
    k.a = number(f, s, QStringLiteral("MessenA"));
    k.b = number(f, s, QStringLiteral("MessenB"));
    k.activeB = f.readString(s, QStringLiteral("MessenAktiv")).trimmed() == QStringLiteral("B");
    k.activationEnergy = number(f, s, QStringLiteral("Aktivierungsenergie"));
    if (k.activationEnergy && !(*k.activationEnergy > 0))
        k.activationEnergy.reset();
    const int count = f.readString(s, QStringLiteral("BandZahl")).trimmed().toInt();
    for (int i = 1; i <= std::min(count, kMaxMeasureBands); ++i) {
        const std::optional<QString> series = f.value(s, QStringLiteral("Band%1").arg(i));
        MeasureBand b{series.value_or(QString()), number(f, s, QStringLiteral("BandUnten%1").arg(i)),
                      number(f, s, QStringLiteral("BandOben%1").arg(i))};
        if (series && (b.low || b.high))
            k.bands.push_back(b);
    }
    if (!on && !k.any())
        return std::nullopt;
    return k;
}

void writeMeasure(profile::PrivateProfile& f, const QString& s, const MeasureKeys& k)
{
    f.writeString(s, QStringLiteral("Messen"), k.on ? QStringLiteral("-1") : QStringLiteral("0"));
    if (k.a)
        f.writeString(s, QStringLiteral("MessenA"), text(*k.a));
    if (k.b)
        f.writeString(s, QStringLiteral("MessenB"), text(*k.b));
    f.writeString(s, QStringLiteral("MessenAktiv"), k.activeB ? QStringLiteral("B") : QStringLiteral("A"));
    if (k.activationEnergy)
        f.writeString(s, QStringLiteral("Aktivierungsenergie"), text(*k.activationEnergy));
    const int count = std::min<int>(int(k.bands.size()), kMaxMeasureBands);
    if (count > 0)
        f.writeString(s, QStringLiteral("BandZahl"), QString::number(count));
    for (int i = 1; i <= count; ++i) {
        const MeasureBand& b = k.bands[size_t(i - 1)];
        f.writeString(s, QStringLiteral("Band%1").arg(i), b.series);
        if (b.low)
            f.writeString(s, QStringLiteral("BandUnten%1").arg(i), text(*b.low));
        if (b.high)
            f.writeString(s, QStringLiteral("BandOben%1").arg(i), text(*b.high));
    }
}

} // namespace viewfile

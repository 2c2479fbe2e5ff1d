#include "diagram/DisplaySettings.h"

#include "diagram/NumberText.h"

#include <QSettings>
#include <cmath>

namespace plotvane {

DisplaySettings::DisplaySettings()
{
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= MaxSeriesPerGroup; ++s) {
            savedShapes[g - 1][s - 1] = g == 1 ? 2 : 13;
            curves[g - 1][s - 1] = defaultCurveStyle(g, s);
            curves[g - 1][s - 1].symbolShape = 2;
        }
}

std::unique_ptr<QSettings> openDisplayStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KorvexLog"),
                                       QStringLiteral("Plotvane"));
}

QString slotKey(const char* name, int group, int slot)
{
    return QLatin1String(name) + QString::number(group) + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

namespace {

QString key(const char* section, const QString& name)
{
    return QLatin1String(section) + QLatin1Char('/') + name;
}

double readDouble(QSettings& st, const char* section, const QString& name, double fallback)
{
    const QVariant v = st.value(key(section, name));
    if (!v.isValid())
        return fallback;
    // A hand-edited "2,5" without quotes comes back from the INI reader as a list.
    const QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    return readNumber(text).value_or(fallback);
}

int readInt(QSettings& st, const char* section, const QString& name, int fallback)
{
    const double d = readDouble(st, section, name, fallback);
    return std::fabs(d) < 2147483647.0 ? int(std::lround(d)) : fallback;
}

quint32 readColor(QSettings& st, const char* section, const QString& name, quint32 fallback)
{
    const double d = readDouble(st, section, name, fallback);
    return d >= 0 && d <= 0xffffff ? quint32(std::lround(d)) : fallback;
}

bool readSwitch(QSettings& st, const QString& name, bool fallback)
{
    const QVariant v = st.value(key("Buttons", name));
    if (!v.isValid())
        return fallback;
    const auto d = readNumber(v.toString());
    return d && *d != 0;
}

void write(QSettings& st, const char* section, const QString& name, const QString& value)
{
    st.setValue(key(section, name), value);
}

QString flag(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace

DisplaySettings readDisplaySettings(QSettings& st, const DisplaySettings& d)
{
    DisplaySettings s = d;
    s.cursor = readSwitch(st, QStringLiteral("Cursor"), d.cursor);
    s.legend = readSwitch(st, QStringLiteral("Legend"), d.legend);
    s.symbols = readSwitch(st, QStringLiteral("Symbols"), d.symbols);
    for (int g = 1; g <= 2; ++g) {
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            const int i = g - 1, j = k - 1;
            s.savedShapes[i][j] = std::clamp(readInt(st, "Symbols", slotKey("Shape", g, k), d.savedShapes[i][j]), 1, 16);
            CurveStyle& c = s.curves[i][j];
            const CurveStyle& dc = d.curves[i][j];
            c.symbolShape = std::clamp(readInt(st, "Symbols", slotKey("Pattern", g, k), dc.symbolShape), 1, 16);
            c.symbolColor = readColor(st, "Symbols", slotKey("Color", g, k), dc.symbolColor);
            c.symbolSize = std::max(1, readInt(st, "Symbols", slotKey("Size", g, k), dc.symbolSize));
            c.linePattern = std::clamp(readInt(st, "Lines", slotKey("Pattern", g, k), dc.linePattern), 1, 7);
            c.lineColor = readColor(st, "Lines", slotKey("Color", g, k), dc.lineColor);
            c.lineWidth = std::max(1, readInt(st, "Lines", slotKey("Width", g, k), dc.lineWidth));
        }
    }
    for (int a = 0; a < 2; ++a) {
        const QString suffix = a == 0 ? QStringLiteral("_X") : QStringLiteral("_Y");
        s.gridLines[a].color = readColor(st, "Grid", QStringLiteral("Color") + suffix, d.gridLines[a].color);
        s.gridLines[a].pattern = std::clamp(readInt(st, "Grid", QStringLiteral("Pattern") + suffix, d.gridLines[a].pattern), 1, 7);
        s.gridLines[a].width = std::max(1, readInt(st, "Grid", QStringLiteral("Width") + suffix, d.gridLines[a].width));
    }
    s.timeGridUnit = std::clamp(readInt(st, "Grid", QStringLiteral("T_Grid_Unit"), d.timeGridUnit), 0, 3);
    s.timeGridCount = std::clamp(readDouble(st, "Grid", QStringLiteral("T_Grid_Count"), d.timeGridCount), 1.0, 9999.0);
    s.leftInterval = readDouble(st, "Grid", QStringLiteral("Y1_Grid_Count"), d.leftInterval);
    s.rightInterval = readDouble(st, "Grid", QStringLiteral("Y2_Grid_Count"), d.rightInterval);
    s.rangeUnit = std::clamp(readInt(st, "Zoom", QStringLiteral("T_Range_Unit"), d.rangeUnit), 0, 3);
    s.rangeCount = std::clamp(readInt(st, "Zoom", QStringLiteral("T_Range_Count"), d.rangeCount), 1, 9999);
    s.activationEnergy = readDouble(st, "Measure", QStringLiteral("ActivationEnergy"), d.activationEnergy);
    if (!(s.activationEnergy > 0) || s.activationEnergy > 10000)
        s.activationEnergy = d.activationEnergy;
    s.measurePanelHeight = std::clamp(readInt(st, "Measure", QStringLiteral("PanelHeight"), d.measurePanelHeight), 0, 4000);
    return s;
}

void writeDisplaySettings(QSettings& st, const DisplaySettings& s, bool writeShapes)
{
    write(st, "Buttons", QStringLiteral("Cursor"), flag(s.cursor));
    write(st, "Buttons", QStringLiteral("Legend"), flag(s.legend));
    write(st, "Buttons", QStringLiteral("Symbols"), flag(s.symbols));
    for (int g = 1; g <= 2; ++g) {
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            const CurveStyle& c = s.curves[g - 1][k - 1];
            if (writeShapes)
                write(st, "Symbols", slotKey("Shape", g, k), QString::number(s.savedShapes[g - 1][k - 1]));
            write(st, "Symbols", slotKey("Pattern", g, k), QString::number(c.symbolShape));
            write(st, "Symbols", slotKey("Color", g, k), QString::number(c.symbolColor));
            write(st, "Symbols", slotKey("Size", g, k), QString::number(c.symbolSize));
            write(st, "Lines", slotKey("Pattern", g, k), QString::number(c.linePattern));
            write(st, "Lines", slotKey("Color", g, k), QString::number(c.lineColor));
            write(st, "Lines", slotKey("Width", g, k), QString::number(c.lineWidth));
        }
    }
    for (int a = 0; a < 2; ++a) {
        const QString suffix = a == 0 ? QStringLiteral("_X") : QStringLiteral("_Y");
        write(st, "Grid", QStringLiteral("Color") + suffix, QString::number(s.gridLines[a].color));
        write(st, "Grid", QStringLiteral("Pattern") + suffix, QString::number(s.gridLines[a].pattern));
        write(st, "Grid", QStringLiteral("Width") + suffix, QString::number(s.gridLines[a].width));
    }
    write(st, "Grid", QStringLiteral("T_Grid_Unit"), QString::number(s.timeGridUnit));
    write(st, "Grid", QStringLiteral("T_Grid_Count"), numberText(s.timeGridCount));
    write(st, "Grid", QStringLiteral("Y1_Grid_Count"), numberText(s.leftInterval));
    write(st, "Grid", QStringLiteral("Y2_Grid_Count"), numberText(s.rightInterval));
    write(st, "Zoom", QStringLiteral("T_Range_Unit"), QString::number(s.rangeUnit));
    write(st, "Zoom", QStringLiteral("T_Range_Count"), QString::number(s.rangeCount));
    write(st, "Measure", QStringLiteral("ActivationEnergy"), numberText(s.activationEnergy));
    write(st, "Measure", QStringLiteral("PanelHeight"), QString::number(s.measurePanelHeight));
    st.sync();
}

} // namespace plotvane

#include "devicewindow/DiagramHandOver.h"

#include "diagram/Diagram.h"
#include "platform/UiServices.h"

#include <algorithm>

namespace devicewindow {

QList<double> seriesTimes(const kxdata::MeasurementDataSet& data)
{
    QList<double> t(data.P_Daten_Datensaetze());
    data.copyTimes(t.data());
    return t;
}

QList<double> seriesValues(const kxdata::MeasurementDataSet& data, int channel)
{
    const int k = data.DatenKanalzahl();
    const int32_t n = data.P_Daten_Datensaetze();
    if (channel < 1 || channel > k || n < 1)
        return {};
    QList<double> y(n);
    double* out = y.data();
    const double* in = data.valueData() + (channel - 1);
    for (int32_t r = 0; r < n; ++r, in += k) {
        const double v = *in;
        out[r] = kxdata::isErrorMarker(v) ? kHoleValue : v;
    }
    return y;
}

void zeigeDiagramm(Diagram& diagram, const kxdata::MeasurementDataSet& data, const QString& caption,
                   int16_t slot, int16_t kurve, const std::function<void()>& showWindow)
{
    const bool wasBatched = diagram.IsBatched();
    diagram.setIsBatched(true);
    ui::services().setBusyPointer(true);
    if (kurve >= 1 && kurve <= data.DatenKanalzahl()) {
        diagram.SeriesAdd(caption, 0, slot, kurve, data.P_Daten_Datensaetze(),
                          QVariant::fromValue(seriesTimes(data)), QVariant::fromValue(seriesValues(data, kurve)),
                          data.DatenEinheit(kurve), data.DatenMessart(kurve), false, 0, 0);
    }
    if (showWindow)
        showWindow();
    diagram.ZoomAll();
    diagram.setIsBatched(wasBatched);
    ui::services().setBusyPointer(false);
}

QList<int> channelsShownFrom(const Diagram& diagram, int16_t slot)
{
    QList<int> channels;
    for (short g = 1; g <= 2; ++g) {
        const int n = diagram.NumSeries(g).toInt();
        for (short s = 1; s <= n; ++s) {
            if (diagram.QuellModul(g, s).toInt() != slot || diagram.QuellFormart(g, s).toInt() != 0)
                continue;
            const int c = diagram.QuellKanal(g, s).toInt();
            if (!channels.contains(c))
                channels.append(c);
        }
    }
    std::sort(channels.begin(), channels.end());
    return channels;
}

void updateDiagramSeries(Diagram& diagram, const kxdata::MeasurementDataSet& data, int16_t slot)
{
    // Only the rows of channels this diagram shows are built; the control
    // looks at row QuellIndex alone. The L-Id channel is never plotted.
    const QList<int> channels = channelsShownFrom(diagram, slot);
    const int measured = data.measurementChannelCount();
    const int32_t n = data.P_Daten_Datensaetze();
    if (channels.isEmpty() || n < 1)
        return;
    const QVariant x = QVariant::fromValue(seriesTimes(data));
    QList<QList<double>> rows(channels.back());
    for (int c : channels)
        if (c >= 1 && c <= measured)
            rows[c - 1] = seriesValues(data, c);
    const QVariant y = QVariant::fromValue(rows);
    for (int c : channels)
        if (c >= 1 && c <= measured)
            diagram.SeriesUpdate(0, slot, static_cast<short>(c), n, x, y);
}

QList<QList<int>> channelsByUnitPairs(const kxdata::MeasurementDataSet& data)
{
    QList<QString> units;
    QList<QList<int>> lists;
    for (int c = 1; c <= data.measurementChannelCount(); ++c) {
        const QString unit = data.DatenEinheit(c);
        qsizetype u = units.indexOf(unit);
        if (u < 0) {
            u = units.size();
            units.append(unit);
            if (u % 2 == 0)
                lists.append(QList<int>());
        }
        lists[u / 2].append(c);
    }
    return lists;
}

void appendDiagramSeries(Diagram& diagram, const kxdata::MeasurementDataSet& data, int16_t slot, int32_t firstNew)
{
    const QList<int> channels = channelsShownFrom(diagram, slot);
    const int measured = data.measurementChannelCount();
    const int32_t n = data.P_Daten_Datensaetze();
    if (channels.isEmpty() || firstNew < 1 || firstNew > n)
        return;
    const int32_t count = n - firstNew + 1;
    QList<double> x(count);
    for (int32_t r = 0; r < count; ++r)
        x[r] = data.Daten_T(firstNew + r);
    const QVariant xv = QVariant::fromValue(x);
    for (int c : channels) {
        if (c < 1 || c > measured)
            continue;
        QList<double> y(count);
        for (int32_t r = 0; r < count; ++r) {
            const double v = data.Daten_Y(c, firstNew + r);
            y[r] = kxdata::isErrorMarker(v) ? kHoleValue : v;
        }
        diagram.SeriesAppend(0, slot, static_cast<short>(c), count, xv, QVariant::fromValue(y));
    }
}

} // namespace devicewindow

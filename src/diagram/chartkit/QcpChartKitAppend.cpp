// Growing a series at its end (a recording's live trend) and the value range
// of a time window, without touching the points already on the chart: the
// cost follows the new points and the window, not the series' length.

#include "diagram/chartkit/QcpChartKit.h"
#include "diagram/chartkit/PointCopy.h"

#include "diagram/AxisScaling.h"

#include <qcustomplot.h>

#include <cmath>
#include <limits>

namespace plotvane {

void QcpChartKit::appendSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                                   double holeAbove)
{
    if (!validSlot(group, series) || n <= 0 || !x || !y)
        return;
    Slot& sl = slot(group, series);
    auto data = sl.graph->data();
    const qsizetype old = data->size();
    // Points that would go before the last one (a clock set back), and a
    // series kept in record order apart from its chart order, take the
    // whole copy.
    bool inOrder = sl.toRecord.empty() && (old == 0 || x[0] >= (data->constEnd() - 1)->key);
    for (qsizetype i = 1; i < n && inOrder; ++i)
        inOrder = x[i] >= x[i - 1];
    if (!inOrder) {
        QVector<double> ox, oy;
        seriesData(group, series, ox, oy);
        ox.append(QVector<double>(x, x + n));
        oy.append(QVector<double>(y, y + n));
        setSeriesData(group, series, ox.constData(), oy.constData(), ox.size(), holeAbove);
        return;
    }
    QVector<QCPGraphData> add(n);
    double ymin = sl.yMin == NoData ? std::numeric_limits<double>::infinity() : sl.yMin;
    double ymax = sl.yMax == NoData ? -std::numeric_limits<double>::infinity() : sl.yMax;
    for (qsizetype i = 0; i < n; ++i) {
        add[i].key = x[i];
        double yi = y[i];
        if (std::isfinite(yi) && yi <= holeAbove) {
            ymin = std::min(ymin, yi);
            ymax = std::max(ymax, yi);
        } else {
            yi = std::numeric_limits<double>::quiet_NaN(); // drawn as a gap
        }
        add[i].value = yi;
    }
    data->add(add, true);
    sl.envelope.extend(&*data->constBegin(), old, data->size());
    sl.summary.append(ValueSource{&data->constBegin()->value, 2, nullptr}, data->size());
    extendBlockKeys(sl.blockKeys, &*data->constBegin(), data->size(), SeriesSummary::BaseSize);
    sl.xMin = old == 0 ? x[0] : std::min(sl.xMin, x[0]);
    sl.xMax = old == 0 ? x[n - 1] : std::max(sl.xMax, x[n - 1]);
    sl.yMin = ymin <= ymax ? ymin : NoData;
    sl.yMax = ymin <= ymax ? ymax : NoData;
    applyView(ChartAxis::X);
    applyView(group == 2 ? ChartAxis::Y2 : ChartAxis::Y);
    redraw();
}

bool QcpChartKit::valueRange(int group, double tmin, double tmax, double& lo, double& hi) const
{
    if (!validGroup(group))
        return false;
    bool found = false;
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (int s = 1; s <= seriesCount(group); ++s) {
        const auto data = slot(group, s).graph->data();
        bool any = false;
        const QCPRange r = data->valueRange(any, QCP::sdBoth, QCPRange(tmin, tmax));
        if (any) {
            found = true;
            lo = std::min(lo, r.lower);
            hi = std::max(hi, r.upper);
        }
    }
    return found;
}

} // namespace plotvane

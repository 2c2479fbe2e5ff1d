#include "diagram/CursorReadout.h"

#include "diagram/NumberText.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"

namespace plotvane {

PointHit nearestOfGroups(const NearestPoint& left, const NearestPoint& right)
{
    const bool l = left.found(), r = right.found();
    if (l && (!r || left.distance <= right.distance))
        return {1, left.series, left.point};
    if (r)
        return {2, right.series, right.point};
    return {};
}

double rightToLeftUnits(double value, double leftMin, double leftMax, double rightMin, double rightMax)
{
    const double rightSpan = rightMax - rightMin;
    if (rightSpan == 0)
        return leftMin;
    return leftMin + (value - rightMin) * (leftMax - leftMin) / rightSpan;
}

PanelTexts pointTexts(int point, double time, double value, const QString& unit, const QString& legend)
{
    const double shown = timeZone().ToDisplayTime(time);
    return {QString::number(point), formatTime(shown, TimeFormat::ShortDate), formatTime(shown, TimeFormat::LongTime),
            numberText(value) + unit, legend};
}

PointHit CursorMarkers::hitAt(QPoint pixel) const
{
    return nearestOfGroups(kit_.nearestPoint(1, pixel), kit_.nearestPoint(2, pixel));
}

CursorReading CursorMarkers::track(QPoint pixel, bool markers)
{
    CursorReading r;
    r.hit = hitAt(pixel);
    if (!r.hit.found()) {
        hide();
        return r;
    }
    r.time = kit_.pointX(r.hit.group, r.hit.series, r.hit.point);
    r.value = kit_.pointY(r.hit.group, r.hit.series, r.hit.point);
    if (markers) {
        kit_.setMarker(Marker::X, true, r.time);
        const double y = r.hit.group == 2 ? rightToLeftUnits(r.value, kit_.viewMin(ChartAxis::Y), kit_.viewMax(ChartAxis::Y),
                                                             kit_.viewMin(ChartAxis::Y2), kit_.viewMax(ChartAxis::Y2))
                                          : r.value;
        kit_.setMarker(Marker::Y, true, y);
    }
    return r;
}

void CursorMarkers::hide()
{
    kit_.setMarker(Marker::X, false, kit_.markerPosition(Marker::X));
    kit_.setMarker(Marker::Y, false, kit_.markerPosition(Marker::Y));
}

void CursorMarkers::hideTimeMarker()
{
    kit_.setMarker(Marker::X, false, kit_.markerPosition(Marker::X));
}

} // namespace plotvane

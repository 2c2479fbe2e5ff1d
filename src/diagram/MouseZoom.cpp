#include "diagram/MouseZoom.h"

#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"
#include "diagram/DiagramTexts.h"
#include "diagram/NumberText.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "diagram/ZoomHistory.h"
#include "platform/Rounding.h"

#include <algorithm>

namespace plotvane {

bool MouseZoom::canStart(QPoint pos, const QRect& plot) const
{
    return RubberBand::inside(pos, plot) && kit_.dataMin(ChartAxis::X) != NoData;
}

void MouseZoom::start(QPoint pos, int axis)
{
    band_.start(pos, kit_.pixelToData(axis, pos));
    kit_.setBand(band_.rect(), true);
}

QPointF MouseZoom::drag(QPoint pos, const QRect& plot, int axis)
{
    band_.moveTo(pos, plot);
    kit_.setBand(band_.rect(), true);
    return kit_.pixelToData(axis, band_.corner());
}

std::optional<int> MouseZoom::finish(QPoint pos, const QRect& plot, int axis)
{
    kit_.setBand(band_.rect(), false);
    std::optional<int> made;
    if (band_.spansArea(pos, plot)) {
        const QPoint corner = RubberBand::clampInto(pos, plot);
        const QPointF a = band_.anchorData();
        const QPointF b = kit_.pixelToData(axis, corner);
        const int level = zoom_.advance();
        ZoomLevel& lv = zoom_.level(level);
        const ZoomLevel& prev = zoom_.level(level - 1);
        lv.t = {std::min(a.x(), b.x()), std::max(a.x(), b.x())};
        lv.axis(axis) = {std::min(a.y(), b.y()), std::max(a.y(), b.y())};
        lv.axis(axis == 2 ? 1 : 2) = prev.axis(axis == 2 ? 1 : 2);
        made = level;
    }
    band_.stop();
    return made;
}

PanelTexts bandCornerTexts(QPointF corner, const QString& unit)
{
    const double shown = timeZone().ToDisplayTime(corner.x());
    return {texts::T(1105), formatTime(shown, TimeFormat::ShortDate), formatTime(shown, TimeFormat::LongTime),
            numberText(rounding::roundHalfEven(corner.y(), 4)) + unit, QStringLiteral("-")};
}

} // namespace plotvane

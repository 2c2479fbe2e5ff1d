#include "diagram/RubberBand.h"

#include <algorithm>

namespace plotvane {

QPoint RubberBand::clampInto(QPoint p, const QRect& plot)
{
    return {std::clamp(p.x(), plot.left(), plot.left() + plot.width()),
            std::clamp(p.y(), plot.top(), plot.top() + plot.height())};
}

bool RubberBand::inside(QPoint p, const QRect& plot)
{
    return p.x() >= plot.left() && p.x() <= plot.left() + plot.width() && p.y() >= plot.top()
           && p.y() <= plot.top() + plot.height();
}

void RubberBand::start(QPoint anchor, QPointF anchorData)
{
    active_ = true;
    anchor_ = corner_ = anchor;
    anchorData_ = anchorData;
}

} // namespace plotvane

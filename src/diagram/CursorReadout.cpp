#include "diagram/CursorReadout.h"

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

} // namespace plotvane

#pragma once
// The cursor read-out's rules: which of the two groups' nearest points wins,
// and how a right-axis value lands on the left axis for the horizontal marker.

#include "diagram/ChartKit.h"
#include "diagram/PlotvaneExport.h"

namespace plotvane {

struct PointHit {
    int group = 0;
    int series = 0;
    int point = 0;
    bool found() const { return group != 0; }
};

// The nearer of the two groups' answers; group 1 on equal distance.
PLOTVANE_EXPORT PointHit nearestOfGroups(const NearestPoint& left, const NearestPoint& right);

// A right-axis value at the height it is drawn, in left-axis units.
PLOTVANE_EXPORT double rightToLeftUnits(double value, double leftMin, double leftMax, double rightMin,
                                        double rightMax);

} // namespace plotvane

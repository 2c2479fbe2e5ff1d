#pragma once
// A series' times and values copied into the chart's points in one pass: a
// value that is not finite or lies above the hole limit becomes NaN (drawn
// as a gap); on the way the ranges, whether the times ascend and the value
// envelope of the nearest-point search are gathered. Adding a series of a
// million points costs about what reading it once does.

#include "diagram/chartkit/NearestPointSearch.h"

#include <qcustomplot.h>

namespace plotvane {

struct PointCopy {
    double xMin = 0, xMax = 0;
    double yMin = 0, yMax = 0; // yMin > yMax: no valid value
    bool ascending = true;     // times never go backwards
};

// Fills `out` with n points; `envelope` gets one block per
// nearest::BlockSize points (its blocks follow the copy's order, so it
// must be built again should the points be put in time order afterwards).
PointCopy copyPoints(const double* x, const double* y, qsizetype n, double holeAbove, QVector<QCPGraphData>& out,
                     nearest::Envelope& envelope);

// The time of the first point of every whole block of `blockSize` points
// from block `keys.size()` on (the table of a series that grew at its end).
void extendBlockKeys(std::vector<double>& keys, const QCPGraphData* points, qsizetype n, qsizetype blockSize);

} // namespace plotvane

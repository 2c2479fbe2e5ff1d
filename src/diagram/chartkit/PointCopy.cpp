#include "diagram/chartkit/PointCopy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotvane {

PointCopy copyPoints(const double* __restrict x, const double* __restrict y, qsizetype n, double holeAbove, QVector<QCPGraphData>& out,
                     nearest::Envelope& envelope)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double largest = std::numeric_limits<double>::max();
    PointCopy r;
    out.clear();
    if (n <= 0) {
        envelope.clear();
        return r;
    }
    // Filled from a copy first: a value-initialised vector would call the
    // toolkit's out-of-line constructor once a point, and appending keeps
    // the vector's size in memory, a store and a load a point.
    out = QVector<QCPGraphData>(n, QCPGraphData(0, 0));
    QCPGraphData* __restrict d = out.data();
    const qsizetype blocks = (n + nearest::BlockSize - 1) / nearest::BlockSize;
    envelope.min.resize(size_t(blocks));
    envelope.max.resize(size_t(blocks));
    double xMin = x[0], xMax = x[0], yMin = inf, yMax = -inf, previous = x[0];
    bool ascending = true;
    for (qsizetype b = 0; b < blocks; ++b) {
        const qsizetype from = b * nearest::BlockSize, to = std::min(n, from + nearest::BlockSize);
        double lo = inf, hi = -inf;
        for (qsizetype i = from; i < to; ++i) {
            const double xi = x[i], yi = y[i];
            const bool valid = std::fabs(yi) <= largest && yi <= holeAbove;
            lo = valid ? std::min(lo, yi) : lo;
            hi = valid ? std::max(hi, yi) : hi;
            ascending &= xi >= previous;
            previous = xi;
            xMin = std::min(xMin, xi);
            xMax = std::max(xMax, xi);
            d[i].key = xi;
            d[i].value = valid ? yi : nan;
        }
        envelope.min[size_t(b)] = lo <= hi ? lo : nan;
        envelope.max[size_t(b)] = lo <= hi ? hi : nan;
        yMin = std::min(yMin, lo);
        yMax = std::max(yMax, hi);
    }
    r.xMin = xMin;
    r.xMax = xMax;
    r.yMin = yMin;
    r.yMax = yMax;
    r.ascending = ascending;
    return r;
}

void extendBlockKeys(std::vector<double>& keys, const QCPGraphData* points, qsizetype n, qsizetype blockSize)
{
    for (qsizetype p = qsizetype(keys.size()); (p + 1) * blockSize <= n; ++p)
        keys.push_back(points[p * blockSize].key);
}

} // namespace plotvane

#include "diagram/chartkit/PointCopy.h"

#include "platform/LargeBlock.h"

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plotvane {

namespace {

// Storage for n points that the copy writes once. Every way the vector
// itself has of growing writes each point first (a fill, or the toolkit's
// out-of-line constructor once a point): a fifth of adding a series. So the
// storage is made as the vector makes its own, from the array data its
// containers are built on, and handed to it with its size once written.
class PointStorage {
public:
    explicit PointStorage(qsizetype n) : n_(n), data_(QTypedArrayData<QCPGraphData>::allocate(n))
    {
        Q_CHECK_PTR(data_.data());
        // Before the first touch its pages are marked for huge pages: a
        // million points fault in eight pieces instead of four thousand.
        largeblock::adviseHugePages(data_.data(), size_t(n) * sizeof(QCPGraphData));
    }
    QCPGraphData* points() { return data_.data(); }
    // Every one of the n points has been written.
    QVector<QCPGraphData> take()
    {
        data_.size = n_;
        return QVector<QCPGraphData>(std::move(data_));
    }

private:
    qsizetype n_;
    QArrayDataPointer<QCPGraphData> data_;
};

} // namespace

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
    PointStorage storage(n);
    QCPGraphData* __restrict d = storage.points();
    const qsizetype blocks = (n + nearest::BlockSize - 1) / nearest::BlockSize;
    envelope.min.resize(size_t(blocks));
    envelope.max.resize(size_t(blocks));
    double xLo = x[0], xHi = x[0], yMin = inf, yMax = -inf;
    bool ascending = true;
    for (qsizetype b = 0; b < blocks; ++b) {
        const qsizetype from = b * nearest::BlockSize, to = std::min(n, from + nearest::BlockSize);
        double lo = inf, hi = -inf;
        // A minimum keeps what it had when a value equals it (also in the
        // two-point form below). Times are all finite (checked before), so
        // the order in which they are compared does not change the result.
        auto point = [&](qsizetype i) {
            const double xi = x[i], yi = y[i];
            const bool valid = std::fabs(yi) <= largest && yi <= holeAbove;
            lo = valid && yi < lo ? yi : lo;
            hi = valid && yi > hi ? yi : hi;
            ascending = ascending && xi >= x[i > 0 ? i - 1 : 0];
            xLo = xi < xLo ? xi : xLo;
            xHi = xi > xHi ? xi : xHi;
            d[i].key = xi;
            d[i].value = valid ? yi : nan;
        };
        qsizetype i = from;
        if (i == 0)
            point(i++); // the first point has no predecessor
#if defined(__SSE2__)
        // Two points at a time, with no chain from one step to the next but
        // the running minima: the copy runs at the speed of memory.
        {
            const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
            const __m128d largestV = _mm_set1_pd(largest), holeV = _mm_set1_pd(holeAbove);
            const __m128d infV = _mm_set1_pd(inf), minusInfV = _mm_set1_pd(-inf), nanV = _mm_set1_pd(nan);
            __m128d loV = infV, hiV = minusInfV, xLoV = _mm_set1_pd(xLo), xHiV = _mm_set1_pd(xHi);
            __m128d ascV = _mm_castsi128_pd(_mm_set1_epi64x(-1));
            for (; i + 2 <= to; i += 2) {
                const __m128d xv = _mm_loadu_pd(x + i), yv = _mm_loadu_pd(y + i);
                const __m128d before = _mm_loadu_pd(x + i - 1);
                const __m128d valid =
                    _mm_and_pd(_mm_cmple_pd(_mm_and_pd(yv, absMask), largestV), _mm_cmple_pd(yv, holeV));
                const __m128d validY = _mm_and_pd(valid, yv);
                loV = _mm_min_pd(_mm_or_pd(validY, _mm_andnot_pd(valid, infV)), loV);
                hiV = _mm_max_pd(_mm_or_pd(validY, _mm_andnot_pd(valid, minusInfV)), hiV);
                ascV = _mm_and_pd(ascV, _mm_cmpge_pd(xv, before));
                xLoV = _mm_min_pd(xv, xLoV);
                xHiV = _mm_max_pd(xv, xHiV);
                const __m128d value = _mm_or_pd(validY, _mm_andnot_pd(valid, nanV));
                _mm_storeu_pd(&d[i].key, _mm_unpacklo_pd(xv, value));
                _mm_storeu_pd(&d[i + 1].key, _mm_unpackhi_pd(xv, value));
            }
            double l2[2], h2[2], xl2[2], xh2[2];
            _mm_storeu_pd(l2, loV);
            _mm_storeu_pd(h2, hiV);
            _mm_storeu_pd(xl2, xLoV);
            _mm_storeu_pd(xh2, xHiV);
            for (int l = 0; l < 2; ++l) {
                lo = l2[l] < lo ? l2[l] : lo;
                hi = h2[l] > hi ? h2[l] : hi;
                xLo = xl2[l] < xLo ? xl2[l] : xLo;
                xHi = xh2[l] > xHi ? xh2[l] : xHi;
            }
            ascending = ascending && _mm_movemask_pd(ascV) == 3;
        }
#endif
        for (; i < to; ++i)
            point(i);
        envelope.min[size_t(b)] = lo <= hi ? lo : nan;
        envelope.max[size_t(b)] = lo <= hi ? hi : nan;
        yMin = std::min(yMin, lo);
        yMax = std::max(yMax, hi);
    }
    r.xMin = xLo;
    r.xMax = xHi;
    r.yMin = yMin;
    r.yMax = yMax;
    r.ascending = ascending;
    out = storage.take();
    return r;
}

void extendBlockKeys(std::vector<double>& keys, const QCPGraphData* points, qsizetype n, qsizetype blockSize)
{
    for (qsizetype p = qsizetype(keys.size()); (p + 1) * blockSize <= n; ++p)
        keys.push_back(points[p * blockSize].key);
}

} // namespace plotvane

#pragma once
// The search for the data point nearest to a pixel, over the time-ordered
// points of a group's series. It walks outwards from the pointer's time and
// stops once the horizontal distance alone is larger than the best found;
// blocks of points whose value envelope is farther away are skipped whole.
// Points are any type with `key` (time) and `value` (NaN for a gap).

#include "diagram/DiagramShared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace plotvane::nearest {

// Points per block of the value envelope.
inline constexpr int BlockSize = 64;

// Smallest and largest value per block of chart positions (NaN for a block
// of gaps only).
struct Envelope {
    std::vector<double> min, max;

    void clear()
    {
        min.clear();
        max.clear();
    }

    template <class Point>
    void build(const Point* v, std::ptrdiff_t n)
    {
        min.clear();
        max.clear();
        fill(v, 0, n);
    }

    // Points old..n-1 were added at the end: the last block that was not
    // full and the new blocks are worked out, the others stay.
    template <class Point>
    void extend(const Point* v, std::ptrdiff_t old, std::ptrdiff_t n)
    {
        fill(v, old / BlockSize, n);
    }

private:
    template <class Point>
    void fill(const Point* v, std::ptrdiff_t firstBlock, std::ptrdiff_t n)
    {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        const std::ptrdiff_t blocks = (n + BlockSize - 1) / BlockSize;
        min.resize(size_t(blocks), nan);
        max.resize(size_t(blocks), nan);
        for (std::ptrdiff_t b = firstBlock; b < blocks; ++b) {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            const std::ptrdiff_t end = std::min(n, (b + 1) * BlockSize);
            for (std::ptrdiff_t i = b * BlockSize; i < end; ++i) {
                const double vy = v[i].value;
                if (!std::isnan(vy)) {
                    lo = std::min(lo, vy);
                    hi = std::max(hi, vy);
                }
            }
            min[size_t(b)] = lo <= hi ? lo : nan;
            max[size_t(b)] = lo <= hi ? hi : nan;
        }
    }
};

// One series: its points in time order and their envelope.
template <class Point>
struct Series {
    const Point* points = nullptr;
    int count = 0;
    const Envelope* envelope = nullptr;
};

// The linear mapping of both axes, "pixel = x0 + xs * key" and
// "pixel = y0 + ys * value", and the time view; only points inside it count.
struct Mapping {
    double x0 = 0, xs = 0, y0 = 0, ys = 0;
    double viewLower = 0, viewUpper = 0;
};

struct Hit {
    int series = 0;  // 1-based; 0 when none
    int index = -1;  // chart position in that series
    double distance2 = 0; // squared pixels
    bool found() const { return index >= 0; }
};

// The nearest point of series[0..n-1] to (px, py); on equal distance the
// lower series wins.
template <class Point>
Hit search(const Mapping& m, const Series<Point>* series, int n, double px, double py)
{
    const double x0 = m.x0, xs = m.xs, y0 = m.y0, ys = m.ys;
    const double keyAt = (px - x0) / xs;
    double bestD2 = std::numeric_limits<double>::infinity();
    int bestSeries = 0, bestIndex = -1;
    // Squared pixel distance from py to the envelope [lo, hi] of a block.
    auto dyBlock = [&](double lo, double hi) {
        const double a = y0 + ys * lo, b = y0 + ys * hi;
        const double top = std::min(a, b), bottom = std::max(a, b);
        const double dy = py < top ? top - py : py > bottom ? py - bottom : 0.0;
        return dy * dy;
    };
    struct Span {
        const Point* pts = nullptr;
        int first = 0, last = 0, start = 0;
    };
    std::array<Span, MaxSeriesPerGroup> spans{};
    auto visit = [&](int s, const Point* pts, int i) {
        const double v = pts[i].value;
        if (std::isnan(v))
            return;
        const double dx = x0 + xs * pts[i].key - px, dy = y0 + ys * v - py;
        const double d2 = dx * dx + dy * dy;
        if (d2 < bestD2 || (d2 == bestD2 && s < bestSeries)) {
            bestD2 = d2;
            bestSeries = s;
            bestIndex = i;
        }
    };
    // Only points inside the time view count: the others are not drawn.
    // The points next to the pointer's time in every series give a first
    // bound, so that the outward search below stops early.
    for (int s = 1; s <= n; ++s) {
        const Series<Point>& data = series[s - 1];
        Span& sp = spans[size_t(s - 1)];
        if (data.count <= 0)
            continue;
        const int count = data.count;
        sp.pts = data.points;
        auto before = [](const Point& p, double k) { return p.key < k; };
        sp.first = int(std::lower_bound(sp.pts, sp.pts + count, m.viewLower, before) - sp.pts);
        sp.last = int(std::upper_bound(sp.pts, sp.pts + count, m.viewUpper,
                                       [](double k, const Point& p) { return k < p.key; })
                      - sp.pts);
        if (sp.first >= sp.last)
            continue;
        sp.start = int(std::lower_bound(sp.pts + sp.first, sp.pts + sp.last, keyAt, before) - sp.pts);
        if (sp.start < sp.last)
            visit(s, sp.pts, sp.start);
        if (sp.start - 1 >= sp.first)
            visit(s, sp.pts, sp.start - 1);
    }
    for (int s = 1; s <= n; ++s) {
        const Span& sp = spans[size_t(s - 1)];
        if (!sp.pts || sp.first >= sp.last)
            continue;
        const Envelope& env = *series[s - 1].envelope;
        const Point* pts = sp.pts;
        // Outwards to the right: the horizontal distance only grows.
        for (int i = sp.start; i < sp.last;) {
            const double dx = x0 + xs * pts[i].key - px;
            if (dx * dx > bestD2)
                break;
            if (i % BlockSize == 0 && i + BlockSize <= sp.last) {
                const double lo = env.min[size_t(i / BlockSize)];
                if (std::isnan(lo) || dx * dx + dyBlock(lo, env.max[size_t(i / BlockSize)]) > bestD2) {
                    i += BlockSize;
                    continue;
                }
            }
            visit(s, pts, i++);
        }
        // And to the left.
        for (int i = sp.start - 1; i >= sp.first;) {
            const double dx = x0 + xs * pts[i].key - px;
            if (dx * dx > bestD2)
                break;
            if ((i + 1) % BlockSize == 0 && i + 1 - BlockSize >= sp.first) {
                const double lo = env.min[size_t(i / BlockSize)];
                if (std::isnan(lo) || dx * dx + dyBlock(lo, env.max[size_t(i / BlockSize)]) > bestD2) {
                    i -= BlockSize;
                    continue;
                }
            }
            visit(s, pts, i--);
        }
    }
    Hit hit;
    if (bestIndex >= 0) {
        hit.series = bestSeries;
        hit.index = bestIndex;
        hit.distance2 = bestD2;
    }
    return hit;
}

} // namespace plotvane::nearest

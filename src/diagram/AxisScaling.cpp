#include "diagram/AxisScaling.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>

namespace plotvane {

double roundEven(double v)
{
    if (!std::isfinite(v))
        return v;
    return std::nearbyint(v); // default rounding mode: halves to even
}

double defaultMargin(double dataMin, double dataMax)
{
    const double m = std::fabs(dataMax - dataMin) * 0.05;
    return m == 0 || !std::isfinite(m) ? 1.0 : m;
}

int labelPrecision(double interval, double viewSpan)
{
    if (!(viewSpan > 0))
        return 0;
    for (int n = 0; n <= 6; ++n)
        if (rounding::roundHalfEven(interval, n) == interval)
            return n;
    return 7;
}

GridChoice autoRightGrid(double span, double leftSpan, double leftSpacing)
{
    GridChoice g;
    const double n = leftSpacing != 0 ? roundEven(leftSpan / leftSpacing) : 1;
    if (!(span > 0) || !(n > 0))
        return g;
    const double raw = rounding::roundHalfEven(span / n, 10);
    int e = 0;
    while (e <= 12 && !(raw * 1e6 / std::pow(10.0, e) < 1))
        ++e;
    const int k = e - 7; // power of ten of raw, held within -7..6
    const double p = std::pow(10.0, k);
    const double f = raw / p;
    g.spacing = (f <= 2 ? 1 : f <= 5 ? 2 : 5) * p;
    g.precision = -k;
    return g;
}

GridChoice autoGrid(double span, int targetTicks)
{
    GridChoice g;
    if (!(span > 0) || !std::isfinite(span) || targetTicks < 1)
        return g;
    const double raw = span / targetTicks;
    const int k = static_cast<int>(std::floor(std::log10(raw)));
    const double p = std::pow(10.0, k);
    const double f = raw / p;
    g.spacing = (f < 1.5 ? 1 : f < 3.5 ? 2 : f < 7.5 ? 5 : 10) * p;
    if (f >= 7.5)
        g.precision = std::max(0, -(k + 1));
    else
        g.precision = std::max(0, -k);
    return g;
}

ScrollState timeScroll(double u, double v, double r, double t)
{
    ScrollState s;
    r = std::clamp(r, std::min(u, v), std::max(u, v));
    t = std::clamp(t, std::min(u, v), std::max(u, v));
    s.step = (v - u) / ScrollUnits;
    if (s.step == 0)
        s.step = 1;
    const double e = u == v ? 0 : t - r;
    double max = roundEven(ScrollUnits - e / s.step);
    if (max > ScrollUnits || max < 0)
        max = ScrollUnits;
    double value = roundEven((r - u) / s.step);
    if (value < 0 || value > ScrollUnits)
        value = 1;
    double page = roundEven(e / s.step);
    if (page < 0 || page > ScrollUnits)
        page = 1;
    s.minimum = 0;
    s.maximum = static_cast<int>(max);
    s.value = static_cast<int>(value);
    s.page = std::max(1, static_cast<int>(page));
    s.smallChange = s.page < 5 ? 1 : static_cast<int>(roundEven(s.page / 5.0));
    return s;
}

ScrollState yScroll(double F, double G, double lower, double upper, double D, double E)
{
    ScrollState s;
    s.step = (G + upper - (F - lower)) / ScrollUnits;
    if (s.step != 0 && std::isfinite(s.step)) {
        s.minimum = 0;
        const double h = ScrollUnits - (E - D) / s.step;
        if (h >= 0 && h < 32767) {
            s.maximum = static_cast<int>(roundEven(h));
            s.value = static_cast<int>(std::clamp(roundEven((D - F + lower) / s.step), 0.0, double(s.maximum)));
            s.page = std::max(1, static_cast<int>(roundEven((E - D) / s.step)));
        }
        s.enabled = true;
    } else {
        s.minimum = 1;
        s.maximum = 0;
        s.value = 0;
        s.page = ScrollUnits;
        s.enabled = false;
    }
    s.smallChange = s.page < 5 ? 1 : static_cast<int>(roundEven(s.page / 5.0));
    return s;
}

} // namespace plotvane

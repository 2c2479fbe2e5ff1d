#pragma once
// Rounding to n decimals with halves going to the even digit, the one rule
// used for every shown, exported and stored number.

#include <algorithm>
#include <cmath>

namespace rounding {

inline double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // Treat values within a tiny relative distance of .5 as exact halves, so
    // 2.675 (stored as 2.67499999...) behaves as the person typed it.
    const double fl = std::floor(scaled);
    const double diff = scaled - fl;
    const double eps = 1e-9 * std::max(1.0, std::fabs(scaled));
    double r;
    if (std::fabs(diff - 0.5) <= eps)
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    else
        r = std::round(scaled);
    return r / scale;
}

} // namespace rounding

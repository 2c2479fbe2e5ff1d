#pragma once
// Rounding to n decimals with halves going to the even digit, the one rule
// used for every shown, exported and stored number.

#include <algorithm>
#include <cmath>
#include <limits>

namespace rounding {

inline double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    if (!std::isfinite(scaled))
        return value;
    // Treat values within a tiny distance of .5 as exact halves, so 2.675
    // (stored as 2.67499999...) behaves as the person typed it. The distance
    // allowed grows with the magnitude only by a few units in the last place:
    // a wider band would take e.g. 1234.567801 for a half and round it up.
    const double fl = std::floor(scaled);
    const double diff = scaled - fl;
    const double eps = std::max(1e-9, 8 * std::numeric_limits<double>::epsilon() * std::fabs(scaled));
    double r;
    if (std::fabs(diff - 0.5) <= eps)
        r = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1.0;
    else
        r = std::round(scaled);
    return r / scale;
}

} // namespace rounding

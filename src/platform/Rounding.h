#pragma once
// Rounding to n decimals with halves going to the even digit, the one rule
// used for every shown, exported and stored number.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace rounding {

inline double powerOfTen(int decimals)
{
    static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    return (decimals >= 0 && decimals <= 16) ? table[decimals] : std::pow(10.0, decimals);
}

// value * 10^decimals rounded to a whole number, halves to even, into
// `scaled`. False where there is nothing to round: the value is not finite,
// or from 2^52 on at this scale a double has no fraction digits left.
inline bool roundHalfEvenScaled(double value, int decimals, double& scaled)
{
    if (!std::isfinite(value))
        return false;
    const double s = value * powerOfTen(decimals);
    if (!std::isfinite(s) || std::fabs(s) >= 4503599627370496.0)
        return false;
    // Below 2^52 the whole part fits a 64-bit integer: floor without a
    // library call (this runs for every value of a data file).
    double fl = static_cast<double>(static_cast<long long>(s));
    if (fl > s)
        fl -= 1.0;
    // Treat values within a tiny distance of .5 as exact halves, so 2.675
    // (stored as 2.67499999...) behaves as the person typed it. The distance
    // allowed grows with the magnitude only by a few units in the last place:
    // a wider band would take e.g. 1234.567801 for a half and round it up.
    const double diff = s - fl;
    const double eps = std::max(1e-9, 8 * std::numeric_limits<double>::epsilon() * std::fabs(s));
    if (std::fabs(diff - 0.5) <= eps)
        scaled = (static_cast<long long>(fl) % 2 == 0) ? fl : fl + 1.0;
    else
        scaled = diff < 0.5 ? fl : fl + 1.0;
    return true;
}

inline double roundHalfEven(double value, int decimals)
{
    double scaled;
    if (!roundHalfEvenScaled(value, decimals, scaled))
        return value;
    return scaled / powerOfTen(decimals);
}

// roundHalfEven(in[i], decimals) into out[i] for n values (in == out is
// fine), with the same results to the bit; two values at a time where the
// machine allows, for the passes over every value of a data file.
void roundHalfEvenMany(const double* in, double* out, size_t n, int decimals);

namespace detail {
// The ways roundHalfEvenMany goes, each over the first values of a whole
// number of pairs or quads (the count done returned; 0 where the machine
// lacks the instructions). Open so that each can be checked on its own.
size_t roundHalfEvenPairs(const double* in, double* out, size_t n, int decimals);
size_t roundHalfEvenQuads(const double* in, double* out, size_t n, int decimals);
} // namespace detail

} // namespace rounding

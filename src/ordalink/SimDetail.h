#pragma once
// Small helpers the simulated instruments share across their command
// families: rounding, deterministic noise and the signal a channel shows.
// Internal to the demo bus.

#include "ordalink/SimBus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ordalink::sim::detail {

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr int kMaxBlock = 120;

inline bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

inline double roundTo(double v, int decimals)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double f = kScale[std::clamp(decimals, 0, 9)];
    return std::nearbyint(v * f) / f;
}

inline uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Deterministic noise in [-1, 1] for a channel and a record (or second).
inline double noise(uint64_t seed, int ch, int64_t n)
{
    const uint64_t h = mix(seed ^ mix(uint64_t(ch) << 40 ^ uint64_t(n)));
    return double(h >> 11) / double(1ull << 52) * 2.0 - 1.0;
}

inline double signalAt(const Channel& c, double daySeconds, double noiseUnit, int decimals)
{
    const Signal& s = c.signal;
    double v = s.base;
    if (s.swing != 0 && s.periodSeconds > 0)
        v += s.swing * std::sin(2 * std::numbers::pi * std::fmod(daySeconds, s.periodSeconds) /
                                    s.periodSeconds + s.phase);
    v += s.noise * noiseUnit;
    return roundTo(v, decimals);
}

inline bool isBaseCode(int code)
{
    switch (code) {
    case 208: case 225: case 226: case 227: case 228: case 229: case 231: case 233: case 234:
    case 236: case 237: case 238: case 239: case 248: case 254: case 260: case 261: case 262:
    case 265: case 266:
        return true;
    default:
        return false;
    }
}

} // namespace ordalink::sim::detail

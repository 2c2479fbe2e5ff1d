#pragma once
// One request to an instrument, with the shared in/out values every logger
// request uses: a buffer of doubles (large enough for every block code) and
// the 32-bit value.

#include "ordalink/Ordalink.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace logger {

struct Request {
    std::array<double, ordalink::kValueBufferSize> v{};
    int32_t lv = 0;

    int16_t send(int16_t address, int16_t code)
    {
        // A window without instrument has base address 0; nothing it asks
        // may reach the bus (another instrument could answer there).
        if (address <= 0)
            return ordalink::kNotFound;
        int16_t unused = 0;
        return ordalink::bus().OLTransmit(address, code, unused, v.data(), lv);
    }
    // Sends `code` with double 0 = `d0` and long = `l`.
    int16_t send(int16_t address, int16_t code, double d0, int32_t l)
    {
        v[0] = d0;
        lv = l;
        return send(address, code);
    }
};

// A double answer rounded to a 32-bit count; NaN and values beyond the
// range become `fallback`.
inline int32_t roundedCount(double v, int32_t fallback = -1)
{
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0)
        return fallback;
    return static_cast<int32_t>(std::llround(v));
}

} // namespace logger

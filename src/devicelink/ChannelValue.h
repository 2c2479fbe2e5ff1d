#pragma once
// The one request that reads an instrument channel's current value
// (command 0): the measurements panel and the PC recording both use it.

#include <cstdint>

namespace buslink {

struct ChannelValue {
    int16_t status = 0; // 0, or the bus status (-36: the value is still delivered)
    double value = 0;   // error-coded values stay as the instrument sent them
    int32_t decimals = 0;
};

// Command 0 at `address` (the channel's own address: base + channel - 1).
ChannelValue readChannelValue(int16_t address);

} // namespace buslink

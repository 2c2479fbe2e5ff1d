#include "devicelink/ChannelValue.h"

#include "ordalink/Ordalink.h"

namespace buslink {

ChannelValue readChannelValue(int16_t address)
{
    ChannelValue out;
    int16_t unused = 0;
    out.status = ordalink::bus().OLTransmit(address, 0, unused, &out.value, out.decimals);
    return out;
}

} // namespace buslink

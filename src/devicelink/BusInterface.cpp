#include "devicelink/BusHelpers.h"

#include "ordalink/Ordalink.h"
#include "shell/Settings.h"

// Opening the interface reads the port's settings, which belong to the
// GUI's settings code; the text helpers beside it do not, so the
// command-line tool's file commands use them without the GUI libraries.

namespace buslink {

int16_t OpenInterface(int16_t port)
{
    auto& bus = ordalink::bus();
    bus.SetAdditionalDelay(ZusatzVerzoegerungLesen(port));
    int16_t status = bus.OLOpenCom(port, 4800, 8);
    int16_t unused = 0;
    double value = 0;
    int32_t lv = 0;
    // The probe runs whatever the first opening said: some interfaces only
    // answer at the second line setting.
    if (bus.OLTransmit(1, 0, unused, &value, lv) == ordalink::kNoAnswerAtSetting) {
        bus.OLCloseCom();
        status = bus.OLOpenCom(port, 3840, 10);
    }
    return status;
}

} // namespace buslink

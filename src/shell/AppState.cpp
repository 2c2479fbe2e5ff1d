#include "shell/AppState.h"

#include <limits>

AppState& appState()
{
    static AppState s;
    return s;
}

ShellHooks& shellHooks()
{
    static ShellHooks h;
    return h;
}

void Registry::reset()
{
    DeviceWindows.assign(1, nullptr);
    DeviceSlot.assign(1, DeviceSlotRecord{0, -1, 0});
    DiagramWindows.assign(1, nullptr);
    DiagramSlotFree.assign(1, -1);
}

int16_t Registry::AllocDeviceSlot()
{
    for (size_t i = 1; i < DeviceSlot.size(); ++i) {
        if (DeviceSlot[i].Free != 0) {
            DeviceSlot[i] = DeviceSlotRecord{0, 0, 0};
            return static_cast<int16_t>(i);
        }
    }
    DeviceSlot.push_back(DeviceSlotRecord{0, 0, 0});
    DeviceWindows.push_back(nullptr);
    return static_cast<int16_t>(DeviceSlot.size() - 1);
}

bool Registry::claimDeviceSlot(int index)
{
    if (index < 1 || index > std::numeric_limits<int16_t>::max())
        return false;
    while (static_cast<int>(DeviceSlot.size()) <= index) {
        DeviceSlot.push_back(DeviceSlotRecord{0, -1, 0});
        DeviceWindows.push_back(nullptr);
    }
    if (DeviceSlot[static_cast<size_t>(index)].Free == 0)
        return false;
    DeviceSlot[static_cast<size_t>(index)] = DeviceSlotRecord{0, 0, 0};
    return true;
}

int16_t Registry::AllocDiagramSlot()
{
    for (size_t i = 1; i < DiagramSlotFree.size(); ++i) {
        if (DiagramSlotFree[i] != 0) {
            DiagramSlotFree[i] = 0;
            return static_cast<int16_t>(i);
        }
    }
    DiagramSlotFree.push_back(0);
    DiagramWindows.push_back(nullptr);
    return static_cast<int16_t>(DiagramSlotFree.size() - 1);
}

bool Registry::deviceInUse(int i) const
{
    return i >= 1 && i < static_cast<int>(DeviceSlot.size()) && DeviceSlot[i].Free == 0;
}

bool Registry::diagramInUse(int i) const
{
    return i >= 1 && i < static_cast<int>(DiagramSlotFree.size()) && DiagramSlotFree[i] == 0;
}

bool Registry::AnyChildWindowOpen() const
{
    for (size_t i = 1; i < DeviceSlot.size(); ++i)
        if (DeviceSlot[i].Free != -1)
            return true;
    for (size_t i = 1; i < DiagramSlotFree.size(); ++i)
        if (DiagramSlotFree[i] != -1)
            return true;
    return false;
}

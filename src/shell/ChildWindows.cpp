#include "shell/AppState.h"

// The registry's window lookups are the only part of the shell state that
// needs the GUI classes' type information; they live apart so that the
// command-line tool's file commands link without the GUI libraries.

IDeviceWindow* Registry::device(int i) const
{
    if (!deviceInUse(i) || i >= static_cast<int>(DeviceWindows.size()) || !DeviceWindows[i])
        return nullptr;
    return dynamic_cast<IDeviceWindow*>(DeviceWindows[i].data());
}

IDiagramWindow* Registry::diagram(int i) const
{
    if (!diagramInUse(i) || i >= static_cast<int>(DiagramWindows.size()) || !DiagramWindows[i])
        return nullptr;
    return dynamic_cast<IDiagramWindow*>(DiagramWindows[i].data());
}

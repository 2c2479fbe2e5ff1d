#pragma once
// What the control's parts share: the busy pointer, the chart held batched
// (no redraw) while several changes are made, and the groups in use.

#include "diagram/ChartKit.h"
#include "platform/UiServices.h"

namespace plotvane {

// Busy pointer for the length of a scope.
struct BusyPointer {
    BusyPointer() { ui::services().setBusyPointer(true); }
    ~BusyPointer() { ui::services().setBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Keeps the chart batched for the length of a scope and restores the flag.
struct Batch {
    ChartKit& kit;
    bool was;
    explicit Batch(ChartKit& k, bool on = true) : kit(k), was(k.isBatched()) { kit.setBatched(on); }
    ~Batch() { kit.setBatched(was); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

// Groups with at least one series (0..2).
inline int groupsInUse(const ChartKit& kit)
{
    return (kit.seriesCount(1) > 0 ? 1 : 0) + (kit.seriesCount(2) > 0 ? 1 : 0);
}

inline ChartAxis yAxisOf(int axis)
{
    return axis == 2 ? ChartAxis::Y2 : ChartAxis::Y;
}

} // namespace plotvane

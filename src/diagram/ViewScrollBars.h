#pragma once
// The three scroll bars of the views: time under the chart, left and right
// Y axes beside it. The Y bars run from the bottom (data minimum) upwards.
// Each keeps the data units per scroll unit and the page of its last state,
// so that a position can be turned back into a view.

#include "diagram/AxisScaling.h"
#include "diagram/PlotvaneExport.h"
#include "diagram/ZoomHistory.h"

#include <array>

class QScrollBar;
class QWidget;

namespace plotvane {

class PLOTVANE_EXPORT ViewScrollBars {
public:
    enum Bar { Time, Left, Right };

    // Creates the bars hidden, as children of `parent`.
    explicit ViewScrollBars(QWidget* parent);

    QScrollBar* operator[](Bar b) const { return bars_[b]; }
    // Shows a state; the change does not come back as user scrolling.
    void apply(Bar b, const ScrollState& s);
    // The view a bar position stands for, from `base` (the data minimum,
    // less the margin on a Y axis).
    Range rangeAt(Bar b, int value, double base) const;

private:
    std::array<QScrollBar*, 3> bars_{};
    std::array<double, 3> step_{1, 1, 1};
    std::array<int, 3> page_{1, 1, 1};
};

} // namespace plotvane

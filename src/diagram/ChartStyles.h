#pragma once
// The look of the curves and grid lines: the process' curve style table and
// grid line styles applied to the chart, the symbol switch, and the control's
// share of the display settings kept in the settings store.

#include "diagram/DisplaySettings.h"
#include "diagram/PlotvaneExport.h"

#include <array>

namespace plotvane {

class ChartKit;

class PLOTVANE_EXPORT ChartStyles {
public:
    explicit ChartStyles(ChartKit& kit) : kit_(kit) {}

    bool symbolsOn() const { return symbolsOn_; }
    // Symbols on: every series in use gets the table's shape; off: drawn
    // shapes are remembered and every slot gets none.
    void setSymbols(bool on);
    // The shapes again for the switch as it is.
    void applySymbolShapes();
    // The shape a new series in slot s of group g gets.
    int shapeForNew(int g, int s) const;

    // Curve style table and grid line styles of the process into this chart.
    void applyCurveTable();
    void applyGridLines();

    // The defaults of a first run: the chart's styles, with discs as symbols.
    DisplaySettings defaults() const;
    // Takes the symbol switch, the remembered shapes, the style table and
    // the grid settings of `st` and applies them.
    void load(const DisplaySettings& st);
    // Puts the same into `st`.
    void save(DisplaySettings& st) const;

private:
    ChartKit& kit_;
    bool symbolsOn_ = false;
    std::array<std::array<int, MaxSeriesPerGroup>, 2> savedShapes_{};
};

} // namespace plotvane

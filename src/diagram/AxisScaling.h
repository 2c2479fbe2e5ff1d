#pragma once
// Arithmetic of views, margins, scroll bars and Y grids. Plain functions so
// that the rules can be checked without a chart.

#include "diagram/PlotvaneExport.h"

namespace plotvane {

// The value a data range holds when its axis has no data, and the Y value
// marking a missing point.
inline constexpr double NoData = 1e308;
inline constexpr double HoleValue = 1e308;

// Nearest integer, halves to the even neighbour.
PLOTVANE_EXPORT double roundEven(double v);

// Y margin for a data range: 5 % of the span, 1 for a flat range.
PLOTVANE_EXPORT double defaultMargin(double dataMin, double dataMax);

// Smallest n in 0..6 with interval rounded to n decimals equal to the
// interval; 7 when none; 0 when the view span is not positive.
PLOTVANE_EXPORT int labelPrecision(double interval, double viewSpan);

struct GridChoice {
    double spacing = 0;
    int precision = 0;
};

// The automatic right grid: about as many intervals as the left axis shows,
// on a 1-2-5 ladder.
PLOTVANE_EXPORT GridChoice autoRightGrid(double rightSpan, double leftSpan, double leftSpacing);

// Automatic grid of an axis as the chart computes it: a 1-2-5 step giving
// about `targetTicks` intervals, with just enough decimals for the step.
PLOTVANE_EXPORT GridChoice autoGrid(double span, int targetTicks);

// Scroll-bar state in the bar's own units (0..30000 across data + margins).
struct ScrollState {
    double step = 1;  // data units per scroll unit
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int page = 1;
    int smallChange = 1;
    bool enabled = true;
};

inline constexpr int ScrollUnits = 30000;

// The time bar for data [u, v] and view [r, t].
PLOTVANE_EXPORT ScrollState timeScroll(double u, double v, double r, double t);

// A Y bar for view [lo, hi] over data [dataMin, dataMax] with margins. In
// this state minimum is the bottom end (0) and maximum the top end; value
// grows upwards. `enabled` false: the bar has nothing to scroll, the caller
// shows the full range.
PLOTVANE_EXPORT ScrollState yScroll(double dataMin, double dataMax, double lower, double upper,
                                    double lo, double hi);

} // namespace plotvane

#pragma once
// The checks of the ranges entered in the settings dialog. The time range is
// clamped into the data; each Y range gives the margins it needs beyond the
// data, or a refusal: 1503 for an empty range, 1504 for one that can't be
// shown (its entries go back to the current zoom level). The dialog is shown
// again, with what was entered, until the ranges pass.

#include "diagram/PlotvaneExport.h"
#include "diagram/ZoomHistory.h"

#include <QString>

class QWidget;

namespace plotvane {

struct SettingsHandOver;

// What the check needs to know of one Y axis.
struct AxisFacts {
    double dataMin = 0; // NoData when the axis has none
    double dataMax = 0;
    Range current;      // its range at the current zoom level
    QString unit;
    double lower = 0;   // its margins now
    double upper = 0;
};

struct RangeCheck {
    int refusal = 0;  // 0 when the ranges pass, else the text number
    QString message;  // what the user is told on a refusal
    double lower[2] = {0, 0};
    double upper[2] = {0, 0};
};

// Checks `h` (time and Y ranges, the right one only when `two`) and corrects
// its entries as described above.
PLOTVANE_EXPORT RangeCheck checkEnteredRanges(SettingsHandOver& h, bool two, double dataTmin, double dataTmax,
                                              const AxisFacts (&axes)[2]);

// Shows the settings dialog for `h` until its ranges pass the checks (true,
// with the margins they need in `passed`) or it is cancelled (false). A
// refusal is told in a box titled `caption` before the dialog comes back.
PLOTVANE_EXPORT bool askSettings(QWidget* owner, SettingsHandOver& h, bool two, double dataTmin, double dataTmax,
                                 const AxisFacts (&axes)[2], const QString& caption, RangeCheck& passed);

} // namespace plotvane

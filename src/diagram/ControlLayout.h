#pragma once
// Where the control's widgets go: the toolbar on top, the chart with the
// left and right scroll bars beside it and the time bar under it, the status
// bar at the bottom. Nothing is laid out while the control is 3500 twips
// wide or narrower; the chart keeps its height while the control is that
// low. Long legend texts are shortened to fit the chart's width.

#include "diagram/PlotvaneExport.h"

#include <QString>

class QFontMetrics;
class QScrollBar;
class QWidget;

namespace plotvane {

struct ControlWidgets {
    QWidget* toolbar = nullptr;
    QWidget* chart = nullptr;
    QScrollBar* time = nullptr;
    QScrollBar* left = nullptr;
    QScrollBar* right = nullptr;
    QWidget* status = nullptr;
    // The measuring read-out under the time bar, and the height it takes
    // (0 while it is hidden).
    QWidget* measure = nullptr;
    int measureHeight = 0;
};

// Pixels for a length in twips at the control's horizontal resolution.
PLOTVANE_EXPORT int twipsToPixels(const QWidget* control, double twips);

// Whether the control is wide enough to be laid out.
PLOTVANE_EXPORT bool layoutFits(const QWidget* control);

// Places the widgets of `control`; the right bar only with two groups, the
// status bar only with the cursor on. Returns whether the chart's width
// changed.
PLOTVANE_EXPORT bool layOut(QWidget* control, const ControlWidgets& w, bool toolbarShown, bool statusShown,
                            bool twoGroups);

// A legend text as shown in `room` pixels: shortened when it is wider.
PLOTVANE_EXPORT QString fittedLegend(const QString& full, double room, const QFontMetrics& fm);

} // namespace plotvane

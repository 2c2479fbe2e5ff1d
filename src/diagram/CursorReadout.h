#pragma once
// The cursor on the chart: the data point under the pointer, the two markers
// that follow it, and what the status panels read out for it. Also the rules
// behind them: which of the two groups' nearest points wins, and how a
// right-axis value lands on the left axis for the horizontal marker.

#include "diagram/ChartKit.h"
#include "diagram/PlotvaneExport.h"
#include "diagram/StatusPanels.h"

namespace plotvane {

struct PointHit {
    int group = 0;
    int series = 0;
    int point = 0;
    bool found() const { return group != 0; }
};

// The nearer of the two groups' answers; group 1 on equal distance.
PLOTVANE_EXPORT PointHit nearestOfGroups(const NearestPoint& left, const NearestPoint& right);

// A right-axis value at the height it is drawn, in left-axis units.
PLOTVANE_EXPORT double rightToLeftUnits(double value, double leftMin, double leftMax, double rightMin,
                                        double rightMax);

// The panels' texts for a point: its number, date and time (display time),
// value with unit, and the series' legend text.
PLOTVANE_EXPORT PanelTexts pointTexts(int point, double time, double value, const QString& unit,
                                      const QString& legend);

struct CursorReading {
    PointHit hit;
    double time = 0;
    double value = 0;
};

class PLOTVANE_EXPORT CursorMarkers {
public:
    explicit CursorMarkers(ChartKit& kit) : kit_(kit) {}

    // The nearest point of both groups to a chart pixel.
    PointHit hitAt(QPoint pixel) const;
    // The point under `pixel`. The markers move to it when `markers` is
    // true; when there is no point they are hidden.
    CursorReading track(QPoint pixel, bool markers);
    void hide();
    // Hides the vertical marker only.
    void hideTimeMarker();

private:
    ChartKit& kit_;
};

} // namespace plotvane

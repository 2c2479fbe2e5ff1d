#pragma once
// The views of the three axes: the zoom levels shown on the chart, the Y
// margins beyond the data, the scroll bars that pan the views, the right
// axis' grid and the time axis' labels.

#include "diagram/PlotvaneExport.h"
#include "diagram/ViewScrollBars.h"
#include "diagram/ZoomHistory.h"

#include <QRect>
#include <functional>

class QWidget;

namespace plotvane {

class ChartKit;

class PLOTVANE_EXPORT ZoomView {
public:
    // `owner` hosts the scroll bars and lends its font and width;
    // `rightAxisShown` hears whether the right axis can be zoomed after its
    // grid was updated.
    ZoomView(ChartKit& kit, QWidget* owner, std::function<void(bool)> rightAxisShown);

    ZoomHistory& history() { return zoom_; }
    const ZoomHistory& history() const { return zoom_; }
    const ViewScrollBars& bars() const { return bars_; }
    // Y margins of axis 1 (left) or 2 (right) beyond the data.
    double lower(int axis) const { return lower_[axis == 2 ? 1 : 0]; }
    double upper(int axis) const { return upper_[axis == 2 ? 1 : 0]; }
    void setMargins(const double (&lower)[2], const double (&upper)[2]);

    // The plot rectangle as last taken from the chart.
    QRect plotRect() const { return plotRect_; }
    QRect refreshPlotRect();

    // Level 0 becomes the data with default margins, and is shown.
    void zoomAll();
    // Shows level `level` on the time axis and Y axis `axis`; false for a
    // level above the current one.
    bool showLevel(int axis, int level);
    // The current level (and level 0) take the full time range.
    void zoomTimeAll();
    // A new level with the time range clamped into the data (written back)
    // and a Y range for `axis`; `widen` lets it reach beyond data and margins.
    bool zoomExplicit(int axis, double& Tmin, double& Tmax, double Ymin, double Ymax, bool widen);
    // One level back (level 0 stays).
    void back();
    bool updateRightGrid();
    bool updateTimeAxis();

private:
    bool setDisplayRange(int axis, double Tmin, double Tmax, double Ymin, double Ymax);
    void onTimeScroll(int value);
    void onLeftScroll(int value);
    void onRightScroll(int value);

    ChartKit& kit_;
    QWidget* owner_;
    std::function<void(bool)> rightAxisShown_;
    ZoomHistory zoom_;
    ViewScrollBars bars_;
    double lower_[2] = {0, 0};
    double upper_[2] = {0, 0};
    bool busy_ = false;
    QRect plotRect_;
};

} // namespace plotvane

#pragma once
// Zooming with the mouse: the band dragged over the plot area and the zoom
// level it makes when it is released with an area. The band acts on the
// time axis and on one Y axis (1 left, 2 right).

#include "diagram/PlotvaneExport.h"
#include "diagram/RubberBand.h"
#include "diagram/StatusPanels.h"

#include <optional>

namespace plotvane {

class ChartKit;
class ZoomHistory;

class PLOTVANE_EXPORT MouseZoom {
public:
    MouseZoom(ChartKit& kit, ZoomHistory& zoom) : kit_(kit), zoom_(zoom) {}

    // Whether a band may start at `pos`: inside the plot rectangle, with
    // data to zoom into.
    bool canStart(QPoint pos, const QRect& plot) const;
    void start(QPoint pos, int axis);
    bool active() const { return band_.active(); }
    // The band's corner follows the pointer; returns the corner in data
    // units of `axis`.
    QPointF drag(QPoint pos, const QRect& plot, int axis);
    // Ends the band. A release that spans an area makes a new zoom level
    // above the current one (the oldest dropped when the history is full)
    // and returns its number; the caller shows it.
    std::optional<int> finish(QPoint pos, const QRect& plot, int axis);
    const RubberBand& band() const { return band_; }

private:
    ChartKit& kit_;
    ZoomHistory& zoom_;
    RubberBand band_;
};

// The panels' texts while the band is dragged: its moving corner.
PLOTVANE_EXPORT PanelTexts bandCornerTexts(QPointF corner, const QString& unit);

} // namespace plotvane

#pragma once
// The zoom rectangle of a mouse zoom: where it started, where its moving
// corner is, and whether it is being drawn. Positions are chart pixels; the
// plot rectangle runs from left to left + width and top to top + height
// inclusive, the pixels of the axis ends.

#include "diagram/PlotvaneExport.h"

#include <QPoint>
#include <QPointF>
#include <QRect>

namespace plotvane {

class PLOTVANE_EXPORT RubberBand {
public:
    // The point moved into the plot rectangle (bounds included).
    static QPoint clampInto(QPoint p, const QRect& plot);
    static bool inside(QPoint p, const QRect& plot);

    void start(QPoint anchor, QPointF anchorData);
    // The corner follows the pointer, kept inside the plot rectangle.
    void moveTo(QPoint p, const QRect& plot) { corner_ = clampInto(p, plot); }
    void stop() { active_ = false; }

    bool active() const { return active_; }
    QPoint anchor() const { return anchor_; }
    QPoint corner() const { return corner_; }
    // (time, value) where the band started.
    QPointF anchorData() const { return anchorData_; }
    // A release makes a zoom only when the corner it gives, kept inside the
    // plot rectangle, differs from the anchor in both directions: a click, a
    // flat band or one flattened against an edge does not.
    bool spansArea(QPoint release, const QRect& plot) const
    {
        const QPoint corner = clampInto(release, plot);
        return corner.x() != anchor_.x() && corner.y() != anchor_.y();
    }
    QRect rect() const { return QRect(anchor_, corner_).normalized(); }

private:
    bool active_ = false;
    QPoint anchor_;
    QPoint corner_;
    QPointF anchorData_;
};

} // namespace plotvane

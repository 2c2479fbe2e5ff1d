#pragma once
// Draws the cursor markers and the zoom band above the chart. It is a child
// widget of its own, so a change repaints only the region it touches from the
// chart's finished buffers: a mouse move never replots the curves.

#include <QRect>
#include <QWidget>

class QCustomPlot;

namespace plotvane {

class ChartOverlay : public QWidget {
public:
    // Covers `plot` and follows its size.
    explicit ChartOverlay(QCustomPlot* plot);

    // Marker 0 is the vertical line at a time, 1 the horizontal one at a
    // left-axis value.
    void setMarker(int m, bool shown, double position);
    bool markerShown(int m) const { return markerOn_[m]; }
    double markerPosition(int m) const { return markerPos_[m]; }
    // The zoom band, in chart pixels.
    void setBand(const QRect& rect, bool shown);
    bool bandShown() const { return bandOn_; }
    QRect band() const { return band_; }

    // Pixel rectangle a marker covers now (empty when hidden or outside).
    QRect markerRect(int m) const;
    QRect bandArea() const { return bandOn_ ? band_.normalized().adjusted(-1, -1, 2, 2) : QRect(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QCustomPlot* plot_;
    bool markerOn_[2] = {false, false};
    double markerPos_[2] = {0, 0};
    bool bandOn_ = false;
    QRect band_;
};

} // namespace plotvane

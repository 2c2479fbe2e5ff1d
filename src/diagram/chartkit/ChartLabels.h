#pragma once
// The data labels drawn on the chart: a text box with a line to its point.
// A label belongs to its record, not to where it was placed: it follows the
// point's time and value, and is not drawn while the point is a gap, past
// the series' end or outside the view. Labels are drawn inside the plot area
// only: a text that would cross its right or top edge goes to the other side
// of its point. Indexes are 1-based.

#include <QMetaObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPItemLine;
class QCPItemText;
class QCPItemTracer;

namespace plotvane {

class ChartKit;

class ChartLabels {
public:
    // `points` answers where a label's point is now.
    ChartLabels(QCustomPlot* plot, const ChartKit& points);
    ~ChartLabels();
    ChartLabels(const ChartLabels&) = delete;
    ChartLabels& operator=(const ChartLabels&) = delete;

    int count() const { return int(labels_.size()); }
    // A label at an existing point; `valueAxis` is the axis of its group.
    void add(int group, int series, int point, const QString& text, QCPAxis* valueAxis);
    void remove(int index);
    QString text(int index) const;
    void setText(int index, const QString& text);
    int group(int index) const;
    int series(int index) const;
    int point(int index) const;
    // Its point's (time, value); NoData for a bad index.
    QPointF anchor(int index) const;
    bool visible(int index) const;
    // The text box as drawn now, in chart pixels (empty when not drawn).
    QRectF textRect(int index) const;
    // Moves the labels of a series to where their points are now.
    void placeOf(int group, int series);

private:
    struct Label {
        int group, series, point;
        QCPItemTracer* anchor;
        QCPItemText* text;
        QCPItemLine* line;
        bool onData = false; // its point holds a value
    };
    bool valid(int index) const { return index >= 1 && index <= count(); }
    void place(Label& l);
    // Shows the label only while its point is in view, its text on the side
    // of the point where it stays inside the plot area.
    void fit(const Label& l) const;
    QMetaObject::Connection beforeReplot_;

    QCustomPlot* plot_;
    const ChartKit& points_;
    std::vector<Label> labels_;
};

} // namespace plotvane

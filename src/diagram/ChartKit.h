#pragma once
// What the Diagram control asks of its chart component. The control talks
// to the chart only through this interface; the one implementation over
// QCustomPlot lives in chartkit/. Groups are 1 (left axis) and 2 (right
// axis), series slots 1..15, points 1..n.

#include "diagram/DiagramShared.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPainter;
class QWidget;

namespace plotvane {

enum class ChartAxis { X = 0, Y = 1, Y2 = 2 };

// The two cursor markers: "X" is a vertical line at a time, "Y" a
// horizontal line at a value in left-axis units.
enum class Marker { X = 0, Y = 1 };

// Nearest data point of one group to a pixel; series and point are 0 when
// the group has none. Points are record numbers (1-based, in the order the
// data was handed in), whatever the order of their time stamps.
struct NearestPoint {
    int series = 0;
    int point = 0;
    double distance = 0; // pixels
    bool found() const { return series >= 1 && point >= 1; }
};

struct GridLineStyle {
    int pattern = 2;
    quint32 color = 0;
    int width = 1;
};

class ChartKit {
public:
    virtual ~ChartKit() = default;

    virtual QWidget* widget() = 0;

    // --- groups and series ---
    virtual int seriesCount(int group) const = 0;
    virtual void setSeriesCount(int group, int count) = 0;
    virtual int pointCount(int group, int series) const = 0;
    // Copies n points into a series. Y values above `holeAbove` are gaps.
    virtual void setSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                               double holeAbove) = 0;
    // Adds n points at the end of a series (times not before its last one)
    // without copying the points it holds again. Y values above `holeAbove`
    // are gaps.
    virtual void appendSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                                  double holeAbove) = 0;
    // Smallest and largest value of a group's series between two times,
    // gaps left out; false when there is none. Costs what the window holds.
    virtual bool valueRange(int group, double tmin, double tmax, double& lo, double& hi) const = 0;
    // Copies a series out; gaps come back as the hole value.
    virtual void seriesData(int group, int series, QVector<double>& x, QVector<double>& y) const = 0;
    virtual double pointX(int group, int series, int point) const = 0;
    virtual double pointY(int group, int series, int point) const = 0;
    // Moves the points of one slot to another (the source slot is emptied).
    virtual void moveSeriesData(int fromGroup, int fromSeries, int toGroup, int toSeries) = 0;

    // --- legend entries per group ---
    virtual QStringList legendTexts(int group) const = 0;
    virtual void appendLegend(int group, const QString& text) = 0;
    virtual void removeLegend(int group, int index) = 0; // 1-based
    virtual void setLegendText(int group, int index, const QString& text) = 0;
    virtual void clearLegend(int group) = 0;
    virtual bool legendShown() const = 0;
    virtual void setLegendShown(bool on) = 0;

    // --- styles per slot ---
    virtual CurveStyle style(int group, int series) const = 0;
    virtual void setStyle(int group, int series, const CurveStyle& s) = 0;
    virtual int symbolShape(int group, int series) const = 0;
    virtual void setSymbolShape(int group, int series, int shape) = 0;
    virtual void setGridStyle(ChartAxis axis, int pattern, quint32 color, int width) = 0;
    virtual GridLineStyle gridStyle(ChartAxis axis) const = 0;

    // --- axes ---
    virtual void setAxisTitle(ChartAxis axis, const QString& title) = 0;
    virtual QString axisTitle(ChartAxis axis) const = 0;
    virtual void setAxisShown(ChartAxis axis, bool shown) = 0;
    virtual bool axisShown(ChartAxis axis) const = 0;
    // Over the points of the groups on the axis, gaps left out; NoData when
    // the axis has none.
    virtual double dataMin(ChartAxis axis) const = 0;
    virtual double dataMax(ChartAxis axis) const = 0;
    // A view follows the data until it is set; setting a bound of NoData
    // returns the axis to following the data.
    virtual double viewMin(ChartAxis axis) const = 0;
    virtual double viewMax(ChartAxis axis) const = 0;
    virtual void setView(ChartAxis axis, double min, double max) = 0;
    virtual void setViewMin(ChartAxis axis, double min) = 0;
    virtual void setViewMax(ChartAxis axis, double max) = 0;
    // Grid spacing and label precision of a value axis; spacing <= 0 or
    // precision < 0 means automatic.
    virtual void setGrid(ChartAxis axis, double spacing, int precision) = 0;
    // The spacing the axis uses now (its automatic choice included).
    virtual double gridSpacing(ChartAxis axis) const = 0;
    virtual int labelPrecision(ChartAxis axis) const = 0;
    // The time axis shows only these value labels.
    virtual void setValueLabels(const QVector<double>& positions, const QStringList& texts) = 0;
    virtual QVector<double> valueLabelPositions() const = 0;
    virtual QStringList valueLabelTexts() const = 0;

    virtual QString header() const = 0;
    virtual void setHeader(const QString& text) = 0;

    // --- drawing ---
    virtual bool isBatched() const = 0;
    // Switching batching off redraws.
    virtual void setBatched(bool on) = 0;
    // Redraw when not batched (coalesced with other requests).
    virtual void redraw() = 0;
    // Redraw at once, batched or not.
    virtual void redrawNow() = 0;
    // Plot area inside the axes, in chart pixels.
    virtual QRect plotRect() = 0;
    virtual QPointF pixelToData(int group, QPointF pixel) const = 0;
    virtual QPointF dataToPixel(int group, QPointF data) const = 0;
    // Draws the chart into `painter` filling `target` (device pixels).
    virtual bool drawInto(QPainter* painter, const QRect& target) = 0;
    virtual void copyToClipboard() = 0;

    // --- interaction ---
    // Nearest visible point of a group to a pixel, in both directions.
    virtual NearestPoint nearestPoint(int group, QPoint pixel) const = 0;
    // Markers and the zoom band are drawn on an overlay above the chart:
    // changing them repaints that overlay only, never the curves.
    virtual void setMarker(Marker m, bool shown, double position) = 0;
    virtual bool markerShown(Marker m) const = 0;
    virtual double markerPosition(Marker m) const = 0;
    // The zoom band: a rectangle in chart pixels, shown or hidden.
    virtual void setBand(const QRect& rect, bool shown) = 0;
    virtual bool bandShown() const = 0;
    virtual QRect bandRect() const = 0;

    // --- data labels: 1-based list ---
    virtual int labelCount() const = 0;
    virtual void addLabel(int group, int series, int point, const QString& text) = 0;
    virtual void removeLabel(int index) = 0;
    virtual void removeAllLabels() = 0;
    virtual QString labelText(int index) const = 0;
    virtual void setLabelText(int index, const QString& text) = 0;
    virtual int labelGroup(int index) const = 0;
    virtual int labelSeries(int index) const = 0;
    virtual int labelPoint(int index) const = 0;
    // Where label `index` is drawn: its point's (time, value), and whether it
    // is drawn at all (not on a gap, not past the series' end).
    virtual QPointF labelAnchor(int index) const = 0;
    virtual bool labelVisible(int index) const = 0;
    // The label's text box as drawn, in chart pixels; empty while not drawn.
    virtual QRectF labelTextRect(int index) const = 0;
};

// The chart component in use.
std::unique_ptr<ChartKit> createChartKit(QWidget* parent);

} // namespace plotvane

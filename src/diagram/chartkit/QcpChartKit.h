#pragma once
// The chart component of the Diagram control, over QCustomPlot. This folder
// is the only place that includes qcustomplot.h; another chart component
// would replace it and nothing else. Its parts: the plot widget and how its
// picture reaches the screen (PlotWidget), the overlay with the markers and
// the zoom band (ChartOverlay), the nearest-point search
// (NearestPointSearch.h) and the data labels (ChartLabels).

#include "diagram/ChartKit.h"
#include "diagram/SeriesSummary.h"
#include "diagram/chartkit/ChartLabels.h"
#include "diagram/chartkit/NearestPointSearch.h"
#include "diagram/chartkit/RightAxisTitle.h"

#include <QSharedPointer>
#include <memory>
#include <utility>
#include <vector>

class QCPGraph;
class QCPAxis;
class QCPAxisTickerText;
class QCPAxisTickerFixed;
class QCPTextElement;

namespace plotvane {

class PlotWidget;
class ChartOverlay;

class QcpChartKit final : public ChartKit {
public:
    explicit QcpChartKit(QWidget* parent);
    ~QcpChartKit() override;

    QWidget* widget() override;

    int seriesCount(int group) const override;
    void setSeriesCount(int group, int count) override;
    int pointCount(int group, int series) const override;
    void appendSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                          double holeAbove) override;
    bool valueRange(int group, double tmin, double tmax, double& lo, double& hi) const override;
    void setSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                       double holeAbove) override;
    void seriesData(int group, int series, QVector<double>& x, QVector<double>& y) const override;
    double pointX(int group, int series, int point) const override;
    double pointY(int group, int series, int point) const override;
    void moveSeriesData(int fromGroup, int fromSeries, int toGroup, int toSeries) override;

    QStringList legendTexts(int group) const override;
    void appendLegend(int group, const QString& text) override;
    void removeLegend(int group, int index) override;
    void setLegendText(int group, int index, const QString& text) override;
    void clearLegend(int group) override;
    bool legendShown() const override;
    void setLegendShown(bool on) override;

    CurveStyle style(int group, int series) const override;
    void setStyle(int group, int series, const CurveStyle& s) override;
    int symbolShape(int group, int series) const override;
    void setSymbolShape(int group, int series, int shape) override;
    void setGridStyle(ChartAxis axis, int pattern, quint32 color, int width) override;
    GridLineStyle gridStyle(ChartAxis axis) const override;

    void setAxisTitle(ChartAxis axis, const QString& title) override;
    QString axisTitle(ChartAxis axis) const override;
    void setAxisShown(ChartAxis axis, bool shown) override;
    bool axisShown(ChartAxis axis) const override;
    double dataMin(ChartAxis axis) const override;
    double dataMax(ChartAxis axis) const override;
    double viewMin(ChartAxis axis) const override;
    double viewMax(ChartAxis axis) const override;
    void setView(ChartAxis axis, double min, double max) override;
    void setViewMin(ChartAxis axis, double min) override;
    void setViewMax(ChartAxis axis, double max) override;
    void setGrid(ChartAxis axis, double spacing, int precision) override;
    double gridSpacing(ChartAxis axis) const override;
    int labelPrecision(ChartAxis axis) const override;
    void setValueLabels(const QVector<double>& positions, const QStringList& texts) override;
    QVector<double> valueLabelPositions() const override;
    QStringList valueLabelTexts() const override;

    QString header() const override;
    void setHeader(const QString& text) override;

    bool isBatched() const override;
    void setBatched(bool on) override;
    void redraw() override;
    void redrawNow() override;
    QRect plotRect() override;
    QPointF pixelToData(int group, QPointF pixel) const override;
    QPointF dataToPixel(int group, QPointF data) const override;
    bool drawInto(QPainter* painter, const QRect& target) override;
    void copyToClipboard() override;

    NearestPoint nearestPoint(int group, QPoint pixel) const override;
    void setMarker(Marker m, bool shown, double position) override;
    bool markerShown(Marker m) const override;
    double markerPosition(Marker m) const override;
    void setBand(const QRect& rect, bool shown) override;
    bool bandShown() const override;
    QRect bandRect() const override;

    int labelCount() const override;
    void addLabel(int group, int series, int point, const QString& text) override;
    void removeLabel(int index) override;
    void removeAllLabels() override;
    QString labelText(int index) const override;
    void setLabelText(int index, const QString& text) override;
    int labelGroup(int index) const override;
    int labelSeries(int index) const override;
    int labelPoint(int index) const override;
    QPointF labelAnchor(int index) const override;
    bool labelVisible(int index) const override;
    QRectF labelTextRect(int index) const override;

private:
    // Smallest and largest data value of the series on an axis (NoData when none).
    std::pair<double, double> dataRange(ChartAxis a) const;
    struct Slot {
        QCPGraph* graph = nullptr;
        double xMin, xMax, yMin, yMax; // gaps left out; NoData when empty
        CurveStyle style;
        // The chart keeps its points in time order. When the time stamps of
        // a series go backwards somewhere, these map between chart position
        // and record (both 0-based); empty when both orders are the same.
        std::vector<int> toRecord;
        std::vector<int> toChart;
        // Value envelope of the points, for the nearest-point search.
        nearest::Envelope envelope;
        // Min/max blocks of the points in chart order, for drawing, and the
        // time of the first point of each of its smallest blocks.
        SeriesSummary summary;
        std::vector<double> blockKeys;
        int chartIndex(int record) const { return toChart.empty() ? record : toChart[size_t(record)]; }
        int recordIndex(int chart) const { return toRecord.empty() ? chart : toRecord[size_t(chart)]; }
    };
    struct View {
        bool set = false;
        double min = 0;
        double max = 0;
    };
    static bool validGroup(int g) { return g == 1 || g == 2; }
    bool validSlot(int g, int s) const { return validGroup(g) && s >= 1 && s <= MaxSeriesPerGroup; }
    Slot& slot(int g, int s) { return slots_[g - 1][s - 1]; }
    const Slot& slot(int g, int s) const { return slots_[g - 1][s - 1]; }
    QCPAxis* axis(ChartAxis a) const;
    QCPAxis* valueAxis(int group) const;
    void applyStyle(int g, int s);
    void applyView(ChartAxis a);
    void applyGrid(ChartAxis a);
    void rebuildLegend();
    void fitLegend(int width);
    void clearSlot(int g, int s);

    PlotWidget* plot_ = nullptr;
    Slot slots_[2][MaxSeriesPerGroup];
    int count_[2] = {0, 0};
    QStringList legend_[2];
    bool legendShown_ = false;
    int legendWidest_ = 0; // the widest legend entry, measured when the legend is built
    bool batched_ = false;
    bool pending_ = false;
    View views_[3];
    double gridRequest_[3] = {0, 0, 0};
    int precisionRequest_[3] = {-1, -1, -1};
    double gridUsed_[3] = {0, 0, 0};
    int precisionUsed_[3] = {0, 0, 0};
    QSharedPointer<QCPAxisTickerText> timeTicker_;
    QSharedPointer<QCPAxisTickerFixed> yTicker_[2];
    QCPTextElement* title_ = nullptr;
    QString header_;
    ChartLabels labels_;
    GridLineStyle gridStyles_[3];
    ChartOverlay* overlay_ = nullptr;
    std::unique_ptr<RightAxisTitle> y2Title_;
};

} // namespace plotvane

#include "diagram/chartkit/QcpChartKit.h"

#include "diagram/AxisScaling.h"

#include <QApplication>
#include <QClipboard>
#include <QPicture>
#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace plotvane {

// QCustomPlot with its layout pass reachable, so that the plot rectangle is
// known before the next replot.
class PlotWidget : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;
    void layoutNow() { updateLayout(); }
};

namespace {

QColor colorOf(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

QPen penFor(int pattern, quint32 color, int width)
{
    QPen pen(colorOf(color));
    pen.setWidth(std::max(1, width));
    switch (pattern) {
    case 1: pen.setStyle(Qt::NoPen); break;
    case 3: pen.setDashPattern({8, 4}); break;
    case 4: pen.setStyle(Qt::DotLine); break;
    case 5: pen.setDashPattern({3, 3}); break;
    case 6: pen.setDashPattern({3, 3, 9, 3, 3, 6}); break;
    case 7: pen.setStyle(Qt::DashDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

QCPScatterStyle scatterFor(int shape, quint32 color, int size)
{
    const QColor c = colorOf(color);
    const QPen pen(c);
    const QBrush fill(c);
    const double sz = std::max(1, size);
    auto custom = [&](bool vertical) {
        QPainterPath p;
        if (vertical) {
            p.moveTo(0, -0.5);
            p.lineTo(0, 0.5);
        } else {
            p.moveTo(-0.5, 0);
            p.lineTo(0.5, 0);
        }
        return QCPScatterStyle(p, pen, Qt::NoBrush, sz);
    };
    switch (shape) {
    case 2: return QCPScatterStyle(QCPScatterStyle::ssDisc, pen, fill, std::max(2.0, sz * 0.6));
    case 3: return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, fill, sz);
    case 4: return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, fill, sz);
    case 5: return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, fill, sz);
    case 6: return QCPScatterStyle(QCPScatterStyle::ssStar, pen, Qt::NoBrush, sz);
    case 7: return custom(true);
    case 8: return custom(false);
    case 9: return QCPScatterStyle(QCPScatterStyle::ssPlus, pen, Qt::NoBrush, sz);
    case 10: return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, Qt::NoBrush, sz);
    case 11: return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, Qt::NoBrush, sz);
    case 12: return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, fill, sz);
    case 13: return QCPScatterStyle(QCPScatterStyle::ssCross, pen, Qt::NoBrush, sz);
    case 14: return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, Qt::NoBrush, sz);
    case 15: return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, Qt::NoBrush, sz);
    case 16: return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, Qt::NoBrush, sz);
    default: return QCPScatterStyle(QCPScatterStyle::ssNone);
    }
}

bool drawable(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e250;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points per block of the nearest-point search's value envelope.
constexpr int BlockSize = 64;

} // namespace

// Draws the cursor markers and the zoom band above the chart. It is a child
// widget of its own, so a change repaints only the region it touches from the
// chart's finished buffers: a mouse move never replots the curves.
class ChartOverlay : public QWidget {
public:
    explicit ChartOverlay(QCustomPlot* plot) : QWidget(plot), plot_(plot)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(plot->rect());
        plot->installEventFilter(this);
        show();
    }

    bool markerOn[2] = {false, false};
    double markerPos[2] = {0, 0};
    bool bandOn = false;
    QRect band;

    // Pixel rectangle a marker covers now (empty when hidden or outside).
    QRect markerRect(int m) const
    {
        if (!markerOn[m])
            return {};
        const QRect area = plot_->axisRect()->rect();
        if (m == 0) {
            const double x = plot_->xAxis->coordToPixel(markerPos[0]);
            if (!std::isfinite(x) || x < area.left() || x > area.right())
                return {};
            return QRect(int(std::lround(x)) - 1, area.top(), 3, area.height());
        }
        const double y = plot_->yAxis->coordToPixel(markerPos[1]);
        if (!std::isfinite(y) || y < area.top() || y > area.bottom())
            return {};
        return QRect(area.left(), int(std::lround(y)) - 1, area.width(), 3);
    }
    QRect bandArea() const { return bandOn ? band.normalized().adjusted(-1, -1, 2, 2) : QRect(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == plot_ && event->type() == QEvent::Resize)
            setGeometry(plot_->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPen pen(QColor(0, 0, 0), 1, Qt::DashLine);
        p.setPen(pen);
        for (int m = 0; m < 2; ++m) {
            const QRect r = markerRect(m);
            if (r.isEmpty())
                continue;
            if (m == 0)
                p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
            else
                p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
        }
        if (bandOn) {
            // Inverted: drawn over white it is a grey area with a black
            // frame, over a curve it shows the curve in its complement.
            const QRect r = band.normalized();
            p.setCompositionMode(QPainter::CompositionMode_Difference);
            p.fillRect(r, QColor(70, 70, 70));
            p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
    }

private:
    QCustomPlot* plot_;
};

QcpChartKit::QcpChartKit(QWidget* parent)
{
    plot_ = new PlotWidget(parent);
    plot_->setInteractions({});
    plot_->setAutoAddPlottableToLegend(false);

    // The legend sits under the plot area, outside the axis rectangle.
    plot_->axisRect()->insetLayout()->take(plot_->legend);
    plot_->legend->setVisible(false);
    plot_->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot_->legend->setWrap(3);
    plot_->legend->setBorderPen(QPen(Qt::gray));

    timeTicker_.reset(new QCPAxisTickerText);
    timeTicker_->setSubTickCount(0);
    plot_->xAxis->setTicker(timeTicker_);
    for (int i = 0; i < 2; ++i) {
        yTicker_[i].reset(new QCPAxisTickerFixed);
        yTicker_[i]->setTickStep(1);
        yTicker_[i]->setScaleStrategy(QCPAxisTickerFixed::ssNone);
        QCPAxis* a = i == 0 ? plot_->yAxis : plot_->yAxis2;
        a->setTicker(yTicker_[i]);
        a->setNumberFormat("f");
        a->setNumberPrecision(0);
        a->setSubTicks(false);
    }
    plot_->xAxis->setSubTicks(false);
    plot_->yAxis2->setVisible(false);

    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= MaxSeriesPerGroup; ++s) {
            Slot& sl = slot(g, s);
            sl.graph = plot_->addGraph(plot_->xAxis, valueAxis(g));
            sl.graph->setVisible(false);
            sl.style = defaultCurveStyle(g, s);
            sl.style.symbolShape = 1;
            clearSlot(g, s);
            applyStyle(g, s);
        }
    }
    for (int a = 0; a < 3; ++a)
        applyGrid(ChartAxis(a));
    overlay_ = new ChartOverlay(plot_);
}

QcpChartKit::~QcpChartKit() = default; // the plot widget belongs to its parent

QWidget* QcpChartKit::widget() { return plot_; }

QCPAxis* QcpChartKit::axis(ChartAxis a) const
{
    switch (a) {
    case ChartAxis::X: return plot_->xAxis;
    case ChartAxis::Y2: return plot_->yAxis2;
    default: return plot_->yAxis;
    }
}

QCPAxis* QcpChartKit::valueAxis(int group) const
{
    return group == 2 ? plot_->yAxis2 : plot_->yAxis;
}

void QcpChartKit::clearSlot(int g, int s)
{
    Slot& sl = slot(g, s);
    sl.graph->data()->clear();
    sl.xMin = sl.xMax = sl.yMin = sl.yMax = NoData;
    sl.toRecord.clear();
    sl.toChart.clear();
    sl.blockMin.clear();
    sl.blockMax.clear();
    placeLabelsOf(g, s);
}

// --- groups and series ---

int QcpChartKit::seriesCount(int group) const
{
    return validGroup(group) ? count_[group - 1] : 0;
}

void QcpChartKit::setSeriesCount(int group, int count)
{
    if (!validGroup(group))
        return;
    count = std::clamp(count, 0, MaxSeriesPerGroup);
    for (int s = count + 1; s <= count_[group - 1]; ++s)
        clearSlot(group, s);
    count_[group - 1] = count;
    for (int s = 1; s <= MaxSeriesPerGroup; ++s)
        slot(group, s).graph->setVisible(s <= count);
    rebuildLegend();
    applyView(ChartAxis::X);
    applyView(group == 2 ? ChartAxis::Y2 : ChartAxis::Y);
    redraw();
}

int QcpChartKit::pointCount(int group, int series) const
{
    return validSlot(group, series) ? slot(group, series).graph->data()->size() : 0;
}

void QcpChartKit::setSeriesData(int group, int series, const double* x, const double* y, qsizetype n,
                                double holeAbove)
{
    if (!validSlot(group, series))
        return;
    Slot& sl = slot(group, series);
    if (n <= 0 || !x || !y) {
        clearSlot(group, series);
    } else {
        QVector<QCPGraphData> v(n);
        QCPGraphData* d = v.data();
        double xmin = x[0], xmax = x[0];
        double ymin = std::numeric_limits<double>::infinity(), ymax = -ymin;
        bool sorted = true;
        double prev = x[0];
        for (qsizetype i = 0; i < n; ++i) {
            const double xi = x[i];
            double yi = y[i];
            if (std::isfinite(yi) && yi <= holeAbove) {
                ymin = std::min(ymin, yi);
                ymax = std::max(ymax, yi);
            } else {
                yi = kNaN; // drawn as a gap
            }
            sorted &= xi >= prev;
            prev = xi;
            xmin = std::min(xmin, xi);
            xmax = std::max(xmax, xi);
            d[i].key = xi;
            d[i].value = yi;
        }
        sl.toRecord.clear();
        sl.toChart.clear();
        if (!sorted) {
            // A logger whose clock was set back: the chart draws in time
            // order, but a point keeps its record number, so the order is
            // remembered (equal times stay in record order).
            std::vector<int> order(static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i)
                order[size_t(i)] = int(i);
            std::stable_sort(order.begin(), order.end(), [d](int a, int b) { return d[a].key < d[b].key; });
            QVector<QCPGraphData> ordered(n);
            sl.toChart.assign(size_t(n), 0);
            for (qsizetype i = 0; i < n; ++i) {
                ordered[i] = d[order[size_t(i)]];
                sl.toChart[size_t(order[size_t(i)])] = int(i);
            }
            sl.toRecord = std::move(order);
            v.swap(ordered);
        }
        // Value envelope per block, for the nearest-point search.
        const qsizetype blocks = (n + BlockSize - 1) / BlockSize;
        sl.blockMin.assign(size_t(blocks), kNaN);
        sl.blockMax.assign(size_t(blocks), kNaN);
        for (qsizetype b = 0; b < blocks; ++b) {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            const qsizetype end = std::min(n, (b + 1) * BlockSize);
            for (qsizetype i = b * BlockSize; i < end; ++i) {
                const double vy = v[i].value;
                if (!std::isnan(vy)) {
                    lo = std::min(lo, vy);
                    hi = std::max(hi, vy);
                }
            }
            if (lo <= hi) {
                sl.blockMin[size_t(b)] = lo;
                sl.blockMax[size_t(b)] = hi;
            }
        }
        sl.graph->data()->set(v, true);
        sl.xMin = xmin;
        sl.xMax = xmax;
        sl.yMin = ymin <= ymax ? ymin : NoData;
        sl.yMax = ymin <= ymax ? ymax : NoData;
        placeLabelsOf(group, series);
    }
    applyView(ChartAxis::X);
    applyView(group == 2 ? ChartAxis::Y2 : ChartAxis::Y);
    redraw();
}

void QcpChartKit::seriesData(int group, int series, QVector<double>& x, QVector<double>& y) const
{
    x.clear();
    y.clear();
    if (!validSlot(group, series))
        return;
    const Slot& sl = slot(group, series);
    const auto& data = *sl.graph->data();
    const int n = data.size();
    x.resize(n);
    y.resize(n);
    for (int i = 0; i < n; ++i) {
        const QCPGraphData& p = *(data.constBegin() + sl.chartIndex(i));
        x[i] = p.key;
        y[i] = std::isnan(p.value) ? HoleValue : p.value;
    }
}

double QcpChartKit::pointX(int group, int series, int point) const
{
    if (!validSlot(group, series) || point < 1 || point > pointCount(group, series))
        return NoData;
    const Slot& sl = slot(group, series);
    return sl.graph->data()->at(sl.chartIndex(point - 1))->key;
}

double QcpChartKit::pointY(int group, int series, int point) const
{
    if (!validSlot(group, series) || point < 1 || point > pointCount(group, series))
        return NoData;
    const Slot& sl = slot(group, series);
    const double v = sl.graph->data()->at(sl.chartIndex(point - 1))->value;
    return std::isnan(v) ? HoleValue : v;
}

void QcpChartKit::moveSeriesData(int fromGroup, int fromSeries, int toGroup, int toSeries)
{
    if (!validSlot(fromGroup, fromSeries) || !validSlot(toGroup, toSeries))
        return;
    if (fromGroup == toGroup && fromSeries == toSeries)
        return;
    Slot& from = slot(fromGroup, fromSeries);
    Slot& to = slot(toGroup, toSeries);
    to.graph->setData(from.graph->data()); // shares the points, no copy
    to.xMin = from.xMin;
    to.xMax = from.xMax;
    to.yMin = from.yMin;
    to.yMax = from.yMax;
    to.toRecord = std::move(from.toRecord);
    to.toChart = std::move(from.toChart);
    to.blockMin = std::move(from.blockMin);
    to.blockMax = std::move(from.blockMax);
    from.graph->setData(QSharedPointer<QCPGraphDataContainer>(new QCPGraphDataContainer));
    clearSlot(fromGroup, fromSeries);
    placeLabelsOf(toGroup, toSeries);
    applyView(ChartAxis::X);
    applyView(ChartAxis::Y);
    applyView(ChartAxis::Y2);
    redraw();
}

// --- legend ---

QStringList QcpChartKit::legendTexts(int group) const
{
    return validGroup(group) ? legend_[group - 1] : QStringList();
}

void QcpChartKit::appendLegend(int group, const QString& text)
{
    if (!validGroup(group))
        return;
    legend_[group - 1] << text;
    rebuildLegend();
}

void QcpChartKit::removeLegend(int group, int index)
{
    if (!validGroup(group) || index < 1 || index > legend_[group - 1].size())
        return;
    legend_[group - 1].removeAt(index - 1);
    rebuildLegend();
}

void QcpChartKit::setLegendText(int group, int index, const QString& text)
{
    if (!validGroup(group) || index < 1 || index > legend_[group - 1].size())
        return;
    legend_[group - 1][index - 1] = text;
    rebuildLegend();
}

void QcpChartKit::clearLegend(int group)
{
    if (!validGroup(group))
        return;
    legend_[group - 1].clear();
    rebuildLegend();
}

void QcpChartKit::rebuildLegend()
{
    plot_->legend->clearItems();
    for (int g = 1; g <= 2; ++g) {
        const int n = std::min<int>(count_[g - 1], legend_[g - 1].size());
        for (int s = 1; s <= MaxSeriesPerGroup; ++s)
            slot(g, s).graph->setName(s <= legend_[g - 1].size() ? legend_[g - 1][s - 1] : QString());
        for (int s = 1; s <= n; ++s)
            plot_->legend->addItem(new QCPPlottableLegendItem(plot_->legend, slot(g, s).graph));
    }
    fitLegend(plot_->width());
    redraw();
}

bool QcpChartKit::legendShown() const { return legendShown_; }

void QcpChartKit::setLegendShown(bool on)
{
    if (on == legendShown_)
        return;
    legendShown_ = on;
    QCPLayoutGrid* layout = plot_->plotLayout();
    if (on) {
        const int row = layout->rowCount();
        layout->addElement(row, 0, plot_->legend);
        layout->setRowStretchFactor(row, 0.001);
        plot_->legend->setVisible(true);
    } else {
        layout->take(plot_->legend);
        layout->simplify();
        plot_->legend->setVisible(false);
    }
    redraw();
}

// --- styles ---

CurveStyle QcpChartKit::style(int group, int series) const
{
    return validSlot(group, series) ? slot(group, series).style : CurveStyle{};
}

void QcpChartKit::setStyle(int group, int series, const CurveStyle& s)
{
    if (!validSlot(group, series))
        return;
    slot(group, series).style = s;
    applyStyle(group, series);
    redraw();
}

int QcpChartKit::symbolShape(int group, int series) const
{
    return validSlot(group, series) ? slot(group, series).style.symbolShape : 1;
}

void QcpChartKit::setSymbolShape(int group, int series, int shape)
{
    if (!validSlot(group, series))
        return;
    slot(group, series).style.symbolShape = std::clamp(shape, 1, 16);
    applyStyle(group, series);
    redraw();
}

void QcpChartKit::applyStyle(int g, int s)
{
    const Slot& sl = slot(g, s);
    const CurveStyle& st = sl.style;
    sl.graph->setPen(penFor(st.linePattern, st.lineColor, st.lineWidth));
    sl.graph->setLineStyle(st.linePattern == 1 ? QCPGraph::lsNone : QCPGraph::lsLine);
    sl.graph->setScatterStyle(scatterFor(st.symbolShape, st.symbolColor, st.symbolSize));
}

void QcpChartKit::setGridStyle(ChartAxis a, int pattern, quint32 color, int width)
{
    gridStyles_[int(a)] = {std::clamp(pattern, 1, 7), color, std::max(1, width)};
    axis(a)->grid()->setPen(penFor(pattern, color, width));
    redraw();
}

GridLineStyle QcpChartKit::gridStyle(ChartAxis a) const
{
    return gridStyles_[int(a)];
}

// --- axes ---

void QcpChartKit::setAxisTitle(ChartAxis a, const QString& title)
{
    axis(a)->setLabel(title);
    redraw();
}

QString QcpChartKit::axisTitle(ChartAxis a) const { return axis(a)->label(); }

void QcpChartKit::setAxisShown(ChartAxis a, bool shown)
{
    axis(a)->setVisible(shown);
    redraw();
}

bool QcpChartKit::axisShown(ChartAxis a) const { return axis(a)->visible(); }

std::pair<double, double> QcpChartKit::dataRange(ChartAxis a) const
{
    // Y belongs to group 1, Y2 to group 2, X to both.
    double lo = NoData, hi = NoData;
    for (int g = 1; g <= 2; ++g) {
        if ((a == ChartAxis::Y && g == 2) || (a == ChartAxis::Y2 && g == 1))
            continue;
        for (int s = 1; s <= count_[g - 1]; ++s) {
            const Slot& sl = slot(g, s);
            const double vMin = a == ChartAxis::X ? sl.xMin : sl.yMin;
            const double vMax = a == ChartAxis::X ? sl.xMax : sl.yMax;
            if (vMin != NoData)
                lo = lo == NoData ? vMin : std::min(lo, vMin);
            if (vMax != NoData)
                hi = hi == NoData ? vMax : std::max(hi, vMax);
        }
    }
    return {lo, hi};
}

double QcpChartKit::dataMin(ChartAxis a) const { return dataRange(a).first; }

double QcpChartKit::dataMax(ChartAxis a) const { return dataRange(a).second; }

double QcpChartKit::viewMin(ChartAxis a) const
{
    const View& v = views_[int(a)];
    return v.set ? v.min : dataMin(a);
}

double QcpChartKit::viewMax(ChartAxis a) const
{
    const View& v = views_[int(a)];
    return v.set ? v.max : dataMax(a);
}

void QcpChartKit::setView(ChartAxis a, double min, double max)
{
    View& v = views_[int(a)];
    if (min == NoData || max == NoData) {
        v.set = false;
    } else {
        v.set = true;
        v.min = min;
        v.max = max;
    }
    applyView(a);
    redraw();
}

void QcpChartKit::setViewMin(ChartAxis a, double min)
{
    setView(a, min, viewMax(a));
}

void QcpChartKit::setViewMax(ChartAxis a, double max)
{
    setView(a, viewMin(a), max);
}

void QcpChartKit::applyView(ChartAxis a)
{
    double lo = viewMin(a), hi = viewMax(a);
    if (!drawable(lo) || !drawable(hi))
        return;
    if (hi < lo)
        std::swap(lo, hi);
    if (hi - lo <= std::fabs(lo) * 1e-12) {
        const double d = std::max(a == ChartAxis::X ? 2.0 / 86400.0 : 1.0, std::fabs(lo) * 1e-9);
        lo -= d;
        hi += d;
    }
    axis(a)->setRange(lo, hi);
    applyGrid(a);
}

void QcpChartKit::setGrid(ChartAxis a, double spacing, int precision)
{
    gridRequest_[int(a)] = spacing;
    precisionRequest_[int(a)] = precision;
    applyGrid(a);
    redraw();
}

void QcpChartKit::applyGrid(ChartAxis a)
{
    if (a == ChartAxis::X)
        return; // the time axis carries value labels only
    const int i = int(a);
    const double span = axis(a)->range().size();
    double spacing = gridRequest_[i];
    int precision = precisionRequest_[i];
    const GridChoice automatic = autoGrid(span, 5);
    if (!(spacing > 0) || !std::isfinite(spacing)) {
        spacing = automatic.spacing;
        if (precision < 0)
            precision = automatic.precision;
    }
    if (precision < 0)
        precision = plotvane::labelPrecision(spacing, span);
    if (spacing > 0) {
        auto& ticker = yTicker_[i - 1];
        ticker->setTickStep(spacing);
        // A fixed step far finer than the view would make thousands of
        // unreadable lines; then the chart thins them out.
        ticker->setScaleStrategy(span / spacing > 1000 ? QCPAxisTickerFixed::ssMultiples
                                                       : QCPAxisTickerFixed::ssNone);
        gridUsed_[i] = spacing;
    }
    precisionUsed_[i] = std::clamp(precision, 0, 15);
    axis(a)->setNumberPrecision(precisionUsed_[i]);
}

double QcpChartKit::gridSpacing(ChartAxis a) const { return gridUsed_[int(a)]; }

int QcpChartKit::labelPrecision(ChartAxis a) const { return precisionUsed_[int(a)]; }

void QcpChartKit::setValueLabels(const QVector<double>& positions, const QStringList& texts)
{
    timeTicker_->clear();
    const qsizetype n = std::min(positions.size(), texts.size());
    for (qsizetype i = 0; i < n; ++i)
        timeTicker_->addTick(positions[i], texts[i]);
    redraw();
}

QVector<double> QcpChartKit::valueLabelPositions() const
{
    return timeTicker_->ticks().keys().toVector();
}

QStringList QcpChartKit::valueLabelTexts() const
{
    return timeTicker_->ticks().values();
}

QString QcpChartKit::header() const { return header_; }

void QcpChartKit::setHeader(const QString& text)
{
    header_ = text;
    QCPLayoutGrid* layout = plot_->plotLayout();
    if (text.isEmpty()) {
        if (title_) {
            layout->remove(title_);
            layout->simplify();
            title_ = nullptr;
        }
    } else if (!title_) {
        layout->insertRow(0);
        title_ = new QCPTextElement(plot_, text, QFont(plot_->font().family(), plot_->font().pointSize() + 2, QFont::Bold));
        layout->addElement(0, 0, title_);
    } else {
        title_->setText(text);
    }
    redraw();
}

// --- drawing ---

bool QcpChartKit::isBatched() const { return batched_; }

void QcpChartKit::setBatched(bool on)
{
    batched_ = on;
    if (!on) {
        pending_ = false;
        plot_->replot(QCustomPlot::rpQueuedReplot);
    }
}

void QcpChartKit::redraw()
{
    if (batched_) {
        pending_ = true;
        return;
    }
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void QcpChartKit::redrawNow()
{
    plot_->replot(QCustomPlot::rpImmediateRefresh);
}

// As many legend columns (up to three) as fit side by side into `width`, so
// that no entry is cut off at the right edge.
void QcpChartKit::fitLegend(int width)
{
    QCPLegend* legend = plot_->legend;
    int widest = 0;
    for (int i = 0; i < legend->elementCount(); ++i)
        if (const QCPLayoutElement* item = legend->elementAt(i))
            widest = std::max(widest, item->minimumOuterSizeHint().width());
    const int spacing = legend->columnSpacing();
    const int room = width - legend->margins().left() - legend->margins().right();
    const int columns = widest > 0 ? std::clamp((room + spacing) / (widest + spacing), 1, 3) : 3;
    if (legend->wrap() != columns)
        legend->setWrap(columns);
}

QRect QcpChartKit::plotRect()
{
    // The widget's size may have changed without its resize event yet.
    if (plot_->viewport() != plot_->rect())
        plot_->setViewport(plot_->rect());
    fitLegend(plot_->width());
    plot_->layoutNow();
    // The pixels of the axis ends: the time axis maps its range onto
    // left .. left + width, a value axis onto bottom() .. bottom() - height,
    // one pixel higher than the axis rectangle's own top.
    const QRect r = plot_->axisRect()->rect();
    return QRect(r.left(), r.top() - 1, r.width(), r.height());
}

QPointF QcpChartKit::pixelToData(int group, QPointF p) const
{
    return {plot_->xAxis->pixelToCoord(p.x()), valueAxis(group)->pixelToCoord(p.y())};
}

QPointF QcpChartKit::dataToPixel(int group, QPointF d) const
{
    return {plot_->xAxis->coordToPixel(d.x()), valueAxis(group)->coordToPixel(d.y())};
}

bool QcpChartKit::drawInto(QPainter* painter, const QRect& target)
{
    if (!painter || !painter->isActive() || target.width() <= 0 || target.height() <= 0)
        return false;
    // Record the chart as drawing commands so that a printer gets lines and
    // text, not a bitmap. The recording is laid out at the picture's own
    // resolution; playing it back scales it to the device, so fonts and line
    // widths keep their physical size on a printer.
    QPicture picture;
    const QPaintDevice* device = painter->device();
    const double sx = double(picture.logicalDpiX()) / std::max(1, device ? device->logicalDpiX() : 96);
    const double sy = double(picture.logicalDpiY()) / std::max(1, device ? device->logicalDpiY() : 96);
    const int w = std::max(1, int(std::lround(target.width() * sx)));
    const int h = std::max(1, int(std::lround(target.height() * sy)));
    QCPPainter recorder(&picture);
    fitLegend(w);
    plot_->toPainter(&recorder, w, h);
    fitLegend(plot_->width());
    recorder.end();
    picture.setBoundingRect(QRect(0, 0, w, h));
    painter->save();
    painter->setClipRect(target, Qt::IntersectClip);
    painter->drawPicture(target.topLeft(), picture);
    painter->restore();
    return true;
}

void QcpChartKit::copyToClipboard()
{
    QApplication::clipboard()->setPixmap(plot_->toPixmap());
}

// --- data labels ---

int QcpChartKit::labelCount() const { return int(labels_.size()); }

void QcpChartKit::addLabel(int group, int series, int point, const QString& text)
{
    if (!validSlot(group, series) || point < 1 || point > pointCount(group, series))
        return;
    Label l{group, series, point, nullptr, nullptr, nullptr};
    l.anchor = new QCPItemTracer(plot_);
    l.anchor->setStyle(QCPItemTracer::tsNone);
    l.anchor->position->setAxes(plot_->xAxis, valueAxis(group));
    l.anchor->position->setType(QCPItemPosition::ptPlotCoords);
    l.text = new QCPItemText(plot_);
    l.text->position->setParentAnchor(l.anchor->position);
    l.text->position->setType(QCPItemPosition::ptAbsolute);
    l.text->position->setCoords(20, -20);
    l.text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    l.text->setText(text);
    l.text->setPadding(QMargins(2, 1, 2, 1));
    l.text->setBrush(QBrush(QColor(255, 255, 225)));
    l.text->setClipToAxisRect(false);
    l.line = new QCPItemLine(plot_);
    l.line->start->setParentAnchor(l.anchor->position);
    l.line->end->setParentAnchor(l.text->bottomLeft);
    placeLabel(l);
    labels_.push_back(l);
    redraw();
}

// A label belongs to its record, not to where it was placed: it follows the
// point's time and value, and is not drawn while the point is a gap or past
// the series' end.
void QcpChartKit::placeLabel(Label& l)
{
    const double x = pointX(l.group, l.series, l.point);
    const double y = pointY(l.group, l.series, l.point);
    const bool shown = l.series <= count_[l.group - 1] && x != NoData && y != NoData && y != HoleValue;
    if (shown)
        l.anchor->position->setCoords(x, y);
    l.anchor->setVisible(shown);
    l.text->setVisible(shown);
    l.line->setVisible(shown);
}

void QcpChartKit::placeLabelsOf(int g, int s)
{
    for (Label& l : labels_)
        if (l.group == g && l.series == s)
            placeLabel(l);
}

QPointF QcpChartKit::labelAnchor(int index) const
{
    if (index < 1 || index > labelCount())
        return {NoData, NoData};
    const Label& l = labels_[size_t(index - 1)];
    return {pointX(l.group, l.series, l.point), pointY(l.group, l.series, l.point)};
}

bool QcpChartKit::labelVisible(int index) const
{
    return index >= 1 && index <= labelCount() && labels_[size_t(index - 1)].text->visible();
}

// --- interaction ---

NearestPoint QcpChartKit::nearestPoint(int group, QPoint pixel) const
{
    NearestPoint best;
    if (!validGroup(group))
        return best;
    const QCPAxis* xa = plot_->xAxis;
    const QCPAxis* ya = valueAxis(group);
    // Both axes are linear: pixel = offset + scale * (coordinate - range start),
    // taken from the range's ends so that large time values keep their digits.
    const QCPRange view = xa->range();
    const QCPRange yView = ya->range();
    if (view.size() <= 0 || yView.size() <= 0)
        return best;
    const double xBase = view.lower, yBase = yView.lower;
    const double xp0 = xa->coordToPixel(view.lower), xs = (xa->coordToPixel(view.upper) - xp0) / view.size();
    const double yp0 = ya->coordToPixel(yView.lower), ys = (ya->coordToPixel(yView.upper) - yp0) / yView.size();
    if (!std::isfinite(xs) || !std::isfinite(ys) || xs == 0)
        return best;
    // Shifted so that "pixel = x0 + xs * coordinate" holds below.
    const double x0 = xp0 - xs * xBase, y0 = yp0 - ys * yBase;
    const double px = pixel.x(), py = pixel.y();
    const double keyAt = (px - x0) / xs;
    double bestD2 = std::numeric_limits<double>::infinity();
    int bestSeries = 0, bestIndex = -1;
    // Squared pixel distance from py to the envelope [lo, hi] of a block.
    auto dyBlock = [&](double lo, double hi) {
        const double a = y0 + ys * lo, b = y0 + ys * hi;
        const double top = std::min(a, b), bottom = std::max(a, b);
        const double dy = py < top ? top - py : py > bottom ? py - bottom : 0.0;
        return dy * dy;
    };
    struct Span {
        const QCPGraphData* pts = nullptr;
        int first = 0, last = 0, start = 0;
    };
    const int n = count_[group - 1];
    std::array<Span, MaxSeriesPerGroup> spans{};
    auto visit = [&](int s, const QCPGraphData* pts, int i) {
        const double v = pts[i].value;
        if (std::isnan(v))
            return;
        const double dx = x0 + xs * pts[i].key - px, dy = y0 + ys * v - py;
        const double d2 = dx * dx + dy * dy;
        if (d2 < bestD2 || (d2 == bestD2 && s < bestSeries)) {
            bestD2 = d2;
            bestSeries = s;
            bestIndex = i;
        }
    };
    // Only points inside the time view count: the others are not drawn.
    // The points next to the pointer's time in every series give a first
    // bound, so that the outward search below stops early.
    for (int s = 1; s <= n; ++s) {
        const QCPGraphDataContainer& data = *slot(group, s).graph->data();
        Span& sp = spans[size_t(s - 1)];
        if (data.isEmpty())
            continue;
        const int count = data.size();
        sp.pts = &*data.constBegin();
        auto before = [](const QCPGraphData& p, double k) { return p.key < k; };
        sp.first = int(std::lower_bound(sp.pts, sp.pts + count, view.lower, before) - sp.pts);
        sp.last = int(std::upper_bound(sp.pts, sp.pts + count, view.upper,
                                       [](double k, const QCPGraphData& p) { return k < p.key; })
                      - sp.pts);
        if (sp.first >= sp.last)
            continue;
        sp.start = int(std::lower_bound(sp.pts + sp.first, sp.pts + sp.last, keyAt, before) - sp.pts);
        if (sp.start < sp.last)
            visit(s, sp.pts, sp.start);
        if (sp.start - 1 >= sp.first)
            visit(s, sp.pts, sp.start - 1);
    }
    for (int s = 1; s <= n; ++s) {
        const Span& sp = spans[size_t(s - 1)];
        if (!sp.pts || sp.first >= sp.last)
            continue;
        const Slot& sl = slot(group, s);
        const QCPGraphData* pts = sp.pts;
        // Outwards to the right: the horizontal distance only grows.
        for (int i = sp.start; i < sp.last;) {
            const double dx = x0 + xs * pts[i].key - px;
            if (dx * dx > bestD2)
                break;
            if (i % BlockSize == 0 && i + BlockSize <= sp.last) {
                const double lo = sl.blockMin[size_t(i / BlockSize)];
                if (std::isnan(lo) || dx * dx + dyBlock(lo, sl.blockMax[size_t(i / BlockSize)]) > bestD2) {
                    i += BlockSize;
                    continue;
                }
            }
            visit(s, pts, i++);
        }
        // And to the left.
        for (int i = sp.start - 1; i >= sp.first;) {
            const double dx = x0 + xs * pts[i].key - px;
            if (dx * dx > bestD2)
                break;
            if ((i + 1) % BlockSize == 0 && i + 1 - BlockSize >= sp.first) {
                const double lo = sl.blockMin[size_t(i / BlockSize)];
                if (std::isnan(lo) || dx * dx + dyBlock(lo, sl.blockMax[size_t(i / BlockSize)]) > bestD2) {
                    i -= BlockSize;
                    continue;
                }
            }
            visit(s, pts, i--);
        }
    }
    if (bestIndex >= 0) {
        best.series = bestSeries;
        best.point = slot(group, bestSeries).recordIndex(bestIndex) + 1;
        best.distance = std::sqrt(bestD2);
    }
    return best;
}

void QcpChartKit::setMarker(Marker m, bool shown, double position)
{
    const int i = int(m);
    if (overlay_->markerOn[i] == shown && (!shown || overlay_->markerPos[i] == position))
        return;
    const QRect before = overlay_->markerRect(i);
    overlay_->markerOn[i] = shown;
    overlay_->markerPos[i] = position;
    overlay_->update(QRegion(before) + overlay_->markerRect(i));
}

bool QcpChartKit::markerShown(Marker m) const { return overlay_->markerOn[int(m)]; }

double QcpChartKit::markerPosition(Marker m) const { return overlay_->markerPos[int(m)]; }

void QcpChartKit::setBand(const QRect& rect, bool shown)
{
    const QRect before = overlay_->bandArea();
    overlay_->bandOn = shown;
    overlay_->band = rect;
    overlay_->update(QRegion(before) + overlay_->bandArea());
}

bool QcpChartKit::bandShown() const { return overlay_->bandOn; }

QRect QcpChartKit::bandRect() const { return overlay_->band; }

void QcpChartKit::removeLabel(int index)
{
    if (index < 1 || index > labelCount())
        return;
    Label& l = labels_[index - 1];
    plot_->removeItem(l.line);
    plot_->removeItem(l.text);
    plot_->removeItem(l.anchor);
    labels_.erase(labels_.begin() + (index - 1));
    redraw();
}

void QcpChartKit::removeAllLabels()
{
    while (!labels_.empty())
        removeLabel(labelCount());
}

QString QcpChartKit::labelText(int index) const
{
    return index >= 1 && index <= labelCount() ? labels_[index - 1].text->text() : QString();
}

void QcpChartKit::setLabelText(int index, const QString& text)
{
    if (index >= 1 && index <= labelCount()) {
        labels_[index - 1].text->setText(text);
        redraw();
    }
}

int QcpChartKit::labelGroup(int index) const
{
    return index >= 1 && index <= labelCount() ? labels_[index - 1].group : 0;
}

int QcpChartKit::labelSeries(int index) const
{
    return index >= 1 && index <= labelCount() ? labels_[index - 1].series : 0;
}

int QcpChartKit::labelPoint(int index) const
{
    return index >= 1 && index <= labelCount() ? labels_[index - 1].point : 0;
}

std::unique_ptr<ChartKit> createChartKit(QWidget* parent)
{
    return std::make_unique<QcpChartKit>(parent);
}

} // namespace plotvane

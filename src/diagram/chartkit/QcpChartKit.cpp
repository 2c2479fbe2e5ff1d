#include "diagram/chartkit/QcpChartKit.h"
#include "diagram/chartkit/PointCopy.h"

#include "diagram/AxisScaling.h"
#include "diagram/chartkit/ChartOverlay.h"
#include "diagram/chartkit/CurvePens.h"
#include "diagram/chartkit/PlotWidget.h"
#include "diagram/chartkit/SummaryGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QPicture>
#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace plotvane {

namespace {

bool drawable(double v)
{
    return std::isfinite(v) && std::fabs(v) < 1e250;
}

} // namespace

QcpChartKit::QcpChartKit(QWidget* parent) : plot_(new PlotWidget(parent)), labels_(plot_, *this)
{
    plot_->setInteractions({});
    plot_->setAutoAddPlottableToLegend(false);
    // Nothing is drawn on the toolkit's own overlay layer (markers and the
    // zoom band have a widget of their own), so it needs no paint buffer of
    // its own: one buffer less to clear and copy at every redraw.
    plot_->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);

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
            auto* graph = new SummaryGraph(plot_->xAxis, valueAxis(g));
            graph->setSummary(&sl.summary, &sl.blockKeys);
            sl.graph = graph;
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
    y2Title_ = std::make_unique<RightAxisTitle>(plot_);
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
    sl.envelope.clear();
    sl.summary.clear();
    sl.blockKeys.clear();
    labels_.placeOf(g, s);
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
        QVector<QCPGraphData> v;
        const PointCopy c = copyPoints(x, y, n, holeAbove, v, sl.envelope);
        QCPGraphData* d = v.data();
        sl.toRecord.clear();
        sl.toChart.clear();
        if (!c.ascending) {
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
            sl.envelope.build(v.constData(), n);
        }
        // In record order the summary reads the caller's values, half the
        // memory of the points (it counts the same gaps).
        sl.summary.build(c.ascending ? ValueSource::contiguous(y) : ValueSource{&v.constData()->value, 2, nullptr}, n,
                         holeAbove);
        sl.blockKeys.clear();
        extendBlockKeys(sl.blockKeys, v.constData(), n, SeriesSummary::BaseSize);
        sl.graph->data()->set(v, true);
        sl.xMin = c.xMin;
        sl.xMax = c.xMax;
        sl.yMin = c.yMin <= c.yMax ? c.yMin : NoData;
        sl.yMax = c.yMin <= c.yMax ? c.yMax : NoData;
        labels_.placeOf(group, series);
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
    to.envelope = std::move(from.envelope);
    to.blockKeys = std::move(from.blockKeys);
    from.blockKeys.clear();
    to.summary = std::move(from.summary);
    from.graph->setData(QSharedPointer<QCPGraphDataContainer>(new QCPGraphDataContainer));
    clearSlot(fromGroup, fromSeries);
    labels_.placeOf(toGroup, toSeries);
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
    // The entries' texts and fonts change only here: measure them once, not
    // at every fit (every question for the plot rectangle asks for one).
    legendWidest_ = 0;
    for (int i = 0; i < plot_->legend->elementCount(); ++i)
        if (const QCPLayoutElement* item = plot_->legend->elementAt(i))
            legendWidest_ = std::max(legendWidest_, item->minimumOuterSizeHint().width());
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
    if (a == ChartAxis::Y2)
        y2Title_->setText(title);
    else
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
    const int widest = legendWidest_;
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
    // The page gets every point, not the screen's per-column runs.
    for (auto& group : slots_)
        for (Slot& sl : group)
            static_cast<SummaryGraph*>(sl.graph)->setSummaryEnabled(false);
    plot_->toPainter(&recorder, w, h);
    for (auto& group : slots_)
        for (Slot& sl : group)
            static_cast<SummaryGraph*>(sl.graph)->setSummaryEnabled(true);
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

int QcpChartKit::labelCount() const { return labels_.count(); }

void QcpChartKit::addLabel(int group, int series, int point, const QString& text)
{
    if (!validSlot(group, series) || point < 1 || point > pointCount(group, series))
        return;
    labels_.add(group, series, point, text, valueAxis(group));
    redraw();
}

void QcpChartKit::removeLabel(int index)
{
    if (index < 1 || index > labelCount())
        return;
    labels_.remove(index);
    redraw();
}

void QcpChartKit::removeAllLabels()
{
    while (labelCount() > 0)
        removeLabel(labelCount());
}

QString QcpChartKit::labelText(int index) const { return labels_.text(index); }

void QcpChartKit::setLabelText(int index, const QString& text)
{
    if (index >= 1 && index <= labelCount()) {
        labels_.setText(index, text);
        redraw();
    }
}

int QcpChartKit::labelGroup(int index) const { return labels_.group(index); }
int QcpChartKit::labelSeries(int index) const { return labels_.series(index); }
int QcpChartKit::labelPoint(int index) const { return labels_.point(index); }
QPointF QcpChartKit::labelAnchor(int index) const { return labels_.anchor(index); }
bool QcpChartKit::labelVisible(int index) const { return labels_.visible(index); }
QRectF QcpChartKit::labelTextRect(int index) const { return labels_.textRect(index); }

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
    // Shifted so that "pixel = x0 + xs * coordinate" holds.
    const nearest::Mapping m{xp0 - xs * xBase, xs, yp0 - ys * yBase, ys, view.lower, view.upper};
    const int n = count_[group - 1];
    std::array<nearest::Series<QCPGraphData>, MaxSeriesPerGroup> series{};
    for (int s = 1; s <= n; ++s) {
        const Slot& sl = slot(group, s);
        const QCPGraphDataContainer& data = *sl.graph->data();
        if (data.isEmpty())
            continue;
        series[size_t(s - 1)] = {&*data.constBegin(), data.size(), &sl.envelope};
    }
    const nearest::Hit hit = nearest::search(m, series.data(), n, pixel.x(), pixel.y());
    if (hit.found()) {
        best.series = hit.series;
        best.point = slot(group, hit.series).recordIndex(hit.index) + 1;
        best.distance = std::sqrt(hit.distance2);
    }
    return best;
}

void QcpChartKit::setMarker(Marker m, bool shown, double position)
{
    overlay_->setMarker(int(m), shown, position);
}

bool QcpChartKit::markerShown(Marker m) const { return overlay_->markerShown(int(m)); }

double QcpChartKit::markerPosition(Marker m) const { return overlay_->markerPosition(int(m)); }

void QcpChartKit::setBand(const QRect& rect, bool shown)
{
    overlay_->setBand(rect, shown);
}

bool QcpChartKit::bandShown() const { return overlay_->bandShown(); }

QRect QcpChartKit::bandRect() const { return overlay_->band(); }

std::unique_ptr<ChartKit> createChartKit(QWidget* parent)
{
    return std::make_unique<QcpChartKit>(parent);
}

} // namespace plotvane

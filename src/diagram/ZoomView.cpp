#include "diagram/ZoomView.h"

#include "diagram/AxisScaling.h"
#include "diagram/DiagramParts.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"

#include <QScrollBar>
#include <QWidget>
#include <cmath>
#include <stdexcept>

namespace plotvane {

ZoomView::ZoomView(ChartKit& kit, QWidget* owner, std::function<void(bool)> rightAxisShown)
    : kit_(kit), owner_(owner), rightAxisShown_(std::move(rightAxisShown)), bars_(owner)
{
    QObject::connect(bars_[ViewScrollBars::Time], &QScrollBar::valueChanged, owner_,
                     [this](int value) { onTimeScroll(value); });
    QObject::connect(bars_[ViewScrollBars::Left], &QScrollBar::valueChanged, owner_,
                     [this](int value) { onLeftScroll(value); });
    QObject::connect(bars_[ViewScrollBars::Right], &QScrollBar::valueChanged, owner_,
                     [this](int value) { onRightScroll(value); });
}

void ZoomView::setMargins(const double (&lower)[2], const double (&upper)[2])
{
    for (int i = 0; i < 2; ++i) {
        lower_[i] = lower[i];
        upper_[i] = upper[i];
    }
}

QRect ZoomView::refreshPlotRect()
{
    plotRect_ = kit_.plotRect();
    return plotRect_;
}

void ZoomView::zoomAll()
{
    for (int axis = 1; axis <= 2; ++axis) {
        const ChartAxis a = yAxisOf(axis);
        const double F = kit_.dataMin(a), G = kit_.dataMax(a);
        const double m = defaultMargin(F, G);
        lower_[axis - 1] = upper_[axis - 1] = m;
        zoom_.level(0).axis(axis) = {F - m, G + m};
    }
    const double u = kit_.dataMin(ChartAxis::X), v = kit_.dataMax(ChartAxis::X);
    if (u != NoData && v != NoData) {
        const double twoSeconds = 2.0 / 86400.0;
        zoom_.level(0).t = u == v ? Range{u - twoSeconds, v + twoSeconds} : Range{u, v};
        zoom_.setCurrent(0);
        showLevel(1, 0);
        showLevel(2, 0);
    }
}

bool ZoomView::showLevel(int axis, int level)
{
    if (level < 0 || level > zoom_.current())
        return false;
    busy_ = true;
    const int yi = axis == 2 ? 2 : 1;
    const ChartAxis ya = yAxisOf(axis);
    const ZoomLevel& lv = zoom_.level(level);
    const Range& yr = lv.axis(yi);
    if (level > 0) {
        const double F = kit_.dataMin(ya), G = kit_.dataMax(ya);
        if (yr.min < F)
            lower_[yi - 1] = F - yr.min;
        if (yr.max > G)
            upper_[yi - 1] = yr.max - G;
    }
    setDisplayRange(axis, lv.t.min, lv.t.max, yr.min, yr.max);
    kit_.redraw();
    plotRect_ = kit_.plotRect();
    zoom_.setCurrent(level);
    busy_ = false;
    return true;
}

bool ZoomView::setDisplayRange(int axis, double Tmin, double Tmax, double Ymin, double Ymax)
{
    Ymin = rounding::roundHalfEven(Ymin, 8);
    Ymax = rounding::roundHalfEven(Ymax, 8);
    if (Ymin == Ymax)
        Ymax -= 1e-7;
    BusyPointer busy;
    const bool wasBatched = kit_.isBatched();
    kit_.setBatched(false);
    try {
        if (Tmin != kit_.viewMin(ChartAxis::X) || Tmax != kit_.viewMax(ChartAxis::X))
            kit_.setView(ChartAxis::X, Tmin, Tmax);
        if (Ymin > Ymax)
            std::swap(Ymin, Ymax);
        kit_.setView(yAxisOf(axis), Ymin, Ymax);

        const double u = kit_.dataMin(ChartAxis::X), v = kit_.dataMax(ChartAxis::X);
        bars_.apply(ViewScrollBars::Time, timeScroll(u, v, kit_.viewMin(ChartAxis::X), kit_.viewMax(ChartAxis::X)));

        updateTimeAxis();

        // Left view within data and margins.
        const double F = kit_.dataMin(ChartAxis::Y), G = kit_.dataMax(ChartAxis::Y);
        double D = kit_.viewMin(ChartAxis::Y), E = kit_.viewMax(ChartAxis::Y);
        if (D < F - lower_[0])
            D = F - lower_[0];
        if (E < D || E > G + upper_[0])
            E = G + upper_[0];
        if (D != kit_.viewMin(ChartAxis::Y) || E != kit_.viewMax(ChartAxis::Y))
            kit_.setView(ChartAxis::Y, D, E);

        const GridSettings& grid = shared().grid;
        if (grid.y1Auto || !(grid.y1Interval > 0))
            kit_.setGrid(ChartAxis::Y, 0, -1);
        else
            kit_.setGrid(ChartAxis::Y, grid.y1Interval, plotvane::labelPrecision(grid.y1Interval, E - D));

        const ScrollState ls = yScroll(F, G, lower_[0], upper_[0], D, E);
        if (!ls.enabled)
            kit_.setView(ChartAxis::Y, F - lower_[0], G + upper_[0]);
        bars_.apply(ViewScrollBars::Left, ls);

        if (groupsInUse(kit_) == 2 && axis == 2) {
            const double F2 = kit_.dataMin(ChartAxis::Y2), G2 = kit_.dataMax(ChartAxis::Y2);
            double D2 = kit_.viewMin(ChartAxis::Y2), E2 = kit_.viewMax(ChartAxis::Y2);
            if (D2 < F2 - lower_[1])
                D2 = F2 - lower_[1];
            if (E2 > G2 + upper_[1])
                E2 = G2 + upper_[1];
            if (D2 != kit_.viewMin(ChartAxis::Y2) || E2 != kit_.viewMax(ChartAxis::Y2))
                kit_.setView(ChartAxis::Y2, D2, E2);
            bars_.apply(ViewScrollBars::Right, yScroll(F2, G2, lower_[1], upper_[1], D2, E2));
            updateRightGrid();
        }
    } catch (const std::exception& e) {
        ui::message(owner_, QStringLiteral("Fehler 0: ") + QString::fromLocal8Bit(e.what()), ui::Icon::Critical,
                    QStringLiteral("Plotvane pSDR"));
    }
    kit_.setBatched(wasBatched);
    return true;
}

bool ZoomView::updateRightGrid()
{
    BusyPointer busy;
    Batch batch(kit_);
    double spacing = 0;
    int precision = -1;
    const double lo = kit_.viewMin(ChartAxis::Y2), hi = kit_.viewMax(ChartAxis::Y2);
    if (kit_.axisShown(ChartAxis::Y2) && lo != NoData && hi != NoData) {
        const double span = hi - lo;
        const GridSettings& grid = shared().grid;
        if (grid.y2Auto) {
            const GridChoice c = autoRightGrid(span, kit_.viewMax(ChartAxis::Y) - kit_.viewMin(ChartAxis::Y),
                                               kit_.gridSpacing(ChartAxis::Y));
            spacing = c.spacing;
            precision = c.precision;
        } else {
            spacing = grid.y2Interval;
            precision = span > 0 ? plotvane::labelPrecision(spacing, span) : 0;
        }
    }
    // A step of 0 (no usable span, or no interval) leaves the grid to the
    // chart's automatic choice, as on the left axis; a fixed step of 0
    // would have no lines at all, or endless ones.
    if (!(spacing > 0)) {
        spacing = 0;
        precision = -1;
    }
    kit_.setGrid(ChartAxis::Y2, spacing, std::max(precision, spacing > 0 ? 0 : -1));
    const bool shown = kit_.axisShown(ChartAxis::Y2);
    bars_[ViewScrollBars::Right]->setVisible(shown && groupsInUse(kit_) == 2 && owner_->width() > 0);
    if (rightAxisShown_)
        rightAxisShown_(shown);
    return true;
}

void ZoomView::zoomTimeAll()
{
    const double u = kit_.dataMin(ChartAxis::X), v = kit_.dataMax(ChartAxis::X);
    const int level = zoom_.current();
    zoom_.level(0).t = {u, v};
    zoom_.level(level).t = {u, v};
    showLevel(2, level);
    updateRightGrid();
    showLevel(1, level);
    updateTimeAxis();
}

bool ZoomView::zoomExplicit(int axis, double& Tmin, double& Tmax, double Ymin, double Ymax, bool widen)
{
    if (!std::isfinite(Tmin) || !std::isfinite(Tmax) || !std::isfinite(Ymin) || !std::isfinite(Ymax))
        return false;
    const double u = kit_.dataMin(ChartAxis::X), v = kit_.dataMax(ChartAxis::X);
    if (Tmin < u)
        Tmin = u;
    if (Tmax > v)
        Tmax = v;
    const int yi = axis == 2 ? 2 : 1;
    if (widen) {
        const ChartAxis ya = yAxisOf(axis);
        const double F = kit_.dataMin(ya), G = kit_.dataMax(ya);
        if (Ymin < F - lower_[yi - 1])
            lower_[yi - 1] = F - Ymin;
        if (Ymax > G + upper_[yi - 1])
            upper_[yi - 1] = Ymax - G;
    }
    // A full history drops its oldest zoom level, so that zooming and the
    // fixed-period updates keep working.
    const int level = zoom_.advance();
    ZoomLevel& lv = zoom_.level(level);
    const ZoomLevel& prev = zoom_.level(level - 1);
    lv.t = {Tmin, Tmax};
    if (yi == 2) {
        lv.y2 = {Ymin, Ymax};
        lv.y1 = prev.y1;
        showLevel(2, level);
        updateRightGrid();
    } else {
        lv.y1 = {Ymin, Ymax};
        lv.y2 = prev.y2;
        showLevel(1, level);
    }
    updateTimeAxis();
    return true;
}

void ZoomView::back()
{
    int level = zoom_.current();
    if (level > 0)
        --level;
    showLevel(2, level);
    showLevel(1, level);
}

void ZoomView::onTimeScroll(int value)
{
    if (busy_)
        return;
    Batch batch(kit_);
    const double u = kit_.dataMin(ChartAxis::X);
    if (u == NoData)
        return;
    const Range t = bars_.rangeAt(ViewScrollBars::Time, value, u);
    setDisplayRange(1, t.min, t.max, kit_.viewMin(ChartAxis::Y), kit_.viewMax(ChartAxis::Y));
    setDisplayRange(2, t.min, t.max, kit_.viewMin(ChartAxis::Y2), kit_.viewMax(ChartAxis::Y2));
}

void ZoomView::onLeftScroll(int value)
{
    if (busy_)
        return;
    Batch batch(kit_);
    const Range y = bars_.rangeAt(ViewScrollBars::Left, value, kit_.dataMin(ChartAxis::Y) - lower_[0]);
    setDisplayRange(1, kit_.viewMin(ChartAxis::X), kit_.viewMax(ChartAxis::X), y.min, y.max);
}

void ZoomView::onRightScroll(int value)
{
    if (busy_)
        return;
    Batch batch(kit_);
    const Range y = bars_.rangeAt(ViewScrollBars::Right, value, kit_.dataMin(ChartAxis::Y2) - lower_[1]);
    setDisplayRange(2, kit_.viewMin(ChartAxis::X), kit_.viewMax(ChartAxis::X), y.min, y.max);
}

bool ZoomView::updateTimeAxis()
{
    Batch batch(kit_);
    BusyPointer busy;
    const double a = kit_.viewMin(ChartAxis::X);
    const double b = kit_.viewMax(ChartAxis::X);
    if (a == NoData)
        return true;
    if (b != NoData) {
        const GridSettings& grid = shared().grid;
        const TimeGridSettings tg{grid.tAuto, grid.tCount, grid.tUnit};
        const QFontMetrics fm(owner_->font());
        const TimeAxisLabels labels = computeTimeAxis(
            a, b, tg, timeZone(), plotRect_.width(), [&fm](const QString& s) { return fm.horizontalAdvance(s); });
        if (labels.valid) {
            kit_.setAxisTitle(ChartAxis::X, labels.title);
            kit_.setValueLabels(labels.positions, labels.texts);
        }
    }
    QScrollBar* time = bars_[ViewScrollBars::Time];
    QScrollBar* left = bars_[ViewScrollBars::Left];
    if (!time->isVisibleTo(owner_) || !left->isVisibleTo(owner_)) {
        time->show();
        left->show();
    }
    return true;
}

} // namespace plotvane

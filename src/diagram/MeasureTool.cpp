#include "diagram/MeasureTool.h"

#include "diagram/ChartKit.h"
#include "diagram/CursorReadout.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace plotvane {

// The two cursor lines above the chart, on a child of their own: moving a
// cursor repaints the strips it leaves and enters from the chart's buffer,
// never the curves.
class MeasureOverlay : public QWidget {
public:
    MeasureOverlay(ChartKit& kit, const MeasureTool& tool)
        : QWidget(kit.widget()), kit_(kit), tool_(tool), chart_(kit.widget())
    {
        setObjectName(QStringLiteral("MeasureOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(kit.widget()->rect());
        kit.widget()->installEventFilter(this);
        hide();
    }

    // Where cursor c was drawn last: the strip a move must clear.
    QRect drawn(int c) const { return drawn_[size_t(c)]; }
    // The strip a cursor at time t will take, in the plot area of the last
    // painting: asking the chart for the area runs its layout pass, and
    // should the area have changed since, the chart repaints all of it (and
    // so this overlay) anyway.
    QRect strip(double t) const { return strip(t, plot_); }

protected:
    QRect strip(double t, const QRect& plot) const
    {
        const double x = kit_.dataToPixel(1, QPointF(t, 0)).x();
        if (!std::isfinite(x) || x < plot.left() - 0.5 || x > plot.right() + 0.5)
            return {};
        const int xi = int(std::lround(x));
        return QRect(xi - 3, plot.top() - 1, 21, plot.height() + 2);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The chart's widget may outlive the kit while it is torn down:
        // only the widget is asked here.
        if (watched == chart_ && event->type() == QEvent::Resize)
            setGeometry(chart_->rect());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect plot = kit_.plotRect();
        plot_ = plot;
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        for (int c = 0; c < 2; ++c) {
            const QRect r = strip(tool_.time(MeasureTool::Cursor(c)), plot);
            drawn_[size_t(c)] = r;
            if (r.isEmpty())
                continue;
            const bool active = tool_.active() == c;
            const QColor color = c == 0 ? QColor(0, 90, 200) : QColor(200, 90, 0);
            p.setPen(QPen(color, active ? 2 : 1, active ? Qt::SolidLine : Qt::DashLine));
            const int x = r.center().x();
            p.drawLine(x, plot.top(), x, plot.bottom());
            // The letter on a tab of the cursor's colour beside the line.
            const QRect tab(x + 2, plot.top() + 2, 14, 15);
            p.fillRect(tab, color);
            p.setPen(Qt::white);
            p.drawText(tab, Qt::AlignCenter, c == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        }
    }

private:
    ChartKit& kit_;
    const MeasureTool& tool_;
    QWidget* chart_;
    QRect plot_;
    std::array<QRect, 2> drawn_;
};

MeasureTool::MeasureTool(ChartKit& kit, MeasurePanel* panel, Host host, QObject* parent)
    : QObject(parent), kit_(kit), panel_(panel), host_(std::move(host)), chart_(kit.widget())
{
    overlay_ = new MeasureOverlay(kit_, *this);
    kit_.widget()->installEventFilter(this);
    if (panel_) {
        connect(panel_, &MeasurePanel::bandEdited, this, [this](int row, const Band& b) {
            if (row >= 0 && row < int(rows_.size()))
                setBand(rows_[size_t(row)].group, rows_[size_t(row)].series, b);
        });
    }
}

MeasureTool::~MeasureTool() = default;

void MeasureTool::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    if (on_) {
        loadSeries();
        if (!placed_)
            placeDefault();
        overlay_->raise();
        overlay_->show();
        refresh();
    } else {
        dragging_ = -1;
        overlay_->hide();
        // The copies of the data are only kept while measuring.
        for (auto& g : series_)
            g.clear();
        loaded_ = false;
    }
    if (panel_)
        panel_->setVisible(on_);
    emit changed();
}

void MeasureTool::placeDefault()
{
    const double lo = kit_.viewMin(ChartAxis::X), hi = kit_.viewMax(ChartAxis::X);
    for (int c = 0; c < 2; ++c) {
        double t = lo + (hi - lo) * (c + 1) / 3.0;
        if (!series_[0].empty()) {
            const qsizetype r = series_[0][0].nearestRecord(t);
            if (r >= 0)
                t = series_[0][0].time(r);
        }
        times_[size_t(c)] = t;
        owner_[size_t(c)] = {1, 1};
    }
    placed_ = true;
}

void MeasureTool::setTime(Cursor c, double t)
{
    times_[c] = t;
    placed_ = true;
    if (on_) {
        overlay_->update(QRegion(overlay_->drawn(c)) + overlay_->strip(t));
        refresh();
    }
    emit changed();
}

void MeasureTool::setActive(Cursor c)
{
    if (c == active_)
        return;
    active_ = c;
    if (on_)
        overlay_->update(QRegion(overlay_->drawn(A)) + overlay_->drawn(B));
}

void MeasureTool::setActivationEnergy(double kj)
{
    if (!(kj > 0) || kj == activationEnergy_)
        return;
    activationEnergy_ = kj;
    for (auto& g : series_)
        for (MeasureSeries& s : g)
            s.setActivationEnergy(kj);
    if (on_)
        refresh();
    emit changed();
}

Band MeasureTool::band(int group, int series) const
{
    return bands_.value(host_.legend(group, series));
}

void MeasureTool::setBand(int group, int series, const Band& band)
{
    const QString key = host_.legend(group, series);
    if (band.isSet())
        bands_.insert(key, band);
    else
        bands_.remove(key);
    if (group >= 1 && group <= 2 && series >= 1 && series <= int(series_[size_t(group - 1)].size()))
        series_[size_t(group - 1)][size_t(series - 1)].setBand(band);
    if (on_)
        refresh();
    emit changed();
}

void MeasureTool::setBands(const QHash<QString, Band>& bands)
{
    bands_ = bands;
    for (int g = 1; g <= 2; ++g)
        for (int s = 1; s <= int(series_[size_t(g - 1)].size()); ++s)
            series_[size_t(g - 1)][size_t(s - 1)].setBand(bands_.value(host_.legend(g, s)));
    if (on_)
        refresh();
    emit changed();
}

void MeasureTool::seriesChanged()
{
    if (!on_)
        return;
    loadSeries();
    overlay_->update();
    refresh();
}

void MeasureTool::loadSeries()
{
    for (int g = 1; g <= 2; ++g) {
        std::vector<MeasureSeries>& list = series_[size_t(g - 1)];
        const int n = kit_.seriesCount(g);
        list.clear();
        list.resize(size_t(n));
        for (int s = 1; s <= n; ++s) {
            QVector<double> x, y;
            kit_.seriesData(g, s, x, y);
            MeasureSeries& ms = list[size_t(s - 1)];
            ms.setActivationEnergy(activationEnergy_);
            ms.setData(std::move(x), std::move(y), host_.unit(g));
            ms.setBand(bands_.value(host_.legend(g, s)));
        }
    }
    loaded_ = true;
}

QString MeasureTool::title() const
{
    return measureTitle(times_[A], times_[B]);
}

void MeasureTool::refresh()
{
    rows_.clear();
    for (int g = 1; g <= 2; ++g) {
        const std::vector<MeasureSeries>& list = series_[size_t(g - 1)];
        for (int s = 1; s <= int(list.size()); ++s) {
            const MeasureSeries& ms = list[size_t(s - 1)];
            MeasureRow row;
            row.group = g;
            row.series = s;
            row.legend = host_.legend(g, s);
            row.unit = host_.unit(g);
            row.band = ms.band();
            row.valueA = ms.valueAt(times_[A]);
            row.valueB = ms.valueAt(times_[B]);
            const auto [first, last] = ms.recordsBetween(times_[A], times_[B]);
            row.figures = ms.figures(first, last);
            rows_.push_back(std::move(row));
        }
    }
    if (panel_)
        panel_->showRows(title(), rows_);
}

int MeasureTool::pixelOf(double t) const
{
    return int(std::lround(kit_.dataToPixel(1, QPointF(t, 0)).x()));
}

double MeasureTool::snappedTime(QPoint pixel, int& group, int& series) const
{
    const PointHit hit = nearestOfGroups(kit_.nearestPoint(1, pixel), kit_.nearestPoint(2, pixel));
    if (hit.found()) {
        group = hit.group;
        series = hit.series;
        return kit_.pointX(hit.group, hit.series, hit.point);
    }
    return kit_.pixelToData(1, QPointF(pixel)).x();
}

MeasureSeries* MeasureTool::ownerSeries(Cursor c)
{
    auto [g, s] = owner_[c];
    if (g < 1 || g > 2 || s < 1 || s > int(series_[size_t(g - 1)].size())) {
        if (series_[0].empty())
            return nullptr;
        g = 1;
        s = 1;
    }
    return &series_[size_t(g - 1)][size_t(s - 1)];
}

void MeasureTool::step(int direction, bool column)
{
    if (!on_)
        return;
    MeasureSeries* ms = ownerSeries(active_);
    if (!ms)
        return;
    double minDistance = 0;
    if (column) {
        const QRect plot = kit_.plotRect();
        minDistance = (kit_.viewMax(ChartAxis::X) - kit_.viewMin(ChartAxis::X)) / std::max(1, plot.width());
    }
    const qsizetype r = ms->stepFrom(times_[active_], direction, minDistance);
    if (r >= 0)
        setTime(active_, ms->time(r));
}

void MeasureTool::dragTo(QPoint pixel)
{
    const QRect plot = kit_.plotRect();
    pixel.setX(std::clamp(pixel.x(), plot.left(), plot.right()));
    pixel.setY(std::clamp(pixel.y(), plot.top(), plot.bottom()));
    int g = 0, s = 0;
    const double t = snappedTime(pixel, g, s);
    if (g)
        owner_[size_t(dragging_)] = {g, s};
    setTime(Cursor(dragging_), t);
}

bool MeasureTool::eventFilter(QObject* watched, QEvent* event)
{
    if (!on_ || watched != chart_ || !chart_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const QPoint p = e->position().toPoint();
        const QRect plot = kit_.plotRect();
        if (p.y() < plot.top() || p.y() > plot.bottom())
            return false;
        const int da = std::abs(p.x() - pixelOf(times_[A]));
        const int db = std::abs(p.x() - pixelOf(times_[B]));
        constexpr int Grip = 5;
        if (std::min(da, db) > Grip)
            return false;
        dragging_ = da <= db ? A : B;
        setActive(Cursor(dragging_));
        kit_.widget()->setFocus();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_ < 0)
            return false;
        dragTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        if (dragging_ < 0)
            return false;
        dragTo(static_cast<QMouseEvent*>(event)->position().toPoint());
        dragging_ = -1;
        return true;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        switch (k->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            step(k->key() == Qt::Key_Left ? -1 : 1, k->modifiers() & Qt::ShiftModifier);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            setActive(active_ == A ? B : A);
            return true;
        default: return false;
        }
    }
    default: return false;
    }
}

} // namespace plotvane

#include "diagram/LiveFollow.h"

#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"
#include "diagram/DiagramTexts.h"
#include "diagram/ZoomView.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace plotvane {

double LiveFollow::spanDays(int span)
{
    switch (span) {
    case Minutes10: return 10.0 / 1440.0;
    case Hour: return 1.0 / 24.0;
    case Day: return 1.0;
    default: return 0.0;
    }
}

LiveFollow::LiveFollow(ChartKit& kit, ZoomView& view, QToolBar* bar, QObject* parent)
    : QObject(parent), kit_(kit), view_(view), bar_(bar)
{
    separator_ = bar_->addSeparator();
    spanBox_ = new QComboBox(bar_);
    spanBox_->setObjectName(QStringLiteral("cmb_FollowSpan"));
    for (int i = 0; i < 4; ++i)
        spanBox_->addItem(QString());
    spanBoxAction_ = bar_->addWidget(spanBox_);
    follow_ = bar_->addAction(QStringLiteral("\u23ED"));
    follow_->setObjectName(QStringLiteral("btn_Follow"));
    follow_->setCheckable(true);
    connect(spanBox_, &QComboBox::activated, this, [this](int i) { setSpan(i); });
    connect(follow_, &QAction::triggered, this, [this](bool on) {
        if (on)
            resume();
        else
            pause();
    });
    // What the user does to look elsewhere.
    chart_ = kit_.widget();
    chart_->installEventFilter(this);
    for (auto b : {ViewScrollBars::Time, ViewScrollBars::Left, ViewScrollBars::Right})
        connect(view_.bars()[b], &QScrollBar::actionTriggered, this, [this] { pause(); });
    retext();
    showControls(false);
}

LiveFollow::~LiveFollow() = default;

void LiveFollow::retext()
{
    for (int i = 0; i < 4; ++i)
        spanBox_->setItemText(i, texts::T(1560 + i));
    spanBox_->setToolTip(texts::T(1565));
    spanBox_->setAccessibleName(texts::T(1565));
    follow_->setToolTip(texts::T(1564));
    follow_->setText(texts::T(1564));
}

void LiveFollow::showControls(bool on)
{
    separator_->setVisible(on);
    spanBoxAction_->setVisible(on);
    follow_->setVisible(on);
}

void LiveFollow::enable(int span)
{
    enabled_ = true;
    paused_ = false;
    showControls(true);
    setSpan(span);
}

void LiveFollow::disable()
{
    enabled_ = false;
    paused_ = false;
    showControls(false);
    emit changed();
}

void LiveFollow::setSpan(int span)
{
    span_ = std::clamp(span, 0, 3);
    const QSignalBlocker block(spanBox_);
    spanBox_->setCurrentIndex(span_);
    // Choosing a window means: show it at the newest point.
    resume();
}

void LiveFollow::pause()
{
    if (!enabled_ || paused_)
        return;
    paused_ = true;
    follow_->setChecked(false);
    emit changed();
}

void LiveFollow::resume()
{
    if (!enabled_)
        return;
    paused_ = false;
    follow_->setChecked(true);
    apply();
    emit changed();
}

void LiveFollow::apply()
{
    if (!following())
        return;
    const double tmax = kit_.dataMax(ChartAxis::X);
    const double tfirst = kit_.dataMin(ChartAxis::X);
    if (tmax == NoData || tfirst == NoData)
        return;
    const double span = spanDays(span_);
    double tmin = span > 0 ? std::max(tfirst, tmax - span) : tfirst;
    double tend = tmax;
    if (tmin >= tend) {
        tmin -= 2.0 / 86400.0;
        tend += 2.0 / 86400.0;
    }
    const bool batched = kit_.isBatched();
    kit_.setBatched(true);
    kit_.setView(ChartAxis::X, tmin, tend);
    for (int g = 1; g <= 2; ++g) {
        if (kit_.seriesCount(g) == 0)
            continue;
        double lo = 0, hi = 0;
        if (!kit_.valueRange(g, tmin, tend, lo, hi))
            continue;
        double m = std::fabs(hi - lo) * 0.05;
        if (m == 0)
            m = 1;
        kit_.setView(g == 2 ? ChartAxis::Y2 : ChartAxis::Y, lo - m, hi + m);
    }
    view_.updateTimeAxis();
    view_.updateRightGrid();
    kit_.setBatched(batched);
    if (!batched)
        kit_.redraw();
}

bool LiveFollow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chart_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            pause();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down
                || key == Qt::Key_PageUp || key == Qt::Key_PageDown)
                pause();
            break;
        }
        default: break;
        }
    }
    return false; // the control handles the event as ever
}

} // namespace plotvane

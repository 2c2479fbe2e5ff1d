#include "diagram/ViewScrollBars.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

namespace plotvane {

ViewScrollBars::ViewScrollBars(QWidget* parent)
{
    bars_[Time] = new QScrollBar(Qt::Horizontal, parent);
    bars_[Left] = new QScrollBar(Qt::Vertical, parent);
    bars_[Right] = new QScrollBar(Qt::Vertical, parent);
    for (QScrollBar* b : {bars_[Left], bars_[Right]}) {
        b->setInvertedAppearance(true);
        b->setInvertedControls(false);
    }
    for (QScrollBar* b : bars_) {
        b->setRange(0, ScrollUnits);
        b->hide();
    }
}

void ViewScrollBars::apply(Bar b, const ScrollState& s)
{
    step_[b] = s.step;
    page_[b] = s.page;
    QScrollBar* bar = bars_[b];
    const QSignalBlocker block(bar);
    bar->setRange(std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
    bar->setValue(s.value);
    bar->setPageStep(s.page);
    bar->setSingleStep(s.smallChange);
    bar->setEnabled(s.enabled);
}

Range ViewScrollBars::rangeAt(Bar b, int value, double base) const
{
    return {value * step_[b] + base, (value + page_[b]) * step_[b] + base};
}

} // namespace plotvane

// The control's members for a live trend: new points at the end of a
// series without handing over the whole series again, and following the
// newest point in a time window (LiveFollow).

#include "diagram/ArrayArgs.h"
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramToolbar.h"
#include "diagram/LiveFollow.h"
#include "diagram/SeriesGroups.h"
#include "diagram/ZoomView.h"

#include <QAction>

using namespace plotvane;

bool Diagram::SeriesAppend(short QuellFormart, short QuellModul, short QuellIndex, int Anzahl, const QVariant& X,
                           const QVariant& Y)
{
    if (Anzahl < 1)
        return false;
    const ArrayArg xs = arrayArg(X);
    const ArrayArg ys = arrayArg(Y);
    if (xs.size() < Anzahl || ys.size() < Anzahl || !allFinite(xs.data(), Anzahl))
        return false;
    const double holeAbove = QuellFormart == 0 ? SeriesGroups::ErrorMarkerAbove : SeriesGroups::HoleAbove;
    if (!series_->append(QuellFormart, QuellModul, QuellIndex, xs.data(), ys.data(), Anzahl, holeAbove))
        return false;
    if (follow_ && follow_->enabled()) {
        // Paused: the view stays where the user put it.
        follow_->apply();
    } else if (fixedPeriod_) {
        double tmax = kit_->dataMax(ChartAxis::X);
        double tmin = tmax - periodDays();
        ZoomExplizit(1, tmin, tmax, kit_->viewMin(ChartAxis::Y), kit_->viewMax(ChartAxis::Y));
    } else if (view_->history().current() == 0) {
        ZoomAll();
    }
    return true;
}

void Diagram::setFollowSpan(short span)
{
    if (span < 0) {
        if (follow_)
            follow_->disable();
        return;
    }
    if (!follow_) {
        follow_ = new LiveFollow(*kit_, *view_, toolbar_->bar(), this);
        // The toolbar's zoom commands show something else than the newest data.
        for (auto b : {DiagramToolbar::ZoomAll, DiagramToolbar::ZoomBack, DiagramToolbar::Settings})
            connect((*toolbar_)[b], &QAction::triggered, follow_, &LiveFollow::pause);
        connect(follow_, &LiveFollow::changed, this, &Diagram::FollowingChanged);
    }
    follow_->enable(span);
}

short Diagram::FollowSpan() const
{
    return follow_ && follow_->enabled() ? short(follow_->span()) : short(-1);
}

bool Diagram::IsFollowing() const
{
    return follow_ && follow_->following();
}

void Diagram::ResumeFollowing()
{
    if (follow_)
        follow_->resume();
}

LiveFollow* Diagram::liveFollow() const
{
    return follow_;
}

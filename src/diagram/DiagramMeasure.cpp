// The control's measuring members: the Measure toolbar switch, the cursors'
// times, the activation energy, and the read-out panel under the chart. The
// tool and the panel do the work; the control only switches and lays out.
#include "diagram/Diagram.h"

#include "diagram/ChartKit.h"
#include "diagram/MeasurePanel.h"
#include "diagram/MeasureTool.h"

#include <algorithm>

using plotvane::MeasureTool;

void Diagram::setupMeasuring()
{
    measurePanel_ = new plotvane::MeasurePanel(this);
    measurePanel_->hide();
    MeasureTool::Host host{[this](int g, int s) { return legendTextOf(g, s); }, [this](int g) { return unitOf(g); }};
    measure_ = new MeasureTool(*kit_, measurePanel_, host, this);
    connect(measurePanel_, &plotvane::MeasurePanel::heightRequested, this, [this](int h) {
        measureHeight_ = std::clamp(h, 60, std::max(60, height() / 2));
        layoutMeasuring();
    });
    connect(measure_, &MeasureTool::changed, this, &Diagram::MeasureChanged);
}

bool Diagram::IsMeasuring() const
{
    return measure_ && measure_->isOn();
}

void Diagram::ToggleMeasure()
{
    SetMeasuring(!IsMeasuring());
}

void Diagram::SetMeasuring(bool on)
{
    if (!measure_)
        return;
    measure_->setOn(on);
    (*toolbar_)[plotvane::DiagramToolbar::Measure]->setChecked(on);
    layoutMeasuring();
}

double Diagram::MeasureTime(short cursor) const
{
    return measure_->time(cursor == 1 ? MeasureTool::B : MeasureTool::A);
}

void Diagram::SetMeasureTime(short cursor, double time)
{
    measure_->setTime(cursor == 1 ? MeasureTool::B : MeasureTool::A, time);
}

short Diagram::MeasureActive() const
{
    return measure_->active() == MeasureTool::B ? 1 : 0;
}

void Diagram::SetMeasureActive(short cursor)
{
    measure_->setActive(cursor == 1 ? MeasureTool::B : MeasureTool::A);
}

double Diagram::ActivationEnergy() const
{
    return measure_ ? measure_->activationEnergy() : plotvane::DefaultActivationEnergy;
}

void Diagram::SetActivationEnergy(double kj)
{
    if (measure_)
        measure_->setActivationEnergy(kj);
}

QWidget* Diagram::measurePanelWidget() const
{
    return measurePanel_;
}

void Diagram::measureRetext()
{
    if (measurePanel_)
        measurePanel_->retext();
}

// The tool watches the chart; the chart goes before the tool does (the tool
// is a child of the control), so the tool stops watching first.
void Diagram::measureDetach()
{
    if (measure_ && kit_)
        kit_->widget()->removeEventFilter(measure_);
}

void Diagram::measureSeriesChanged()
{
    if (measure_)
        measure_->seriesChanged();
}

int Diagram::measurePanelHeight() const
{
    if (!IsMeasuring())
        return 0;
    return measureHeight_ > 0 ? measureHeight_ : std::max(90, height() / 4);
}

void Diagram::layoutMeasuring()
{
    layoutControl();
}

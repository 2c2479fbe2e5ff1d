// The Diagram control's commands that go through a dialog or the printer:
// settings, rename, remove series, print. The checks and the glue live in
// their parts (SettingsRangeCheck.h, SeriesDeleteDialog.h, PrintArea.h).
#include "diagram/Diagram.h"

#include "diagram/ChartKit.h"
#include "diagram/ChartStyles.h"
#include "diagram/CursorReadout.h"
#include "diagram/DiagramParts.h"
#include "diagram/DiagramTexts.h"
#include "diagram/PrintArea.h"
#include "diagram/SeriesDeleteDialog.h"
#include "diagram/SeriesGroups.h"
#include "diagram/SettingsRangeCheck.h"
#include "diagram/StatusPanels.h"
#include "diagram/ZoomView.h"
#include "diagram/frm_DiagrammSettings.h"
#include "platform/UiServices.h"

#include <QPainter>
#include <QScrollBar>

using namespace plotvane;

bool Diagram::DialogSettings()
{
    const bool two = NumGroups() == 2;
    ZoomHistory& zoom = view_->history();
    SettingsHandOver h;
    for (int g = 1; g <= 2; ++g) {
        h.seriesCount[g - 1] = kit_->seriesCount(g);
        h.unit[g - 1] = series_->table().unit(g);
        h.Ymin[g - 1] = kit_->viewMin(yAxisOf(g));
        h.Ymax[g - 1] = kit_->viewMax(yAxisOf(g));
    }
    h.Tmin = kit_->viewMin(ChartAxis::X);
    h.Tmax = kit_->viewMax(ChartAxis::X);
    h.fullTmin = zoom.level(0).t.min;
    h.fullTmax = zoom.level(0).t.max;
    h.fixedPeriod = fixedPeriod_;
    h.fixedUnit = fixedUnit_;
    h.fixedCount = fixedCount_;
    h.activationEnergy = ActivationEnergy();

    AxisFacts axes[2];
    for (int axis = 1; axis <= 2; ++axis) {
        AxisFacts& a = axes[axis - 1];
        a.dataMin = kit_->dataMin(yAxisOf(axis));
        a.dataMax = kit_->dataMax(yAxisOf(axis));
        a.current = zoom.currentLevel().axis(axis);
        a.unit = series_->table().unit(axis);
        a.lower = view_->lower(axis);
        a.upper = view_->upper(axis);
    }
    RangeCheck passed;
    if (!askSettings(this, h, two, kit_->dataMin(ChartAxis::X), kit_->dataMax(ChartAxis::X), axes, hostCaption(),
                     passed))
        return true;
    view_->setMargins(passed.lower, passed.upper);

    Batch batch(*kit_);
    BusyPointer busy;
    styles_->applyGridLines();
    styles_->applyCurveTable();

    const bool changed = h.Ymin[0] != kit_->viewMin(ChartAxis::Y) || h.Ymax[0] != kit_->viewMax(ChartAxis::Y)
                         || (two && (h.Ymin[1] != kit_->viewMin(ChartAxis::Y2) || h.Ymax[1] != kit_->viewMax(ChartAxis::Y2)))
                         || h.Tmin != kit_->viewMin(ChartAxis::X) || h.Tmax != kit_->viewMax(ChartAxis::X);
    if (changed) {
        if (zoom.current() < ZoomHistory::MaxLevel) {
            const int level = zoom.advance();
            ZoomLevel& lv = zoom.level(level);
            lv.t = {h.Tmin, h.Tmax};
            lv.y1 = {h.Ymin[0], h.Ymax[0]};
            lv.y2 = two ? Range{h.Ymin[1], h.Ymax[1]} : zoom.level(level - 1).y2;
        } else {
            refuseZoom();
        }
    }
    setFixedPeriod(h.fixedPeriod, h.fixedCount, h.fixedUnit);
    SetActivationEnergy(h.activationEnergy);
    if (two)
        pSetZoom(2, zoom.current());
    pSetZoom(1, zoom.current());
    styles_->applySymbolShapes();
    UpdateY2Grid();
    UpdateTimeAxis();
    timeScrollBar()->setFocus();
    return true;
}

void Diagram::SetLanguage(short LanCode)
{
    texts::setLanguageOffset(LanCode);
    applyTexts();
}

QString Diagram::Titel() const { return kit_->header(); }
void Diagram::setTitel(const QString& title) { kit_->setHeader(title); }

void Diagram::Rename()
{
    const QWidget* host = hostWindow();
    const auto answer = ui::services().inputText(this, host ? host->windowTitle() : QString(), texts::T(1200), Titel());
    if (answer && !answer->isEmpty())
        setTitel(*answer);
}

void Diagram::Delete()
{
    removeChosenSeries(
        this, series_->table(), [this](int g) { return kit_->seriesCount(g); },
        [this](int g, int k) {
            const int before = kit_->seriesCount(1) + kit_->seriesCount(2);
            SeriesDelete(short(g), short(k));
            return kit_->seriesCount(1) + kit_->seriesCount(2) != before; // else the labels question was declined
        });
    if (NumGroups() == 0) {
        if (QWidget* host = hostWindow(); host && host != this)
            host->close();
    }
}

bool Diagram::PrintToDestination(QPainter* destination, const QVariant& X0, const QVariant& Y0,
                                 const QVariant& x1, const QVariant& y1)
{
    const auto area = printArea(destination, X0, Y0, x1, y1, logicalDpiX(), logicalDpiY());
    if (!area)
        return false;
    // The control takes the print size (in screen pixels), so that the time
    // axis labels and grids are chosen for the printed width; the host lays
    // its window out again afterwards.
    resize(area->controlSize);
    layoutControl();
    UpdateTimeAxis();
    UpdateY2Grid();
    cursor_->hide();
    if (!kit_->drawInto(destination, area->target))
        ui::message(this, QStringLiteral("Chart.DrawToDC fehlgeschlagen!"), ui::Icon::None, QString());
    return false;
}

QRect Diagram::printRect(int dpiX, int dpiY, double X0, double Y0, double x1, double y1)
{
    return plotvane::printRect(dpiX, dpiY, X0, Y0, x1, y1);
}

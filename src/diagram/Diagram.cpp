#include "diagram/Diagram.h"

#include "diagram/ArrayArgs.h"
#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"
#include "diagram/ChartStyles.h"
#include "diagram/ControlLayout.h"
#include "diagram/CursorReadout.h"
#include "diagram/DiagramParts.h"
#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/LabelTool.h"
#include "diagram/MouseZoom.h"
#include "diagram/SeriesGroups.h"
#include "diagram/StatusPanels.h"
#include "diagram/TimeZone.h"
#include "diagram/ZoomView.h"
#include "platform/UiServices.h"

#include <QAction>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace plotvane;
using Tool = DiagramToolbar;

Diagram::Diagram(QWidget* parent) : QWidget(parent)
{
    BusyPointer busy;
    timeZone().InitTimeZone();
    GridSettings& grid = shared().grid;
    grid.tAuto = grid.y1Auto = grid.y2Auto = true;
    grid.y1Interval = grid.y2Interval = 1;
    grid.tCount = 1;
    grid.tUnit = 0;
    fixedPeriod_ = false;
    fixedCount_ = 1;
    fixedUnit_ = 0;
    ladefehler_ = false;

    kit_ = createChartKit(this);
    // The control alone interprets mouse and keys on the chart.
    QWidget* chart = kit_->widget();
    chart->installEventFilter(this);
    chart->setMouseTracking(true);
    chart->setFocusPolicy(Qt::StrongFocus);
    series_ = std::make_unique<SeriesGroups>(*kit_);
    styles_ = std::make_unique<ChartStyles>(*kit_);
    view_ = std::make_unique<ZoomView>(*kit_, this, [this](bool shown) {
        if (toolbar_)
            tool(Tool::ZoomY2)->setEnabled(shown);
    });
    status_ = std::make_unique<StatusPanels>(this);
    toolbar_ = std::make_unique<DiagramToolbar>(this);
    cursor_ = std::make_unique<CursorMarkers>(*kit_);
    mouseZoom_ = std::make_unique<MouseZoom>(*kit_, view_->history());
    labels_ = std::make_unique<LabelTool>(*kit_, this);
    tool(Tool::Cursor)->setChecked(cursorOn_);
    setupMeasuring();
    wireToolbar();

    try {
        LoadDisplaySettings();
        kit_->setSeriesCount(1, 0);
        kit_->setSeriesCount(2, 0);
        kit_->clearLegend(1);
        kit_->clearLegend(2);
        kit_->setAxisShown(ChartAxis::Y2, false);
        view_->history().reset();
        toolbar_->bar()->show();
        tool(Tool::ZoomY2)->setEnabled(false);
        view_->refreshPlotRect();
    } catch (const std::exception& e) {
        ladefehler_ = true;
        ui::message(this, QStringLiteral("Error 0: ") + QString::fromLocal8Bit(e.what()), ui::Icon::Warning,
                    QStringLiteral("Diagram Initialize"));
    }
    applyTexts();
    updateLabelButton();
}

Diagram::~Diagram()
{
    SaveDisplaySettings();
    measureDetach();
}

// ------------------------------------------------------------- settings

void Diagram::LoadDisplaySettings()
{
    BusyPointer busy;
    zoomRight_ = tool(Tool::ZoomY2)->isChecked();
    Batch batch(*kit_);
    const auto store = openDisplayStore();
    const DisplaySettings st = readDisplaySettings(*store, styles_->defaults());

    cursorOn_ = st.cursor;
    tool(Tool::Cursor)->setChecked(cursorOn_);
    kit_->setLegendShown(st.legend);
    tool(Tool::Legend)->setChecked(kit_->legendShown());
    fixedUnit_ = st.rangeUnit;
    fixedCount_ = st.rangeCount;
    SetActivationEnergy(st.activationEnergy);
    measureHeight_ = st.measurePanelHeight;
    styles_->load(st);
    tool(Tool::Symbols)->setChecked(styles_->symbolsOn());
    view_->refreshPlotRect();
}

void Diagram::SaveDisplaySettings()
{
    DisplaySettings st;
    st.cursor = cursorOn_;
    st.legend = kit_->legendShown();
    styles_->save(st);
    st.rangeUnit = fixedUnit_;
    st.rangeCount = fixedCount_;
    st.activationEnergy = ActivationEnergy();
    st.measurePanelHeight = measureHeight_;
    const auto store = openDisplayStore();
    writeDisplaySettings(*store, st, styles_->symbolsOn());
}

// ---------------------------------------------------------------- toolbar

void Diagram::wireToolbar()
{
    // Every button but LabelAdd ends label-add mode, before its own action.
    for (int b = 0; b < Tool::ButtonCount; ++b)
        if (b != Tool::LabelAdd)
            connect(tool(Tool::Button(b)), &QAction::triggered, this, [this] { endLabelMode(); });
    connect(tool(Tool::Settings), &QAction::triggered, this, [this] { DialogSettings(); });
    connect(tool(Tool::ZoomAll), &QAction::triggered, this, [this] { ZoomAll(); });
    connect(tool(Tool::ZoomY1), &QAction::triggered, this, [this] { zoomRightAxis(false); });
    connect(tool(Tool::ZoomY2), &QAction::triggered, this, [this] { zoomRightAxis(true); });
    connect(tool(Tool::ZoomBack), &QAction::triggered, this, [this] { ZoomZurueck(); });
    connect(tool(Tool::Name), &QAction::triggered, this, [this] { Rename(); });
    connect(tool(Tool::Cursor), &QAction::triggered, this, [this] {
        ToggleCursor();
        SaveDisplaySettings();
    });
    connect(tool(Tool::Legend), &QAction::triggered, this, [this] {
        ToggleLegende();
        SaveDisplaySettings();
    });
    connect(tool(Tool::Symbols), &QAction::triggered, this, [this] {
        ToggleSymbole();
        SaveDisplaySettings();
    });
    connect(tool(Tool::Add), &QAction::triggered, this, [this] { emit AddSeriesButton(); });
    connect(tool(Tool::Remove), &QAction::triggered, this, [this] { Delete(); });
    connect(tool(Tool::LabelAdd), &QAction::toggled, this, [this](bool on) { labels_->setAddMode(on); });
    connect(tool(Tool::LabelRemove), &QAction::triggered, this, [this] {
        if (HasLabels())
            LabelRemove();
    });
    connect(tool(Tool::Measure), &QAction::triggered, this, [this] { ToggleMeasure(); });
}

void Diagram::zoomRightAxis(bool right)
{
    zoomRight_ = right;
    tool(right ? Tool::ZoomY2 : Tool::ZoomY1)->setChecked(true);
    tool(right ? Tool::ZoomY1 : Tool::ZoomY2)->setChecked(false);
}

void Diagram::applyTexts()
{
    toolbar_->retext();
    status_->retext();
    measureRetext();
}

QWidget* Diagram::hostWindow() const
{
    QWidget* w = parentWidget();
    while (w && w->windowTitle().isEmpty() && w->parentWidget())
        w = w->parentWidget();
    return w;
}

QString Diagram::hostCaption() const
{
    const QWidget* host = hostWindow();
    return host ? host->windowTitle() : QString();
}

// ---------------------------------------------------------------- records

QVariant Diagram::QuellModul(short g, short k) const
{
    const SeriesRecord* r = series_->record(g, k);
    return r ? QVariant(r->moduleIndex) : QVariant();
}

QVariant Diagram::QuellKanal(short g, short k) const
{
    const SeriesRecord* r = series_->record(g, k);
    return r ? QVariant(r->channel) : QVariant();
}

QVariant Diagram::QuellFormart(short g, short k) const
{
    const SeriesRecord* r = series_->record(g, k);
    return r ? QVariant(r->format) : QVariant();
}

QString Diagram::unitOf(int group) const
{
    return series_->table().unit(group);
}

QString Diagram::legendTextOf(int group, int series) const
{
    const SeriesRecord* r = series_->record(group, series);
    return r ? r->legend : QString();
}

short Diagram::NumGroups() const
{
    return short(groupsInUse(*kit_));
}

QVariant Diagram::NumSeries(short index) const
{
    return QVariant(int(SeriesTable::validGroup(index) ? kit_->seriesCount(index) : 0));
}

// ----------------------------------------------------------------- series

void Diagram::showSeriesMessage(int text, const QString& caption, const QString& kind)
{
    const QWidget* host = hostWindow();
    ui::message(this, texts::T(text) + caption + ' ' + kind,
                text == 1501 ? ui::Icon::Information : ui::Icon::Warning,
                host ? host->windowTitle() : QString());
}

bool Diagram::SeriesAdd(const QString& QuellModulCaption, short QuellModulFormart, short QuellModulIndex,
                        short QuellKanal, int Datensaetze, const QVariant& X, const QVariant& ypuffer,
                        const QString& Unit, const QString& Messart, bool Alarm, double AlarmMin,
                        double AlarmMax)
{
    if (Datensaetze < 1)
        return false;
    const ArrayArg xs = arrayArg(X);
    const ArrayArg ys = arrayArg(ypuffer);
    if (xs.size() < Datensaetze || ys.size() < Datensaetze || !allFinite(xs.data(), Datensaetze))
        return false;

    Batch batch(*kit_);
    BusyPointer busy;

    SeriesRecord record;
    record.caption = QuellModulCaption;
    record.format = QuellModulFormart;
    record.moduleIndex = QuellModulIndex;
    record.channel = QuellKanal;
    record.kind = Messart;
    record.alarm = Alarm;
    record.alarmMin = AlarmMin;
    record.alarmMax = AlarmMax;
    const SeriesGroups::Added added = series_->add(record, Unit, xs.data(), ys.data(), Datensaetze);
    if (added.refusal != SeriesGroups::Accepted) {
        showSeriesMessage(added.refusal, QuellModulCaption, Messart);
        return false;
    }
    kit_->setSymbolShape(added.group, added.series, styles_->shapeForNew(added.group, added.series));

    if (NumGroups() == 2) {
        UpdateY2Grid();
        layoutControl();
    }
    UpdateTimeAxis();
    measureSeriesChanged();
    return true;
}

bool Diagram::SeriesUpdate(short QuellFormart, short QuellModul, short QuellIndex, int Datensaetze,
                           const QVariant& X, const QVariant& Y)
{
    if (Datensaetze < 1)
        return false;
    const ArrayArg xs = arrayArg(X);
    const ArrayArg ys = rowArg(Y, QuellIndex);
    if (xs.size() < Datensaetze || ys.size() < Datensaetze || !allFinite(xs.data(), Datensaetze))
        return false;

    // Device data (format 0) marks instrument errors by values above
    // 99 999 999; anything below is a genuine reading and stays drawn.
    const double holeAbove = QuellFormart == 0 ? SeriesGroups::ErrorMarkerAbove : SeriesGroups::HoleAbove;
    const bool matched =
        series_->update(QuellFormart, QuellModul, QuellIndex, xs.data(), ys.data(), Datensaetze, holeAbove);

    if (matched) {
        measureSeriesChanged();
        if (fixedPeriod_) {
            double tmax = kit_->dataMax(ChartAxis::X);
            double tmin = tmax - periodDays();
            ZoomExplizit(1, tmin, tmax, kit_->viewMin(ChartAxis::Y), kit_->viewMax(ChartAxis::Y));
        } else if (view_->history().current() > 0) {
            ZoomXall();
        } else {
            ZoomAll();
        }
    }
    return false;
}

bool Diagram::SeriesDelete(short g, short index)
{
    if (!SeriesTable::validGroup(g) || index <= 0)
        return false;
    const int count = kit_->seriesCount(g);
    if (index <= count && count > 0) {
        bool go = true;
        if (kit_->labelCount() > 0) {
            go = ui::message(this, texts::T(1512), ui::Icon::Information, texts::T(1201),
                             ui::Buttons::OkCancel)
                 != ui::Answer::Cancel;
            if (go) {
                kit_->removeAllLabels();
                emit LabelsChanged();
            }
        }
        if (go) {
            BusyPointer busy;
            kit_->setBatched(true);
            const int groupsBefore = NumGroups();
            const double rightMin = kit_->viewMin(ChartAxis::Y2);
            const double rightMax = kit_->viewMax(ChartAxis::Y2);

            series_->remove(g, index);
            measureSeriesChanged();

            if (view_->history().current() == 0)
                ZoomAll();

            if (groupsBefore == 2 && NumGroups() == 1) {
                if (kit_->seriesCount(1) == 0)
                    series_->moveRightGroupLeft(rightMin, rightMax);
                series_->table().setUnit(2, QString());
                kit_->setAxisShown(ChartAxis::Y2, false);
                rightScrollBar()->hide();
                tool(Tool::ZoomY2)->setEnabled(false);
                if (zoomRight_) {
                    zoomRight_ = false;
                    tool(Tool::ZoomY2)->setChecked(false);
                    tool(Tool::ZoomY1)->setChecked(true);
                }
                layoutControl();
            } else if (NumGroups() == 0) {
                series_->table().setUnit(1, QString());
                series_->table().setUnit(2, QString());
            }
            if (kit_->legendShown())
                layoutControl();
            kit_->setBatched(false);
        }
    }
    updateLabelButton();
    return NumGroups() > 0;
}

// ----------------------------------------------------------------- ranges

QVariant Diagram::DatenTmin() const { return kit_->dataMin(ChartAxis::X); }
QVariant Diagram::DatenTmax() const { return kit_->dataMax(ChartAxis::X); }
QVariant Diagram::AnsichtTmin() const { return kit_->viewMin(ChartAxis::X); }
QVariant Diagram::AnsichtTmax() const { return kit_->viewMax(ChartAxis::X); }

QVariant Diagram::DatenYmin(short Axis) const
{
    const double m = kit_->dataMin(yAxisOf(Axis));
    return m == NoData ? m : m - lowerMargin(Axis);
}

QVariant Diagram::DatenYmax(short Axis) const
{
    const double m = kit_->dataMax(yAxisOf(Axis));
    return m == NoData ? m : m + upperMargin(Axis);
}

QVariant Diagram::AnsichtYmin(short Axis) const
{
    if (Axis != 1 && Axis != 2)
        return QVariant();
    return kit_->viewMin(yAxisOf(Axis));
}

QVariant Diagram::AnsichtYmax(short Axis) const
{
    if (Axis != 1 && Axis != 2)
        return QVariant();
    return kit_->viewMax(yAxisOf(Axis));
}

bool Diagram::ZoomedX() const
{
    return kit_->viewMin(ChartAxis::X) != kit_->dataMin(ChartAxis::X)
           || kit_->viewMax(ChartAxis::X) != kit_->dataMax(ChartAxis::X);
}

const ZoomHistory& Diagram::zoomHistory() const { return view_->history(); }
double Diagram::lowerMargin(int axis) const { return view_->lower(axis); }
double Diagram::upperMargin(int axis) const { return view_->upper(axis); }
QScrollBar* Diagram::timeScrollBar() const { return view_->bars()[ViewScrollBars::Time]; }
QScrollBar* Diagram::leftScrollBar() const { return view_->bars()[ViewScrollBars::Left]; }
QScrollBar* Diagram::rightScrollBar() const { return view_->bars()[ViewScrollBars::Right]; }

// ------------------------------------------------------------------- zoom

bool Diagram::ZoomAll()
{
    view_->zoomAll();
    layoutControl();
    return true;
}

bool Diagram::pSetZoom(short axis, int level) { return view_->showLevel(axis, level); }
bool Diagram::UpdateY2Grid() { return view_->updateRightGrid(); }
bool Diagram::UpdateTimeAxis() { return view_->updateTimeAxis(); }
void Diagram::ZoomXall() { view_->zoomTimeAll(); }

bool Diagram::ZoomExplizit(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax)
{
    return view_->zoomExplicit(Axis, Tmin, Tmax, Ymin, Ymax, false);
}

bool Diagram::ZoomExplizitErweitert(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax)
{
    return view_->zoomExplicit(Axis, Tmin, Tmax, Ymin, Ymax, true);
}

bool Diagram::ZoomZurueck()
{
    view_->back();
    return true;
}

short Diagram::CurrentZoomLevel(short) const
{
    return short(view_->history().current());
}

void Diagram::setFixedPeriod(bool on, int count, int unit)
{
    fixedPeriod_ = on;
    fixedCount_ = std::clamp(count, 1, 9999);
    fixedUnit_ = std::clamp(unit, 0, 3);
}

double Diagram::periodDays() const
{
    static constexpr double unitDays[] = {1 / 1440.0, 1 / 24.0, 1.0, 30.0};
    return fixedCount_ * unitDays[fixedUnit_];
}

bool Diagram::Grid_Tauto() const { return shared().grid.tAuto; }
void Diagram::setGrid_Tauto(bool on) { shared().grid.tAuto = on; }
bool Diagram::Grid_Y1auto() const { return shared().grid.y1Auto; }
void Diagram::setGrid_Y1auto(bool on) { shared().grid.y1Auto = on; }
bool Diagram::Grid_Y2auto() const { return shared().grid.y2Auto; }
void Diagram::setGrid_Y2auto(bool on) { shared().grid.y2Auto = on; }

bool Diagram::TimeZoneDeactivated() const { return timeZone().deactivated(); }
void Diagram::setTimeZoneDeactivated(bool on) { timeZone().setDeactivated(on); }

// ----------------------------------------------------------------- layout

void Diagram::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControl();
}

void Diagram::layoutControl()
{
    if (!layoutFits(this))
        return;
    Batch batch(*kit_);
    const bool two = NumGroups() == 2;
    QWidget* chart = kit_->widget();
    const bool widthChanged = layOut(this,
                                     {toolbar_->bar(), chart, timeScrollBar(), leftScrollBar(), rightScrollBar(),
                                      status_->bar(), measurePanelWidget(), measurePanelHeight()},
                                     showToolbar_, cursorOn_, two);
    tool(Tool::ZoomY2)->setEnabled(two);
    if (chart->isVisible() && !chart->hasFocus() && isActiveWindow())
        chart->setFocus();

    view_->refreshPlotRect();
    if (widthChanged) {
        UpdateTimeAxis();
        if (two)
            UpdateY2Grid();
    }
    shortenLegends();
}

void Diagram::shortenLegends()
{
    const double room = kit_->widget()->width() - 1500 / (1440.0 / std::max(1, logicalDpiX()));
    const QFontMetrics fm(font());
    for (int g = 1; g <= 2; ++g) {
        const QStringList shown = kit_->legendTexts(g);
        for (int k = 1; k <= kit_->seriesCount(g); ++k) {
            const QString text = fittedLegend(series_->table().at(g, k).legend, room, fm);
            if (shown.value(k - 1) != text)
                kit_->setLegendText(g, k, text);
        }
    }
}

void Diagram::setShowToolbar(bool on)
{
    showToolbar_ = on;
    layoutControl();
}

// --------------------------------------------------------------- switches

void Diagram::ToggleCursor()
{
    cursorOn_ = !cursorOn_;
    tool(Tool::Cursor)->setChecked(cursorOn_);
    if (!cursorOn_)
        cursor_->hide();
    layoutControl();
    emit CursorChanged();
}

void Diagram::ToggleLegende()
{
    BusyPointer busy;
    kit_->setLegendShown(!kit_->legendShown());
    tool(Tool::Legend)->setChecked(kit_->legendShown());
    layoutControl();
    kit_->redraw();
    emit LegendChanged();
}

void Diagram::ToggleSymbole()
{
    SetSymbole(!styles_->symbolsOn());
}

void Diagram::SetSymbole(bool State)
{
    {
        BusyPointer busy;
        Batch batch(*kit_);
        styles_->setSymbols(State);
        tool(Tool::Symbols)->setChecked(State);
    }
    emit SymbolsChanged();
}

bool Diagram::IsShowingLegend() const { return tool(Tool::Legend)->isChecked(); }
bool Diagram::IsShowingCursor() const { return tool(Tool::Cursor)->isChecked(); }
bool Diagram::IsShowingSymbols() const { return tool(Tool::Symbols)->isChecked(); }

// ------------------------------------------------------------------ labels

bool Diagram::LabelAdd(short group, short series, int Point, const QString& Text)
{
    if (Text.isEmpty())
        return true;
    if (!labels_->add(group, series, Point, Text)) {
        // The caller hears why, as "Error", the number a host's language
        // gives an index out of range, and the description.
        constexpr int kSubscriptOutOfRange = 9;
        ui::message(this, QStringLiteral("Error ") + QString::number(kSubscriptOutOfRange) + QLatin1Char('\n') +
                              texts::T(1520),
                    ui::Icon::None, hostCaption(), ui::Buttons::Ok);
        return false;
    }
    updateLabelButton();
    return true;
}

bool Diagram::labelPointExists(short group, short series, int point) const
{
    return labels_->pointExists(group, series, point);
}

short Diagram::LabelCount() const { return short(kit_->labelCount()); }
QString Diagram::LabelText(short index) const { return kit_->labelText(index); }
short Diagram::LabelGroup(short index) const { return short(kit_->labelGroup(index)); }
short Diagram::LabelSeries(short index) const { return short(kit_->labelSeries(index)); }
int Diagram::LabelPoint(short index) const { return kit_->labelPoint(index); }
bool Diagram::HasLabels() const { return kit_->labelCount() > 0; }
bool Diagram::labelAddMode() const { return labels_->addMode(); }

void Diagram::LabelRemove()
{
    labels_->removeByDialog();
    updateLabelButton();
    emit LabelsChanged();
}

void Diagram::LabelAddManually()
{
    labels_->setAddMode(true);
}

void Diagram::endLabelMode()
{
    labels_->setAddMode(false);
    const QSignalBlocker block(tool(Tool::LabelAdd));
    tool(Tool::LabelAdd)->setChecked(false);
}

void Diagram::updateLabelButton()
{
    tool(Tool::LabelRemove)->setEnabled(HasLabels());
}

void Diagram::placeLabelAt(QPoint pixel)
{
    const PointHit hit = cursor_->hitAt(pixel);
    if (!hit.found())
        return;
    labels_->placeAt(hit, series_->table().unit(hit.group));
    endLabelMode();
    updateLabelButton();
    // Also after editing an existing label's text, so that the host learns
    // of every change to its labels.
    emit LabelsChanged();
}

QStatusBar* Diagram::statusBar() const { return status_->bar(); }

QString Diagram::statusText(int panel) const
{
    return status_->text(panel);
}

bool Diagram::IsBatched() const { return kit_->isBatched(); }
void Diagram::setIsBatched(bool on) { kit_->setBatched(on); }

void Diagram::redrawNow() { kit_->redrawNow(); }

QString Diagram::versionText(int major, int minor, int revision)
{
    QString s = QStringLiteral("Plotvane.ocx V%1.%2").arg(major).arg(minor);
    if (revision != 0)
        s += QStringLiteral(".%1").arg(revision);
    return s;
}

QString Diagram::VersionString() const
{
    return versionText(VersionMajor, VersionMinor, VersionRevision);
}

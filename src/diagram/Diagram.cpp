#include "diagram/Diagram.h"

#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"
#include "diagram/CursorReadout.h"
#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/NumberText.h"
#include "diagram/Pictures.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "diagram/frm_DiagrammLoeschen.h"
#include "diagram/frm_DiagrammSettings.h"
#include "diagram/frm_LabelsLoeschen.h"
#include "platform/PathText.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QSettings>
#include <QPainter>
#include <QPaintDevice>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>
#include <cmath>
#include <stdexcept>

using namespace plotvane;

namespace {

// Busy pointer for the length of a scope.
struct BusyPointer {
    BusyPointer() { ui::services().setBusyPointer(true); }
    ~BusyPointer() { ui::services().setBusyPointer(false); }
};

// Keeps the chart batched for the length of a scope and restores the flag.
struct Batch {
    ChartKit& kit;
    bool was;
    explicit Batch(ChartKit& k, bool on = true) : kit(k), was(k.isBatched()) { kit.setBatched(on); }
    ~Batch() { kit.setBatched(was); }
};

// A read-only view of a one-dimensional array argument. A QList<double> is
// shared, not copied; a QVariantList is converted.
struct ArrayArg {
    QList<double> list;
    const double* data() const { return list.constData(); }
    qsizetype size() const { return list.size(); }
};

ArrayArg arrayArg(const QVariant& v)
{
    ArrayArg a;
    if (v.metaType() == QMetaType::fromType<QList<double>>()) {
        a.list = v.value<QList<double>>();
    } else if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList l = v.toList();
        a.list.reserve(l.size());
        for (const QVariant& e : l) {
            bool ok = false;
            const double d = e.toDouble(&ok);
            a.list.push_back(ok ? d : HoleValue);
        }
    }
    return a;
}

// Row `row` (1-based) of a two-dimensional array argument.
ArrayArg rowArg(const QVariant& v, int row)
{
    if (row < 1)
        return {};
    if (v.metaType() == QMetaType::fromType<QList<QList<double>>>()) {
        const auto rows = v.value<QList<QList<double>>>();
        if (row <= rows.size())
            return ArrayArg{rows[row - 1]};
        return {};
    }
    if (v.metaType() == QMetaType::fromType<QVariantList>()) {
        const QVariantList rows = v.toList();
        if (row <= rows.size())
            return arrayArg(rows[row - 1]);
    }
    return {};
}

bool allFinite(const double* x, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}

ChartAxis yAxisOf(int axis)
{
    return axis == 2 ? ChartAxis::Y2 : ChartAxis::Y;
}

// Values above this stand for an instrument error code, never a measurement.
constexpr double ErrorMarkerAbove = 99999999.0;
// Values above this are the hole value.
constexpr double HoleAbove = 1e307;

} // namespace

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
    scrT_ = new QScrollBar(Qt::Horizontal, this);
    scrY1_ = new QScrollBar(Qt::Vertical, this);
    scrY2_ = new QScrollBar(Qt::Vertical, this);
    // Y bars run from the bottom (data minimum) upwards.
    scrY1_->setInvertedAppearance(true);
    scrY2_->setInvertedAppearance(true);
    scrY1_->setInvertedControls(false);
    scrY2_->setInvertedControls(false);
    for (QScrollBar* b : {scrT_, scrY1_, scrY2_}) {
        b->setRange(0, ScrollUnits);
        b->hide();
    }
    connect(scrT_, &QScrollBar::valueChanged, this, &Diagram::onTimeScroll);
    connect(scrY1_, &QScrollBar::valueChanged, this, &Diagram::onLeftScroll);
    connect(scrY2_, &QScrollBar::valueChanged, this, &Diagram::onRightScroll);

    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setMinimumWidth(40);
        status_->addWidget(panels_[i], i == 4 ? 3 : 1);
    }
    buildToolbar();

    try {
        LoadDisplaySettings();
        kit_->setSeriesCount(1, 0);
        kit_->setSeriesCount(2, 0);
        kit_->clearLegend(1);
        kit_->clearLegend(2);
        kit_->setAxisShown(ChartAxis::Y2, false);
        zoom_.reset();
        toolbar_->show();
        actZoomY2_->setEnabled(false);
        plotRect_ = kit_->plotRect();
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
}

// ------------------------------------------------------------- settings

void Diagram::LoadDisplaySettings()
{
    BusyPointer busy;
    zoomRight_ = actZoomY2_->isChecked();
    Batch batch(*kit_);
    DisplaySettings defaults;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            CurveStyle c = kit_->style(g, k);
            c.symbolShape = 2;
            defaults.curves[g - 1][k - 1] = c;
        }
    const auto store = openDisplayStore();
    const DisplaySettings st = readDisplaySettings(*store, defaults);

    cursorOn_ = st.cursor;
    actCursor_->setChecked(cursorOn_);
    kit_->setLegendShown(st.legend);
    actLegend_->setChecked(kit_->legendShown());
    symbolsOn_ = st.symbols;
    SharedState& sh = shared();
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < MaxSeriesPerGroup; ++k) {
            savedShapes_[g][k] = st.savedShapes[g][k];
            sh.curves[g][k] = st.curves[g][k];
        }
    fixedUnit_ = st.rangeUnit;
    fixedCount_ = st.rangeCount;
    GridSettings& grid = sh.grid;
    grid.tUnit = st.timeGridUnit;
    grid.tCount = st.timeGridCount;
    grid.y1Interval = st.leftInterval;
    grid.y2Interval = st.rightInterval;
    grid.tColor = st.gridLines[0].color;
    grid.tPattern = st.gridLines[0].pattern;
    grid.tWidth = st.gridLines[0].width;
    grid.yColor = st.gridLines[1].color;
    grid.yPattern = st.gridLines[1].pattern;
    grid.yWidth = st.gridLines[1].width;

    applyCurveTable();
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k)
            kit_->setSymbolShape(g, k, symbolsOn_ ? savedShapes_[g - 1][k - 1] : 1);
    actSymbols_->setChecked(symbolsOn_);
    applyGridLines();
    plotRect_ = kit_->plotRect();
}

void Diagram::SaveDisplaySettings()
{
    DisplaySettings st;
    st.cursor = cursorOn_;
    st.legend = kit_->legendShown();
    st.symbols = symbolsOn_;
    const SharedState& sh = shared();
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < MaxSeriesPerGroup; ++k) {
            st.savedShapes[g][k] = savedShapes_[g][k];
            st.curves[g][k] = sh.curves[g][k];
        }
    for (int a = 0; a < 2; ++a) {
        const GridLineStyle l = kit_->gridStyle(a == 0 ? ChartAxis::X : ChartAxis::Y);
        st.gridLines[a] = {l.pattern, l.color, l.width};
    }
    st.timeGridUnit = sh.grid.tUnit;
    st.timeGridCount = sh.grid.tCount;
    st.leftInterval = sh.grid.y1Interval;
    st.rightInterval = sh.grid.y2Interval;
    st.rangeUnit = fixedUnit_;
    st.rangeCount = fixedCount_;
    const auto store = openDisplayStore();
    writeDisplaySettings(*store, st, symbolsOn_);
}

void Diagram::applyCurveTable()
{
    Batch batch(*kit_);
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            CurveStyle c = shared().curves[g - 1][k - 1];
            c.symbolShape = kit_->symbolShape(g, k); // shapes follow the symbol switch
            kit_->setStyle(g, k, c);
        }
}

void Diagram::applyGridLines()
{
    const GridSettings& grid = shared().grid;
    kit_->setGridStyle(ChartAxis::X, grid.tPattern, grid.tColor, grid.tWidth);
    kit_->setGridStyle(ChartAxis::Y, grid.yPattern, grid.yColor, grid.yWidth);
}

void Diagram::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setIconSize(QSize(16, 16));
    toolbar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto add = [this](const char* description, const QString& caption, bool toggle) {
        QAction* a = toolbar_->addAction(pictures::toolbarIcon(QLatin1String(description)), caption);
        a->setObjectName(QLatin1String(description));
        a->setCheckable(toggle);
        // Every button but LabelAdd ends label-add mode.
        if (qstrcmp(description, "LabelAdd") != 0)
            connect(a, &QAction::triggered, this, [this] { endLabelMode(); });
        return a;
    };
    actSettings_ = add("Settings", QStringLiteral("Settings"), false);
    toolbar_->addSeparator();
    actZoomAll_ = add("ZoomAll", QStringLiteral("Zoom all"), false);
    actZoomY1_ = add("ZoomY1", QStringLiteral("Y1"), true);
    actZoomY2_ = add("ZoomY2", QStringLiteral("Y2"), true);
    actZoomBack_ = add("ZoomBack", QStringLiteral("Back"), false);
    toolbar_->addSeparator();
    actName_ = add("Name", QStringLiteral("Name"), false);
    actCursor_ = add("Cursor", QStringLiteral("Cursor"), true);
    actLegend_ = add("Legend", QStringLiteral("Legend"), true);
    actSymbols_ = add("Symbols", QStringLiteral("Symbols"), true);
    toolbar_->addSeparator();
    actAdd_ = add("Add", QStringLiteral("Add"), false);
    actRemove_ = add("Remove", QStringLiteral("Remove"), false);
    toolbar_->addSeparator();
    actLabelAdd_ = add("LabelAdd", QStringLiteral("Label+"), true);
    actLabelRemove_ = add("LabelRemove", QStringLiteral("Label-"), false);

    actZoomY1_->setChecked(true);
    actCursor_->setChecked(cursorOn_);
    connect(actSettings_, &QAction::triggered, this, [this] { DialogSettings(); });
    connect(actZoomAll_, &QAction::triggered, this, [this] { ZoomAll(); });
    connect(actZoomY1_, &QAction::triggered, this, [this] {
        zoomRight_ = false;
        actZoomY1_->setChecked(true);
        actZoomY2_->setChecked(false);
    });
    connect(actZoomY2_, &QAction::triggered, this, [this] {
        zoomRight_ = true;
        actZoomY2_->setChecked(true);
        actZoomY1_->setChecked(false);
    });
    connect(actZoomBack_, &QAction::triggered, this, [this] { ZoomZurueck(); });
    connect(actName_, &QAction::triggered, this, [this] { Rename(); });
    connect(actCursor_, &QAction::triggered, this, [this] {
        ToggleCursor();
        SaveDisplaySettings();
    });
    connect(actLegend_, &QAction::triggered, this, [this] {
        ToggleLegende();
        SaveDisplaySettings();
    });
    connect(actSymbols_, &QAction::triggered, this, [this] {
        ToggleSymbole();
        SaveDisplaySettings();
    });
    connect(actAdd_, &QAction::triggered, this, [this] { emit AddSeriesButton(); });
    connect(actRemove_, &QAction::triggered, this, [this] { Delete(); });
    connect(actLabelAdd_, &QAction::toggled, this, [this](bool on) {
        labelAddMode_ = on;
        kit_->widget()->setCursor(on ? pictures::labelPointer() : QCursor(Qt::ArrowCursor));
    });
    connect(actLabelRemove_, &QAction::triggered, this, [this] {
        if (HasLabels())
            LabelRemove();
    });
}

void Diagram::applyTexts()
{
    const std::pair<QAction*, int> tips[] = {
        {actSettings_, 1001}, {actZoomAll_, 1002}, {actZoomY1_, 1003}, {actZoomY2_, 1004},
        {actZoomBack_, 1005}, {actName_, 1006},    {actCursor_, 1007}, {actLegend_, 1008},
        {actSymbols_, 1009},  {actAdd_, 1010},     {actRemove_, 1011}, {actLabelAdd_, 1015},
        {actLabelRemove_, 1016}};
    for (const auto& [action, text] : tips) {
        action->setToolTip(texts::T(text));
        action->setText(texts::T(text));
        if (QWidget* button = toolbar_->widgetForAction(action))
            button->setAccessibleName(texts::T(text));
    }
    const int panelTexts[5] = {1100, 1102, 1101, 1103, 1104};
    for (int i = 0; i < 5; ++i) {
        panels_[i]->setToolTip(texts::T(panelTexts[i]));
        panels_[i]->setAccessibleName(texts::T(panelTexts[i]));
    }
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

const Diagram::SeriesRecord* Diagram::recordAt(short g, short s) const
{
    if (!validGroup(g) || s < 1 || s > kit_->seriesCount(g))
        return nullptr;
    return &record(g, s);
}

QVariant Diagram::QuellModul(short g, short k) const
{
    const SeriesRecord* r = recordAt(g, k);
    return r ? QVariant(r->moduleIndex) : QVariant();
}

QVariant Diagram::QuellKanal(short g, short k) const
{
    const SeriesRecord* r = recordAt(g, k);
    return r ? QVariant(r->channel) : QVariant();
}

QVariant Diagram::QuellFormart(short g, short k) const
{
    const SeriesRecord* r = recordAt(g, k);
    return r ? QVariant(r->format) : QVariant();
}

QString Diagram::unitOf(int group) const
{
    return validGroup(group) ? unit_[group - 1] : QString();
}

QString Diagram::legendTextOf(int group, int series) const
{
    const SeriesRecord* r = recordAt(short(group), short(series));
    return r ? r->legend : QString();
}

short Diagram::NumGroups() const
{
    return short((kit_->seriesCount(1) > 0 ? 1 : 0) + (kit_->seriesCount(2) > 0 ? 1 : 0));
}

QVariant Diagram::NumSeries(short index) const
{
    return QVariant(int(validGroup(index) ? kit_->seriesCount(index) : 0));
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

    const int groups = NumGroups();
    int g = 0;
    if (groups == 0)
        g = 1;
    else if (groups == 1)
        g = Unit == unit_[0] ? 1 : 2;
    else
        g = Unit == unit_[0] ? 1 : Unit == unit_[1] ? 2 : 0;
    if (g == 0) {
        showSeriesMessage(1500, QuellModulCaption, Messart);
        return false;
    }

    const double first = xs.data()[0];
    const double last = xs.data()[Datensaetze - 1];
    for (int gg = 1; gg <= 2; ++gg) {
        for (int s = 1; s <= kit_->seriesCount(gg); ++s) {
            const SeriesRecord& r = record(gg, s);
            if (r.caption == QuellModulCaption && r.kind == Messart && kit_->pointX(gg, s, 1) == first
                && kit_->pointX(gg, s, kit_->pointCount(gg, s)) == last) {
                showSeriesMessage(1501, QuellModulCaption, Messart);
                return false;
            }
        }
    }
    if (kit_->seriesCount(g) >= MaxSeriesPerGroup) {
        showSeriesMessage(1502, QuellModulCaption, Messart);
        return false;
    }

    // The axes change only once the series is sure to be added.
    if (g == 1 && groups < 2) {
        kit_->setAxisTitle(ChartAxis::Y, Unit);
        kit_->setAxisShown(ChartAxis::Y2, false);
    } else if (g == 2 && groups <= 1) {
        kit_->setAxisTitle(ChartAxis::Y2, Unit);
        kit_->setAxisShown(ChartAxis::Y2, true);
    }

    const int d = kit_->seriesCount(g) + 1;
    kit_->setSeriesCount(g, d);
    kit_->setSeriesData(g, d, xs.data(), ys.data(), Datensaetze, HoleAbove);
    SeriesRecord& r = record(g, d);
    r.caption = QuellModulCaption;
    r.format = QuellModulFormart;
    r.moduleIndex = QuellModulIndex;
    r.channel = QuellKanal;
    r.kind = Messart;
    r.legend = QuellModulCaption + QStringLiteral(": ") + Messart + QStringLiteral(" [") + Unit + ']';
    r.alarm = Alarm;
    r.alarmMin = AlarmMin;
    r.alarmMax = AlarmMax;
    kit_->appendLegend(g, r.legend);
    unit_[g - 1] = Unit;
    kit_->setSymbolShape(g, d, symbolsOn_ ? shared().curves[g - 1][d - 1].symbolShape : 1);

    if (NumGroups() == 2) {
        UpdateY2Grid();
        layoutControl();
    }
    UpdateTimeAxis();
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
    const double holeAbove = QuellFormart == 0 ? ErrorMarkerAbove : HoleAbove;
    bool matched = false;
    kit_->setBatched(true);
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= kit_->seriesCount(g); ++s) {
            const SeriesRecord& r = record(g, s);
            if (r.moduleIndex == QuellModul && r.channel == QuellIndex && r.format == QuellFormart) {
                kit_->setSeriesData(g, s, xs.data(), ys.data(), Datensaetze, holeAbove);
                matched = true;
            }
        }
    }
    kit_->setBatched(false);

    if (matched) {
        if (fixedPeriod_) {
            double tmax = kit_->dataMax(ChartAxis::X);
            double tmin = tmax - periodDays();
            ZoomExplizit(1, tmin, tmax, kit_->viewMin(ChartAxis::Y), kit_->viewMax(ChartAxis::Y));
        } else if (zoom_.current() > 0) {
            ZoomXall();
        } else {
            ZoomAll();
        }
    }
    return false;
}

bool Diagram::SeriesDelete(short g, short index)
{
    if (!validGroup(g) || index <= 0)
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

            for (int k = index; k < count; ++k) {
                kit_->moveSeriesData(g, k + 1, g, k);
                record(g, k) = record(g, k + 1);
            }
            record(g, count) = SeriesRecord{};
            kit_->removeLegend(g, index);
            kit_->setSeriesCount(g, count - 1);

            if (zoom_.current() == 0)
                ZoomAll();

            if (groupsBefore == 2 && NumGroups() == 1) {
                if (kit_->seriesCount(1) == 0) {
                    const int n = kit_->seriesCount(2);
                    unit_[0] = unit_[1];
                    kit_->setSeriesCount(1, n);
                    kit_->clearLegend(1);
                    for (int s = 1; s <= n; ++s) {
                        kit_->moveSeriesData(2, s, 1, s);
                        record(1, s) = record(2, s);
                        record(2, s) = SeriesRecord{};
                        kit_->appendLegend(1, record(1, s).legend);
                    }
                    kit_->setView(ChartAxis::Y, rightMin, rightMax);
                    kit_->setSeriesCount(2, 0);
                    kit_->clearLegend(2);
                    kit_->setAxisTitle(ChartAxis::Y, unit_[0]);
                }
                unit_[1].clear();
                kit_->setAxisShown(ChartAxis::Y2, false);
                scrY2_->hide();
                actZoomY2_->setEnabled(false);
                if (zoomRight_) {
                    zoomRight_ = false;
                    actZoomY2_->setChecked(false);
                    actZoomY1_->setChecked(true);
                }
                layoutControl();
            } else if (NumGroups() == 0) {
                unit_[0].clear();
                unit_[1].clear();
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

// ------------------------------------------------------------------- zoom

bool Diagram::ZoomAll()
{
    for (int axis = 1; axis <= 2; ++axis) {
        const ChartAxis a = yAxisOf(axis);
        const double F = kit_->dataMin(a), G = kit_->dataMax(a);
        const double m = defaultMargin(F, G);
        lower_[axis - 1] = upper_[axis - 1] = m;
        zoom_.level(0).axis(axis) = {F - m, G + m};
    }
    const double u = kit_->dataMin(ChartAxis::X), v = kit_->dataMax(ChartAxis::X);
    if (u != NoData && v != NoData) {
        const double twoSeconds = 2.0 / 86400.0;
        zoom_.level(0).t = u == v ? Range{u - twoSeconds, v + twoSeconds} : Range{u, v};
        zoom_.setCurrent(0);
        pSetZoom(1, 0);
        pSetZoom(2, 0);
    }
    layoutControl();
    return true;
}

bool Diagram::pSetZoom(short axis, int level)
{
    if (level < 0 || level > zoom_.current())
        return false;
    busy_ = true;
    const int yi = axis == 2 ? 2 : 1;
    const ChartAxis ya = yAxisOf(axis);
    const ZoomLevel& lv = zoom_.level(level);
    const Range& yr = lv.axis(yi);
    if (level > 0) {
        const double F = kit_->dataMin(ya), G = kit_->dataMax(ya);
        if (yr.min < F)
            lower_[yi - 1] = F - yr.min;
        if (yr.max > G)
            upper_[yi - 1] = yr.max - G;
    }
    pSetDisplayRange(axis, lv.t.min, lv.t.max, yr.min, yr.max);
    kit_->redraw();
    plotRect_ = kit_->plotRect();
    zoom_.setCurrent(level);
    busy_ = false;
    return true;
}

void Diagram::applyScroll(QScrollBar* bar, const ScrollState& s, bool /*vertical*/)
{
    // Programmatic changes must not come back as user scrolling.
    const QSignalBlocker block(bar);
    bar->setRange(std::min(s.minimum, s.maximum), std::max(s.minimum, s.maximum));
    bar->setValue(s.value);
    bar->setPageStep(s.page);
    bar->setSingleStep(s.smallChange);
    bar->setEnabled(s.enabled);
}

bool Diagram::pSetDisplayRange(int axis, double Tmin, double Tmax, double Ymin, double Ymax)
{
    Ymin = rounding::roundHalfEven(Ymin, 8);
    Ymax = rounding::roundHalfEven(Ymax, 8);
    if (Ymin == Ymax)
        Ymax -= 1e-7;
    BusyPointer busy;
    const bool wasBatched = kit_->isBatched();
    kit_->setBatched(false);
    try {
        if (Tmin != kit_->viewMin(ChartAxis::X) || Tmax != kit_->viewMax(ChartAxis::X))
            kit_->setView(ChartAxis::X, Tmin, Tmax);
        if (Ymin > Ymax)
            std::swap(Ymin, Ymax);
        kit_->setView(yAxisOf(axis), Ymin, Ymax);

        const double u = kit_->dataMin(ChartAxis::X), v = kit_->dataMax(ChartAxis::X);
        const ScrollState ts = timeScroll(u, v, kit_->viewMin(ChartAxis::X), kit_->viewMax(ChartAxis::X));
        stepT_ = ts.step;
        pageT_ = ts.page;
        applyScroll(scrT_, ts, false);

        UpdateTimeAxis();

        // Left view within data and margins.
        const double F = kit_->dataMin(ChartAxis::Y), G = kit_->dataMax(ChartAxis::Y);
        double D = kit_->viewMin(ChartAxis::Y), E = kit_->viewMax(ChartAxis::Y);
        if (D < F - lower_[0])
            D = F - lower_[0];
        if (E < D || E > G + upper_[0])
            E = G + upper_[0];
        if (D != kit_->viewMin(ChartAxis::Y) || E != kit_->viewMax(ChartAxis::Y))
            kit_->setView(ChartAxis::Y, D, E);

        const GridSettings& grid = shared().grid;
        if (grid.y1Auto || !(grid.y1Interval > 0))
            kit_->setGrid(ChartAxis::Y, 0, -1);
        else
            kit_->setGrid(ChartAxis::Y, grid.y1Interval, plotvane::labelPrecision(grid.y1Interval, E - D));

        const ScrollState ls = yScroll(F, G, lower_[0], upper_[0], D, E);
        stepY1_ = ls.step;
        pageY1_ = ls.page;
        if (!ls.enabled)
            kit_->setView(ChartAxis::Y, F - lower_[0], G + upper_[0]);
        applyScroll(scrY1_, ls, true);

        if (NumGroups() == 2 && axis == 2) {
            const double F2 = kit_->dataMin(ChartAxis::Y2), G2 = kit_->dataMax(ChartAxis::Y2);
            double D2 = kit_->viewMin(ChartAxis::Y2), E2 = kit_->viewMax(ChartAxis::Y2);
            if (D2 < F2 - lower_[1])
                D2 = F2 - lower_[1];
            if (E2 > G2 + upper_[1])
                E2 = G2 + upper_[1];
            if (D2 != kit_->viewMin(ChartAxis::Y2) || E2 != kit_->viewMax(ChartAxis::Y2))
                kit_->setView(ChartAxis::Y2, D2, E2);
            const ScrollState rs = yScroll(F2, G2, lower_[1], upper_[1], D2, E2);
            stepY2_ = rs.step;
            pageY2_ = rs.page;
            applyScroll(scrY2_, rs, true);
            UpdateY2Grid();
        }
    } catch (const std::exception& e) {
        ui::message(this, QStringLiteral("Fehler 0: ") + QString::fromLocal8Bit(e.what()), ui::Icon::Critical,
                    QStringLiteral("Plotvane pSDR"));
    }
    kit_->setBatched(wasBatched);
    return true;
}

bool Diagram::UpdateY2Grid()
{
    BusyPointer busy;
    Batch batch(*kit_);
    double spacing = 0;
    int precision = -1;
    const double lo = kit_->viewMin(ChartAxis::Y2), hi = kit_->viewMax(ChartAxis::Y2);
    if (kit_->axisShown(ChartAxis::Y2) && lo != NoData && hi != NoData) {
        const double span = hi - lo;
        const GridSettings& grid = shared().grid;
        if (grid.y2Auto) {
            const GridChoice c = autoRightGrid(span, kit_->viewMax(ChartAxis::Y) - kit_->viewMin(ChartAxis::Y),
                                               kit_->gridSpacing(ChartAxis::Y));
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
    kit_->setGrid(ChartAxis::Y2, spacing, std::max(precision, spacing > 0 ? 0 : -1));
    const bool shown = kit_->axisShown(ChartAxis::Y2);
    scrY2_->setVisible(shown && NumGroups() == 2 && width() > 0);
    actZoomY2_->setEnabled(shown);
    return true;
}

void Diagram::ZoomXall()
{
    const double u = kit_->dataMin(ChartAxis::X), v = kit_->dataMax(ChartAxis::X);
    const int level = zoom_.current();
    zoom_.level(0).t = {u, v};
    zoom_.level(level).t = {u, v};
    pSetZoom(2, level);
    UpdateY2Grid();
    pSetZoom(1, level);
    UpdateTimeAxis();
}

bool Diagram::zoomExplicit(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax, bool widen)
{
    if (!std::isfinite(Tmin) || !std::isfinite(Tmax) || !std::isfinite(Ymin) || !std::isfinite(Ymax))
        return false;
    const double u = kit_->dataMin(ChartAxis::X), v = kit_->dataMax(ChartAxis::X);
    if (Tmin < u)
        Tmin = u;
    if (Tmax > v)
        Tmax = v;
    const int yi = Axis == 2 ? 2 : 1;
    if (widen) {
        const ChartAxis ya = yAxisOf(Axis);
        const double F = kit_->dataMin(ya), G = kit_->dataMax(ya);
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
        pSetZoom(2, level);
        UpdateY2Grid();
    } else {
        lv.y1 = {Ymin, Ymax};
        lv.y2 = prev.y2;
        pSetZoom(1, level);
    }
    UpdateTimeAxis();
    return true;
}

bool Diagram::ZoomExplizit(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax)
{
    return zoomExplicit(Axis, Tmin, Tmax, Ymin, Ymax, false);
}

bool Diagram::ZoomExplizitErweitert(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax)
{
    return zoomExplicit(Axis, Tmin, Tmax, Ymin, Ymax, true);
}

bool Diagram::ZoomZurueck()
{
    int level = zoom_.current();
    if (level > 0)
        --level;
    pSetZoom(2, level);
    pSetZoom(1, level);
    return true;
}

short Diagram::CurrentZoomLevel(short) const
{
    return short(zoom_.current());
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

// ----------------------------------------------------------- scroll bars

void Diagram::onTimeScroll(int value)
{
    if (busy_)
        return;
    Batch batch(*kit_);
    const double u = kit_->dataMin(ChartAxis::X);
    if (u == NoData)
        return;
    const double tmin = value * stepT_ + u;
    const double tmax = (value + pageT_) * stepT_ + u;
    pSetDisplayRange(1, tmin, tmax, kit_->viewMin(ChartAxis::Y), kit_->viewMax(ChartAxis::Y));
    pSetDisplayRange(2, tmin, tmax, kit_->viewMin(ChartAxis::Y2), kit_->viewMax(ChartAxis::Y2));
}

void Diagram::onLeftScroll(int value)
{
    if (busy_)
        return;
    Batch batch(*kit_);
    const double base = kit_->dataMin(ChartAxis::Y) - lower_[0];
    pSetDisplayRange(1, kit_->viewMin(ChartAxis::X), kit_->viewMax(ChartAxis::X), value * stepY1_ + base,
                     (value + pageY1_) * stepY1_ + base);
}

void Diagram::onRightScroll(int value)
{
    if (busy_)
        return;
    Batch batch(*kit_);
    const double base = kit_->dataMin(ChartAxis::Y2) - lower_[1];
    pSetDisplayRange(2, kit_->viewMin(ChartAxis::X), kit_->viewMax(ChartAxis::X), value * stepY2_ + base,
                     (value + pageY2_) * stepY2_ + base);
}

// -------------------------------------------------------------- time axis

bool Diagram::UpdateTimeAxis()
{
    Batch batch(*kit_);
    BusyPointer busy;
    const double a = kit_->viewMin(ChartAxis::X);
    const double b = kit_->viewMax(ChartAxis::X);
    if (a == NoData)
        return true;
    if (b != NoData) {
        const GridSettings& grid = shared().grid;
        const TimeGridSettings tg{grid.tAuto, grid.tCount, grid.tUnit};
        const QFontMetrics fm(font());
        const TimeAxisLabels labels = computeTimeAxis(
            a, b, tg, timeZone(), plotRect_.width(), [&fm](const QString& s) { return fm.horizontalAdvance(s); });
        if (labels.valid) {
            kit_->setAxisTitle(ChartAxis::X, labels.title);
            kit_->setValueLabels(labels.positions, labels.texts);
        }
    }
    if (!scrT_->isVisibleTo(this) || !scrY1_->isVisibleTo(this)) {
        scrT_->show();
        scrY1_->show();
    }
    return true;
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
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    const auto px = [&](double twips) { return int(std::lround(twips / twipsPerPixel)); };
    if (width() <= px(3500))
        return;
    Batch batch(*kit_);
    const bool two = NumGroups() == 2;
    const int toolbarH = showToolbar_ ? toolbar_->sizeHint().height() : 0;
    const int statusH = cursorOn_ ? std::max(px(255), status_->sizeHint().height()) : 0;
    const int leftW = scrY1_->sizeHint().width();
    const int rightW = two ? scrY2_->sizeHint().width() : 0;
    const int timeH = scrT_->sizeHint().height();

    toolbar_->setVisible(showToolbar_);
    toolbar_->setGeometry(0, 0, width(), toolbar_->sizeHint().height());
    QWidget* chart = kit_->widget();
    const int oldWidth = chart->width();
    int chartH = chart->height();
    if (height() > px(3500))
        chartH = height() - toolbarH - statusH - timeH;
    const int chartW = width() - leftW - rightW;
    chart->setGeometry(leftW, toolbarH, chartW, chartH);
    scrT_->setGeometry(leftW, toolbarH + chartH, chartW, timeH);
    scrY1_->setGeometry(0, toolbarH, leftW, chartH);
    scrY2_->setGeometry(leftW + chartW, toolbarH, scrY2_->sizeHint().width(), chartH);
    scrY2_->setVisible(two);
    actZoomY2_->setEnabled(two);
    status_->setGeometry(0, height() - statusH, width(), statusH);
    status_->setVisible(cursorOn_);
    if (chart->isVisible() && !chart->hasFocus() && isActiveWindow())
        chart->setFocus();

    plotRect_ = kit_->plotRect();
    if (oldWidth != chartW) {
        UpdateTimeAxis();
        if (two)
            UpdateY2Grid();
    }
    shortenLegends();
}

void Diagram::shortenLegends()
{
    const double twipsPerPixel = 1440.0 / std::max(1, logicalDpiX());
    const double room = kit_->widget()->width() - 1500 / twipsPerPixel;
    const QFontMetrics fm(font());
    for (int g = 1; g <= 2; ++g) {
        const QStringList shown = kit_->legendTexts(g);
        for (int k = 1; k <= kit_->seriesCount(g); ++k) {
            const QString& full = record(g, k).legend;
            const QString text = fm.horizontalAdvance(full) > room ? ShortenPath(full, 10) : full;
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
    actCursor_->setChecked(cursorOn_);
    if (!cursorOn_)
        hideMarkers();
    layoutControl();
    emit CursorChanged();
}

void Diagram::ToggleLegende()
{
    BusyPointer busy;
    kit_->setLegendShown(!kit_->legendShown());
    actLegend_->setChecked(kit_->legendShown());
    layoutControl();
    kit_->redraw();
    emit LegendChanged();
}

void Diagram::ToggleSymbole()
{
    SetSymbole(!symbolsOn_);
}

void Diagram::SetSymbole(bool State)
{
    {
        BusyPointer busy;
        Batch batch(*kit_);
        symbolsOn_ = State;
        actSymbols_->setChecked(State);
        setSymbolShapes();
    }
    emit SymbolsChanged();
}

void Diagram::setSymbolShapes()
{
    Batch batch(*kit_);
    if (symbolsOn_) {
        for (int g = 1; g <= 2; ++g)
            for (int s = 1; s <= kit_->seriesCount(g); ++s)
                kit_->setSymbolShape(g, s, shared().curves[g - 1][s - 1].symbolShape);
        return;
    }
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= MaxSeriesPerGroup; ++s) {
            // Only shapes that were drawn are remembered: switching off what
            // is already off must not overwrite them with "no symbol".
            if (const int shape = kit_->symbolShape(g, s); shape > 1)
                savedShapes_[g - 1][s - 1] = shape;
            kit_->setSymbolShape(g, s, 1);
        }
    }
}

bool Diagram::IsShowingLegend() const { return actLegend_->isChecked(); }
bool Diagram::IsShowingCursor() const { return actCursor_->isChecked(); }
bool Diagram::IsShowingSymbols() const { return actSymbols_->isChecked(); }

// ------------------------------------------------------------------ labels

bool Diagram::LabelAdd(short group, short series, int Point, const QString& Text)
{
    if (Text.isEmpty())
        return true;
    if (!validGroup(group) || series < 1 || series > kit_->seriesCount(group) || Point < 1
        || Point > kit_->pointCount(group, series))
        return false;
    Batch batch(*kit_);
    kit_->addLabel(group, series, Point, Text);
    updateLabelButton();
    return true;
}

short Diagram::LabelCount() const { return short(kit_->labelCount()); }
QString Diagram::LabelText(short index) const { return kit_->labelText(index); }
short Diagram::LabelGroup(short index) const { return short(kit_->labelGroup(index)); }
short Diagram::LabelSeries(short index) const { return short(kit_->labelSeries(index)); }
int Diagram::LabelPoint(short index) const { return kit_->labelPoint(index); }
bool Diagram::HasLabels() const { return kit_->labelCount() > 0; }

void Diagram::LabelRemove()
{
    if (HasLabels()) {
        QStringList texts;
        for (int i = 1; i <= kit_->labelCount(); ++i)
            texts << kit_->labelText(i);
        frm_LabelsLoeschen dialog(texts, this);
        if (ui::services().execDialog(&dialog) == QDialog::Accepted) {
            Batch batch(*kit_);
            const QList<int> chosen = dialog.chosen();
            // From the highest position down, so the others keep theirs.
            for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
                kit_->removeLabel(*it);
        }
    }
    updateLabelButton();
    emit LabelsChanged();
}

void Diagram::LabelAddManually()
{
    labelAddMode_ = true;
    kit_->widget()->setCursor(pictures::labelPointer());
}

void Diagram::endLabelMode()
{
    labelAddMode_ = false;
    {
        const QSignalBlocker block(actLabelAdd_);
        actLabelAdd_->setChecked(false);
    }
    kit_->widget()->setCursor(Qt::ArrowCursor);
}

void Diagram::updateLabelButton()
{
    actLabelRemove_->setEnabled(HasLabels());
}

// ------------------------------------------------------- mouse and keys

bool Diagram::eventFilter(QObject* watched, QEvent* event)
{
    if (kit_ && watched == kit_->widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            chartMousePress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            chartMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            chartMouseRelease(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            chartKeyPress(static_cast<QKeyEvent*>(event));
            return event->isAccepted();
        case QEvent::Leave:
            return false;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PointHit Diagram::hitAt(QPoint pixel) const
{
    return nearestOfGroups(kit_->nearestPoint(1, pixel), kit_->nearestPoint(2, pixel));
}

void Diagram::hideMarkers()
{
    kit_->setMarker(Marker::X, false, kit_->markerPosition(Marker::X));
    kit_->setMarker(Marker::Y, false, kit_->markerPosition(Marker::Y));
}

void Diagram::setStatus(const QString& p1, const QString& p2, const QString& p3, const QString& p4,
                        const QString& p5)
{
    const QString t[5] = {p1, p2, p3, p4, p5};
    for (int i = 0; i < 5; ++i)
        if (panels_[i]->text() != t[i])
            panels_[i]->setText(t[i]);
}

QString Diagram::statusText(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels_[panel - 1]->text() : QString();
}

void Diagram::refuseZoom()
{
    QApplication::beep();
    ui::message(this, QStringLiteral("Max %1 Zooms!").arg(ZoomHistory::MaxLevel), ui::Icon::None, hostCaption());
}

void Diagram::chartMousePress(QMouseEvent* e)
{
    if (QWidget* host = hostWindow()) {
        host->raise();
        host->activateWindow();
    }
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        DialogSettings();
        return;
    }
    if (labelAddMode_) {
        placeLabelAt(pos);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (zoom_.current() >= ZoomHistory::MaxLevel) {
        refuseZoom();
        return;
    }
    plotRect_ = kit_->plotRect();
    if (!RubberBand::inside(pos, plotRect_) || kit_->dataMin(ChartAxis::X) == NoData)
        return;
    kit_->widget()->setCursor(pictures::zoomPointer());
    // The new level is made when the band is released with an area.
    band_.start(pos, kit_->pixelToData(zoomRight_ ? 2 : 1, pos));
    hideMarkers();
    kit_->setBand(band_.rect(), true);
}

void Diagram::chartMouseMove(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if ((e->buttons() & Qt::LeftButton) && band_.active() && !labelAddMode_) {
        band_.moveTo(pos, plotRect_);
        kit_->setBand(band_.rect(), true);
        const int g = zoomRight_ ? 2 : 1;
        const QPointF d = kit_->pixelToData(g, band_.corner());
        const double shown = timeZone().ToDisplayTime(d.x());
        setStatus(texts::T(1105), formatTime(shown, TimeFormat::ShortDate), formatTime(shown, TimeFormat::LongTime),
                  numberText(rounding::roundHalfEven(d.y(), 4)) + unit_[g - 1], QStringLiteral("-"));
    } else if (e->buttons() == Qt::NoButton && (cursorOn_ || labelAddMode_)) {
        const PointHit hit = hitAt(pos);
        if (hit.found()) {
            kit_->widget()->setCursor(labelAddMode_ ? pictures::labelPointer() : QCursor(Qt::ArrowCursor));
            const double t = kit_->pointX(hit.group, hit.series, hit.point);
            const double v = kit_->pointY(hit.group, hit.series, hit.point);
            const double shown = timeZone().ToDisplayTime(t);
            setStatus(QString::number(hit.point), formatTime(shown, TimeFormat::ShortDate),
                      formatTime(shown, TimeFormat::LongTime), numberText(v) + unit_[hit.group - 1],
                      record(hit.group, hit.series).legend);
            // The markers belong to the cursor: in label-add mode with the
            // cursor off they stay hidden.
            if (cursorOn_) {
                kit_->setMarker(Marker::X, true, t);
                const double y = hit.group == 2 ? rightToLeftUnits(v, kit_->viewMin(ChartAxis::Y), kit_->viewMax(ChartAxis::Y),
                                                                   kit_->viewMin(ChartAxis::Y2),
                                                                   kit_->viewMax(ChartAxis::Y2))
                                                : v;
                kit_->setMarker(Marker::Y, true, y);
            }
        } else {
            hideMarkers();
            if (labelAddMode_)
                kit_->widget()->setCursor(Qt::ArrowCursor);
        }
    }
    updateLabelButton();
}

void Diagram::chartMouseRelease(QMouseEvent* e)
{
    if (labelAddMode_ || e->button() != Qt::LeftButton || !band_.active())
        return;
    BusyPointer busy;
    const QPoint pos = e->position().toPoint();
    kit_->setBand(band_.rect(), false);
    if (band_.spansArea(pos)) {
        const QPoint corner = RubberBand::clampInto(pos, plotRect_);
        const int axis = zoomRight_ ? 2 : 1;
        const QPointF a = band_.anchorData();
        const QPointF b = kit_->pixelToData(axis, corner);
        // The vertical marker stays hidden; the cursor shows it again at the
        // next move, and only while it is on.
        kit_->setMarker(Marker::X, false, kit_->markerPosition(Marker::X));
        const int level = zoom_.advance();
        ZoomLevel& lv = zoom_.level(level);
        const ZoomLevel& prev = zoom_.level(level - 1);
        lv.t = {std::min(a.x(), b.x()), std::max(a.x(), b.x())};
        lv.axis(axis) = {std::min(a.y(), b.y()), std::max(a.y(), b.y())};
        lv.axis(axis == 2 ? 1 : 2) = prev.axis(axis == 2 ? 1 : 2);
        pSetZoom(short(axis), level);
    }
    band_.stop();
    kit_->widget()->setCursor(Qt::ArrowCursor);
}

void Diagram::chartKeyPress(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)
        || (e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier))) {
        kit_->copyToClipboard();
        e->accept();
        return;
    }
    e->ignore();
}

void Diagram::placeLabelAt(QPoint pixel)
{
    const PointHit hit = hitAt(pixel);
    if (!hit.found())
        return;
    bool found = false;
    for (int i = 1; i <= kit_->labelCount(); ++i) {
        if (kit_->labelGroup(i) != hit.group || kit_->labelSeries(i) != hit.series || kit_->labelPoint(i) != hit.point)
            continue;
        found = true;
        const QString text = kit_->labelText(i);
        const ui::Answer a = ui::message(this, texts::T(1510) + '\n' + '\'' + text + '\'' + '\n' + texts::T(1511),
                                         ui::Icon::Question, texts::T(1203), ui::Buttons::YesNo);
        if (a == ui::Answer::Yes) {
            const auto answer = ui::services().inputText(this, texts::T(1204), texts::T(1509), text);
            if (answer && !answer->isEmpty())
                kit_->setLabelText(i, *answer);
        }
    }
    if (!found) {
        const double t = kit_->pointX(hit.group, hit.series, hit.point);
        const double v = kit_->pointY(hit.group, hit.series, hit.point);
        const QString suggestion = formatTime(timeZone().ToDisplayTime(t), TimeFormat::GeneralDate)
                                   + QStringLiteral(", ") + numberText(v) + unit_[hit.group - 1];
        const auto answer = ui::services().inputText(this, texts::T(1203), texts::T(1508), suggestion);
        if (answer && !answer->isEmpty())
            LabelAdd(short(hit.group), short(hit.series), hit.point, *answer);
    }
    endLabelMode();
    updateLabelButton();
    // Also after editing an existing label's text, so that the host learns
    // of every change to its labels.
    emit LabelsChanged();
}

// ------------------------------------------------------------ management

bool Diagram::DialogSettings()
{
    const bool two = NumGroups() == 2;
    SettingsHandOver h;
    for (int g = 1; g <= 2; ++g) {
        h.seriesCount[g - 1] = kit_->seriesCount(g);
        h.unit[g - 1] = unit_[g - 1];
        h.Ymin[g - 1] = kit_->viewMin(yAxisOf(g));
        h.Ymax[g - 1] = kit_->viewMax(yAxisOf(g));
    }
    h.Tmin = kit_->viewMin(ChartAxis::X);
    h.Tmax = kit_->viewMax(ChartAxis::X);
    h.fullTmin = zoom_.level(0).t.min;
    h.fullTmax = zoom_.level(0).t.max;
    h.fixedPeriod = fixedPeriod_;
    h.fixedUnit = fixedUnit_;
    h.fixedCount = fixedCount_;

    // Shown again, with what was entered, until the ranges pass.
    for (;;) {
        frm_DiagrammSettings dialog(h, this);
        if (ui::services().execDialog(&dialog) != QDialog::Accepted || !h.ok)
            return true;
        const double u = kit_->dataMin(ChartAxis::X), v = kit_->dataMax(ChartAxis::X);
        if (u != NoData && h.Tmin < u)
            h.Tmin = u;
        if (v != NoData && h.Tmax > v)
            h.Tmax = v;
        // Margins from the entered Y range; 1503 for an empty range, 1504 for
        // one that can't be shown (the entries go back to the current level).
        int refusal = 0;
        double lower[2] = {lower_[0], lower_[1]}, upper[2] = {upper_[0], upper_[1]};
        for (int axis = 1; axis <= (two ? 2 : 1) && !refusal; ++axis) {
            const int i = axis - 1;
            if (h.Ymin[i] == h.Ymax[i]) {
                refusal = 1503;
                break;
            }
            const ChartAxis a = yAxisOf(axis);
            const double F = kit_->dataMin(a), G = kit_->dataMax(a);
            if (F == NoData || G == NoData)
                continue;
            lower[i] = h.Ymin[i] < rounding::roundHalfEven(F, 8) ? F - h.Ymin[i] : 0;
            upper[i] = h.Ymax[i] > rounding::roundHalfEven(G, 8) ? h.Ymax[i] - G : 0;
            if (h.Ymin[i] >= h.Ymax[i]) {
                ui::message(this,
                            texts::T(1504) + numberText(rounding::roundHalfEven(F - lower[i], 8)) + unit_[i]
                                + QStringLiteral("...") + numberText(rounding::roundHalfEven(G + upper[i], 8)) + unit_[i],
                            ui::Icon::Warning, hostCaption());
                h.Ymin[i] = zoom_.currentLevel().axis(axis).min;
                h.Ymax[i] = zoom_.currentLevel().axis(axis).max;
                refusal = 1504;
            }
        }
        if (refusal == 1503)
            ui::message(this, texts::T(1503), ui::Icon::Warning, hostCaption());
        if (refusal)
            continue;
        for (int i = 0; i < 2; ++i) {
            lower_[i] = lower[i];
            upper_[i] = upper[i];
        }
        break;
    }

    Batch batch(*kit_);
    BusyPointer busy;
    applyGridLines();
    applyCurveTable();

    const bool changed = h.Ymin[0] != kit_->viewMin(ChartAxis::Y) || h.Ymax[0] != kit_->viewMax(ChartAxis::Y)
                         || (two && (h.Ymin[1] != kit_->viewMin(ChartAxis::Y2) || h.Ymax[1] != kit_->viewMax(ChartAxis::Y2)))
                         || h.Tmin != kit_->viewMin(ChartAxis::X) || h.Tmax != kit_->viewMax(ChartAxis::X);
    if (changed) {
        if (zoom_.current() < ZoomHistory::MaxLevel) {
            const int level = zoom_.advance();
            ZoomLevel& lv = zoom_.level(level);
            lv.t = {h.Tmin, h.Tmax};
            lv.y1 = {h.Ymin[0], h.Ymax[0]};
            lv.y2 = two ? Range{h.Ymin[1], h.Ymax[1]} : zoom_.level(level - 1).y2;
        } else {
            refuseZoom();
        }
    }
    setFixedPeriod(h.fixedPeriod, h.fixedCount, h.fixedUnit);
    if (two)
        pSetZoom(2, zoom_.current());
    pSetZoom(1, zoom_.current());
    setSymbolShapes();
    UpdateY2Grid();
    UpdateTimeAxis();
    scrT_->setFocus();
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
    QString units[2];
    QStringList entries[2];
    for (int g = 1; g <= 2; ++g) {
        units[g - 1] = unit_[g - 1];
        for (int k = 1; k <= kit_->seriesCount(g); ++k)
            entries[g - 1] << record(g, k).caption + ' ' + record(g, k).kind;
    }
    frm_DiagrammLoeschen dialog(units, entries, this);
    if (ui::services().execDialog(&dialog) == QDialog::Accepted) {
        // The right group first: removing the last left series moves the
        // right group to the left, where a right entry would not be found.
        for (int g = 2; g >= 1; --g) {
            for (const QString& text : dialog.chosen(g)) {
                int found = 0;
                for (int k = 1; k <= kit_->seriesCount(g) && !found; ++k)
                    if (record(g, k).caption + ' ' + record(g, k).kind == text)
                        found = k;
                if (!found)
                    continue;
                const int before = kit_->seriesCount(1) + kit_->seriesCount(2);
                SeriesDelete(short(g), short(found));
                if (kit_->seriesCount(1) + kit_->seriesCount(2) == before)
                    break; // the removal was declined (labels question)
            }
        }
    }
    if (NumGroups() == 0) {
        if (QWidget* host = hostWindow(); host && host != this)
            host->close();
    }
}

bool Diagram::PrintToDestination(QPainter* destination, const QVariant& X0, const QVariant& Y0,
                                 const QVariant& x1, const QVariant& y1)
{
    if (!destination || !destination->isActive() || !destination->device())
        return false;
    bool ok[4] = {};
    const double x0 = X0.toDouble(&ok[0]), top = Y0.toDouble(&ok[1]);
    const double w = x1.toDouble(&ok[2]), h = y1.toDouble(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !(w > 0) || !(h > 1))
        return false;
    const QPaintDevice* dev = destination->device();
    const QRect target = printRect(dev->logicalDpiX(), dev->logicalDpiY(), x0, top, w, h);
    // The control takes the print size (in screen pixels), so that the time
    // axis labels and grids are chosen for the printed width; the host lays
    // its window out again afterwards.
    constexpr double twipsPerMm = 56.7;
    const double screenTwipsX = 1440.0 / std::max(1, logicalDpiX());
    const double screenTwipsY = 1440.0 / std::max(1, logicalDpiY());
    resize(int(std::lround(w * twipsPerMm / screenTwipsX)), int(std::lround((h - 1) * twipsPerMm / screenTwipsY)));
    layoutControl();
    UpdateTimeAxis();
    UpdateY2Grid();
    hideMarkers();
    if (!kit_->drawInto(destination, target))
        ui::message(this, QStringLiteral("Chart.DrawToDC fehlgeschlagen!"), ui::Icon::None, QString());
    return false;
}

QRect Diagram::printRect(int dpiX, int dpiY, double X0, double Y0, double x1, double y1)
{
    // The picture starts 1 mm below Y0 and is 1 mm shorter than y1.
    const double tppX = 1440.0 / std::max(1, dpiX);
    const double tppY = 1440.0 / std::max(1, dpiY);
    constexpr double twipsPerMm = 56.7;
    return QRect(int(roundEven(twipsPerMm * X0 / tppX)), int(roundEven(twipsPerMm * (Y0 + 1) / tppY)),
                 int(roundEven(twipsPerMm * x1 / tppX)), int(roundEven(twipsPerMm * (y1 - 1) / tppY)));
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

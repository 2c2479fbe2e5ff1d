#include "diagram/frm_DiagrammSettings.h"

#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DialogLayout.h"
#include "diagram/NumberText.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace plotvane;
using plotvane::texts::T;

namespace {

QColor colorOf(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

quint32 codeOf(const QColor& c)
{
    return rgbCode(c.red(), c.green(), c.blue());
}

void setBoxColor(QFrame* box, quint32 code)
{
    box->setProperty("colorCode", code);
    box->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid #404040; }")
                           .arg(colorOf(code).name()));
}

quint32 boxColor(const QFrame* box)
{
    return box->property("colorCode").toUInt();
}

QLineEdit* lineEdit(const char* name, QWidget* parent, const QString& accessible)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessible);
    return e;
}

QComboBox* comboBox(const char* name, QWidget* parent, const QString& accessible, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setAccessibleName(accessible);
    c->addItems(items);
    return c;
}

QStringList textRange(int from, int to)
{
    QStringList l;
    for (int n = from; n <= to; ++n)
        l << T(n);
    return l;
}

QString shown6(double v)
{
    return numberText(rounding::roundHalfEven(v, 6));
}

// A colour box that opens the colour dialog when clicked.
class ColorBox : public QFrame {
public:
    ColorBox(const char* name, const QString& accessible, QWidget* parent, std::function<void()> onClick)
        : QFrame(parent), onClick_(std::move(onClick))
    {
        setObjectName(QLatin1String(name));
        setAccessibleName(accessible);
        setFixedSize(36, 18);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent*) override { onClick_(); }

private:
    std::function<void()> onClick_;
};

std::optional<QDate> readDate(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& f : {regional::formats().shortDateFormat, QStringLiteral("d.M.yyyy"), QStringLiteral("d/M/yyyy"),
                             QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy")}) {
        const QDate d = QDate::fromString(t, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::optional<QTime> readTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& f : {regional::formats().longTimeFormat, QStringLiteral("H:mm:ss"), QStringLiteral("H:mm")}) {
        const QTime tm = QTime::fromString(t, f);
        if (tm.isValid())
            return tm;
    }
    return std::nullopt;
}

} // namespace

frm_DiagrammSettings::frm_DiagrammSettings(SettingsHandOver& handOver, QWidget* parent)
    : QDialog(parent), h_(handOver)
{
    setObjectName(QStringLiteral("frm_DiagrammSettings"));
    dialogs::makeFixedDialog(this);
    setWindowTitle(T(1202));
    dialogs::nameForScreenReaders(this, windowTitle());
    h_.ok = false;

    register_ = new QTabWidget(this);
    register_->setObjectName(QStringLiteral("Register"));
    register_->setAccessibleName(windowTitle());
    register_->addTab(buildZoomTab(), T(1429));
    register_->addTab(buildGridTab(), T(1406));
    register_->addTab(buildStyleTab(), T(1414));

    auto* ok = new QPushButton(T(1300), this);
    ok->setObjectName(QStringLiteral("btn_Ok"));
    auto* cancel = new QPushButton(T(1301), this);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    for (QPushButton* b : {ok, cancel})
        dialogs::nameForScreenReaders(b, b->text());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frm_DiagrammSettings::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(register_);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Both slot lists start on slot 1, which loads its style.
    for (int g = 1; g <= 2; ++g)
        loadStyle(g);
    showRangeControls();
    loading_ = false;

    adjustSize();
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QWidget* frm_DiagrammSettings::buildZoomTab()
{
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    const char* minNames[2] = {"txb_Ymin(1)", "txb_Ymin(2)"};
    const char* maxNames[2] = {"txb_Ymax(1)", "txb_Ymax(2)"};
    for (int g = 0; g < 2; ++g) {
        auto* frame = new QGroupBox(T(g == 0 ? 1403 : 1404), tab);
        frame->setObjectName(g == 0 ? QStringLiteral("pan_Y1zoom") : QStringLiteral("pan_Y2zoom"));
        dialogs::nameForScreenReaders(frame, frame->title());
        auto* grid = new QGridLayout(frame);
        ymin_[g] = lineEdit(minNames[g], frame, frame->title() + QStringLiteral(" Ymin"));
        ymax_[g] = lineEdit(maxNames[g], frame, frame->title() + QStringLiteral(" Ymax"));
        yminShown_[g] = shown6(h_.Ymin[g]);
        ymaxShown_[g] = shown6(h_.Ymax[g]);
        ymin_[g]->setText(yminShown_[g]);
        ymax_[g]->setText(ymaxShown_[g]);
        grid->addWidget(new QLabel(QStringLiteral("Ymin"), frame), 0, 0);
        grid->addWidget(ymin_[g], 0, 1);
        grid->addWidget(new QLabel(h_.unit[g], frame), 0, 2);
        grid->addWidget(new QLabel(QStringLiteral("Ymax"), frame), 0, 3);
        grid->addWidget(ymax_[g], 0, 4);
        grid->addWidget(new QLabel(h_.unit[g], frame), 0, 5);
        frame->setVisible(g == 0 || h_.seriesCount[1] > 0);
        col->addWidget(frame);
    }

    auto* time = new QGroupBox(T(1400), tab);
    time->setObjectName(QStringLiteral("pan_TimeAxiszoom"));
    dialogs::nameForScreenReaders(time, time->title());
    auto* grid = new QGridLayout(time);
    const int optTexts[3] = {1446, 1409, 1408};
    for (int i = 0; i < 3; ++i) {
        range_[i] = new QRadioButton(T(optTexts[i]), time);
        range_[i]->setObjectName(QStringLiteral("opt_Range(%1)").arg(i));
        dialogs::nameForScreenReaders(range_[i], range_[i]->text());
        grid->addWidget(range_[i], 0, i);
        connect(range_[i], &QRadioButton::toggled, this, [this] { showRangeControls(); });
    }
    lblXmin_ = new QLabel(T(1401), time);
    lblXmin_->setObjectName(QStringLiteral("lbl_Xmin"));
    lblXmax_ = new QLabel(T(1402), time);
    lblXmax_->setObjectName(QStringLiteral("lbl_Xmax"));
    xminDate_ = lineEdit("txb_XminDate", time, T(1401));
    xminTime_ = lineEdit("txb_XminTime", time, T(1401));
    xmaxDate_ = lineEdit("txb_XmaxDate", time, T(1402));
    xmaxTime_ = lineEdit("txb_XmaxTime", time, T(1402));
    TimeZoneFunctions& tz = timeZone();
    const double from = tz.ToDisplayTime(h_.Tmin), to = tz.ToDisplayTime(h_.Tmax);
    timesShown_[0] = formatTime(from, TimeFormat::ShortDate);
    timesShown_[1] = formatTime(from, TimeFormat::LongTime);
    timesShown_[2] = formatTime(to, TimeFormat::ShortDate);
    timesShown_[3] = formatTime(to, TimeFormat::LongTime);
    xminDate_->setText(timesShown_[0]);
    xminTime_->setText(timesShown_[1]);
    xmaxDate_->setText(timesShown_[2]);
    xmaxTime_->setText(timesShown_[3]);
    grid->addWidget(lblXmin_, 1, 0);
    grid->addWidget(xminDate_, 1, 1);
    grid->addWidget(xminTime_, 1, 2);
    grid->addWidget(lblXmax_, 2, 0);
    grid->addWidget(xmaxDate_, 2, 1);
    grid->addWidget(xmaxTime_, 2, 2);
    tRange_ = lineEdit("txb_T_Range", time, T(1408));
    tRange_->setText(QString::number(h_.fixedCount));
    tRangeUnit_ = comboBox("cmb_T_Range", time, T(1408), textRange(1410, 1413));
    tRangeUnit_->setCurrentIndex(std::clamp(h_.fixedUnit, 0, 3));
    grid->addWidget(tRange_, 3, 1);
    grid->addWidget(tRangeUnit_, 3, 2);
    col->addWidget(time);

    auto* measure = new QGroupBox(T(1549), tab);
    measure->setObjectName(QStringLiteral("pan_Messen"));
    dialogs::nameForScreenReaders(measure, measure->title());
    auto* mg = new QGridLayout(measure);
    energy_ = lineEdit("txb_Aktivierungsenergie", measure, T(1548));
    energy_->setText(numberText(h_.activationEnergy));
    mg->addWidget(new QLabel(T(1548), measure), 0, 0);
    mg->addWidget(energy_, 0, 1);
    col->addWidget(measure);
    col->addStretch(1);

    // "all" when the view is the full range, else the fixed period when it
    // is on, else from-to.
    const int option = (h_.Tmin == h_.fullTmin && h_.Tmax == h_.fullTmax) ? 0 : h_.fixedPeriod ? 2 : 1;
    range_[option]->setChecked(true);
    return tab;
}

void frm_DiagrammSettings::showRangeControls()
{
    const bool fromTo = range_[1]->isChecked(), fixed = range_[2]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblXmin_, lblXmax_, xminDate_, xminTime_, xmaxDate_, xmaxTime_})
        w->setVisible(fromTo);
    tRange_->setVisible(fixed);
    tRangeUnit_->setVisible(fixed);
}

QWidget* frm_DiagrammSettings::buildGridTab()
{
    const GridSettings& gs = shared().grid;
    auto* tab = new QWidget;
    auto* col = new QVBoxLayout(tab);
    const QStringList patterns = textRange(1421, 1427);

    // Left axis.
    auto* y1 = new QGroupBox(T(1403), tab);
    y1->setObjectName(QStringLiteral("pan_Y1grid"));
    dialogs::nameForScreenReaders(y1, y1->title());
    auto* g1 = new QGridLayout(y1);
    autoY1_ = new QCheckBox(T(1405), y1);
    autoY1_->setObjectName(QStringLiteral("chk_Grid_Auto_Y1"));
    dialogs::nameForScreenReaders(autoY1_, autoY1_->text());
    intervalY1_ = lineEdit("txb_Grid_Interval_Y1", y1, T(1416));
    gridPatternY1_ = comboBox("cmb_Grid_Pattern_Y1", y1, T(1415), patterns);
    gridWidthY1_ = lineEdit("txb_Grid_Width_Y1", y1, T(1418));
    auto* colorY1 = new QPushButton(T(1417), y1);
    colorY1->setObjectName(QStringLiteral("btn_Grid_Color_Y1"));
    dialogs::nameForScreenReaders(colorY1, colorY1->text());
    gridColorY1_ = new ColorBox("frm_Grid_Color_Y1", T(1417), y1, [this] { pickColor(gridColorY1_, 0); });
    connect(colorY1, &QPushButton::clicked, this, [this] { pickColor(gridColorY1_, 0); });
    g1->addWidget(autoY1_, 0, 0, 1, 2);
    g1->addWidget(new QLabel(T(1416), y1), 1, 0);
    g1->addWidget(intervalY1_, 1, 1);
    g1->addWidget(new QLabel(h_.unit[0], y1), 1, 2);
    g1->addWidget(new QLabel(T(1415), y1), 2, 0);
    g1->addWidget(gridPatternY1_, 2, 1);
    g1->addWidget(new QLabel(T(1418), y1), 3, 0);
    g1->addWidget(gridWidthY1_, 3, 1);
    g1->addWidget(colorY1, 4, 0);
    g1->addWidget(gridColorY1_, 4, 1, Qt::AlignLeft);
    autoY1_->setChecked(gs.y1Auto);
    intervalY1_->setText(numberText(gs.y1Interval));
    gridPatternY1_->setCurrentIndex(std::clamp(gs.yPattern, 1, 7) - 1);
    gridWidthY1_->setText(QString::number(gs.yWidth));
    setBoxColor(gridColorY1_, gs.yColor);

    // Right axis: interval only.
    y2Grid_ = new QGroupBox(T(1404), tab);
    y2Grid_->setObjectName(QStringLiteral("pan_Y2grid"));
    dialogs::nameForScreenReaders(y2Grid_, y2Grid_->title());
    auto* g2 = new QGridLayout(y2Grid_);
    autoY2_ = new QCheckBox(T(1405), y2Grid_);
    autoY2_->setObjectName(QStringLiteral("chk_Grid_Auto_Y2"));
    dialogs::nameForScreenReaders(autoY2_, autoY2_->text());
    intervalY2_ = lineEdit("txb_Grid_Interval_Y2", y2Grid_, T(1416));
    g2->addWidget(autoY2_, 0, 0, 1, 2);
    g2->addWidget(new QLabel(T(1416), y2Grid_), 1, 0);
    g2->addWidget(intervalY2_, 1, 1);
    g2->addWidget(new QLabel(h_.unit[1], y2Grid_), 1, 2);
    autoY2_->setChecked(gs.y2Auto);
    intervalY2_->setText(numberText(gs.y2Interval));
    y2Grid_->setVisible(h_.seriesCount[1] > 0);

    // Time axis.
    auto* t = new QGroupBox(T(1400), tab);
    t->setObjectName(QStringLiteral("pan_TimeAxisgrid"));
    dialogs::nameForScreenReaders(t, t->title());
    auto* gt = new QGridLayout(t);
    autoT_ = new QCheckBox(T(1405), t);
    autoT_->setObjectName(QStringLiteral("chk_Grid_Auto_T"));
    dialogs::nameForScreenReaders(autoT_, autoT_->text());
    intervalT_ = lineEdit("txb_Grid_Interval_T", t, T(1416));
    intervalTUnit_ = comboBox("cmb_Grid_Interval_T", t, T(1416), textRange(1410, 1413));
    gridPatternT_ = comboBox("cmb_Grid_Pattern_T", t, T(1415), patterns);
    gridWidthT_ = lineEdit("txb_Grid_Width_T", t, T(1418));
    auto* colorT = new QPushButton(T(1417), t);
    colorT->setObjectName(QStringLiteral("btn_Grid_Color_T"));
    dialogs::nameForScreenReaders(colorT, colorT->text());
    gridColorT_ = new ColorBox("frm_Grid_Color_T", T(1417), t, [this] { pickColor(gridColorT_, 0); });
    connect(colorT, &QPushButton::clicked, this, [this] { pickColor(gridColorT_, 0); });
    gt->addWidget(autoT_, 0, 0, 1, 2);
    gt->addWidget(new QLabel(T(1416), t), 1, 0);
    gt->addWidget(intervalT_, 1, 1);
    gt->addWidget(intervalTUnit_, 1, 2);
    gt->addWidget(new QLabel(T(1415), t), 2, 0);
    gt->addWidget(gridPatternT_, 2, 1);
    gt->addWidget(new QLabel(T(1418), t), 3, 0);
    gt->addWidget(gridWidthT_, 3, 1);
    gt->addWidget(colorT, 4, 0);
    gt->addWidget(gridColorT_, 4, 1, Qt::AlignLeft);
    autoT_->setChecked(gs.tAuto);
    intervalT_->setText(numberText(gs.tCount));
    intervalTUnit_->setCurrentIndex(std::clamp(gs.tUnit, 0, 3));
    gridPatternT_->setCurrentIndex(std::clamp(gs.tPattern, 1, 7) - 1);
    gridWidthT_->setText(QString::number(gs.tWidth));
    setBoxColor(gridColorT_, gs.tColor);

    // The interval boxes are for manual grids only.
    auto follow = [](QCheckBox* box, std::initializer_list<QWidget*> controls) {
        auto apply = [box, controls = std::vector<QWidget*>(controls)] {
            for (QWidget* w : controls)
                w->setEnabled(!box->isChecked());
        };
        apply();
        QObject::connect(box, &QCheckBox::toggled, box, apply);
    };
    follow(autoY1_, {intervalY1_});
    follow(autoY2_, {intervalY2_});
    follow(autoT_, {intervalT_, intervalTUnit_});

    auto* top = new QHBoxLayout;
    top->addWidget(y1);
    top->addWidget(y2Grid_);
    col->addLayout(top);
    col->addWidget(t);
    col->addStretch(1);
    return tab;
}

QWidget* frm_DiagrammSettings::buildStyleTab()
{
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);
    row->addWidget(buildStyleFrame(1));
    row->addWidget(buildStyleFrame(2));
    return tab;
}

QGroupBox* frm_DiagrammSettings::buildStyleFrame(int group)
{
    const QString y = group == 1 ? QStringLiteral("Y1") : QStringLiteral("Y2");
    auto* frame = new QGroupBox(T(group == 1 ? 1403 : 1404));
    frame->setObjectName(QStringLiteral("pan_%1line").arg(y));
    dialogs::nameForScreenReaders(frame, frame->title());
    StyleControls& c = style_[group - 1];
    auto name = [&y](const char* base) { return (QLatin1String(base) + y).toLatin1(); };
    QStringList slotNames;
    for (int i = 1; i <= MaxSeriesPerGroup; ++i)
        slotNames << QString::number(i);
    c.slot = comboBox(name("cmb_Line_").constData(), frame, T(1428), slotNames);
    c.linePattern = comboBox(name("cmb_Line_Pattern_").constData(), frame, T(1415), textRange(1421, 1427));
    c.lineWidth = lineEdit(name("txb_Line_Width_").constData(), frame, T(1418));
    auto* lineColor = new QPushButton(T(1417), frame);
    lineColor->setObjectName(QStringLiteral("btn_Line_Color_") + y);
    dialogs::nameForScreenReaders(lineColor, lineColor->text());
    c.lineColor = new ColorBox(name("frm_Line_Color_").constData(), T(1417), frame,
                               [this, group] { pickColor(style_[group - 1].lineColor, group); });
    c.symbolPattern = comboBox(name("cmb_Symbol_Pattern_").constData(), frame, T(1420), textRange(1431, 1445));
    c.symbolSize = lineEdit(name("txb_Symbol_Width_").constData(), frame, T(1419));
    auto* symbolColor = new QPushButton(T(1417), frame);
    symbolColor->setObjectName(QStringLiteral("btn_Symbol_Color_") + y);
    dialogs::nameForScreenReaders(symbolColor, symbolColor->text());
    c.symbolColor = new ColorBox(name("frm_Symbol_Color_").constData(), T(1417), frame,
                                 [this, group] { pickColor(style_[group - 1].symbolColor, group); });

    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(T(1428), frame), 0, 0);
    grid->addWidget(c.slot, 0, 1);
    grid->addWidget(new QLabel(T(1415), frame), 1, 0);
    grid->addWidget(c.linePattern, 1, 1);
    grid->addWidget(new QLabel(T(1418), frame), 2, 0);
    grid->addWidget(c.lineWidth, 2, 1);
    grid->addWidget(lineColor, 3, 0);
    grid->addWidget(c.lineColor, 3, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(T(1420), frame), 4, 0);
    grid->addWidget(c.symbolPattern, 4, 1);
    grid->addWidget(new QLabel(T(1419), frame), 5, 0);
    grid->addWidget(c.symbolSize, 5, 1);
    grid->addWidget(symbolColor, 6, 0);
    grid->addWidget(c.symbolColor, 6, 1, Qt::AlignLeft);

    connect(c.slot, &QComboBox::currentIndexChanged, this, [this, group] { loadStyle(group); });
    connect(c.linePattern, &QComboBox::currentIndexChanged, this, [this, group] { StoreCurveStyle(group); });
    connect(c.symbolPattern, &QComboBox::currentIndexChanged, this, [this, group] { StoreCurveStyle(group); });
    // Width and size are taken when the box is left, not at every key.
    connect(c.lineWidth, &QLineEdit::editingFinished, this, [this, group] { StoreCurveStyle(group); });
    connect(c.symbolSize, &QLineEdit::editingFinished, this, [this, group] { StoreCurveStyle(group); });
    connect(lineColor, &QPushButton::clicked, this, [this, group] { pickColor(style_[group - 1].lineColor, group); });
    connect(symbolColor, &QPushButton::clicked, this,
            [this, group] { pickColor(style_[group - 1].symbolColor, group); });
    return frame;
}

void frm_DiagrammSettings::loadStyle(int group)
{
    StyleControls& c = style_[group - 1];
    const int slot = std::max(0, c.slot->currentIndex());
    const CurveStyle& st = shared().curves[group - 1][slot];
    const bool was = loading_;
    loading_ = true;
    c.linePattern->setCurrentIndex(std::clamp(st.linePattern, 1, 7) - 1);
    c.lineWidth->setText(QString::number(st.lineWidth));
    setBoxColor(c.lineColor, st.lineColor);
    c.symbolPattern->setCurrentIndex(std::clamp(st.symbolShape, 2, 16) - 2);
    c.symbolSize->setText(QString::number(st.symbolSize));
    setBoxColor(c.symbolColor, st.symbolColor);
    loading_ = was;
}

bool frm_DiagrammSettings::StoreCurveStyle(int group)
{
    if (loading_)
        return true;
    StyleControls& c = style_[group - 1];
    const int tab = 2;
    if (c.linePattern->currentIndex() < 0)
        return fail(tab, c.linePattern, 1505);
    const auto width = readNumber(c.lineWidth->text());
    if (!width)
        return fail(tab, c.lineWidth, 1505);
    if (c.symbolPattern->currentIndex() < 0)
        return fail(tab, c.symbolPattern, 1505);
    const auto size = readNumber(c.symbolSize->text());
    if (!size)
        return fail(tab, c.symbolSize, 1505);
    CurveStyle& st = shared().curves[group - 1][std::max(0, c.slot->currentIndex())];
    st.linePattern = c.linePattern->currentIndex() + 1;
    st.lineWidth = std::clamp(int(std::lround(*width)), 1, 100);
    st.lineColor = boxColor(c.lineColor);
    st.symbolShape = c.symbolPattern->currentIndex() + 2;
    st.symbolSize = std::clamp(int(std::lround(*size)), 1, 100);
    st.symbolColor = boxColor(c.symbolColor);
    return true;
}

void frm_DiagrammSettings::pickColor(QFrame* box, int styleGroup)
{
    const auto chosen = ui::services().chooseColor(this, colorOf(boxColor(box)));
    if (!chosen)
        return;
    setBoxColor(box, codeOf(*chosen));
    // A curve colour goes into the table at once, as every style change does.
    if (styleGroup > 0)
        StoreCurveStyle(styleGroup);
}

bool frm_DiagrammSettings::fail(int tab, QWidget* control, int text)
{
    register_->setCurrentIndex(tab);
    control->setFocus();
    ui::message(this, T(text), ui::Icon::Warning, windowTitle());
    return false;
}

void frm_DiagrammSettings::onOk()
{
    const bool fromTo = range_[1]->isChecked(), fixed = range_[2]->isChecked();
    // 1: the four Y boxes.
    for (QLineEdit* e : {ymin_[0], ymax_[0], ymin_[1], ymax_[1]})
        if (!readNumber(e->text()))
            return void(fail(0, e, 1505));
    // 2 and 3: times and dates, for a from-to range (the boxes of the other
    // options are hidden and not used).
    if (fromTo) {
        for (QLineEdit* e : {xminTime_, xmaxTime_})
            if (!readTime(e->text()))
                return void(fail(0, e, 1507));
        for (QLineEdit* e : {xminDate_, xmaxDate_}) {
            const auto d = readDate(e->text());
            if (!d || *d < QDate(1990, 1, 1))
                return void(fail(0, e, 1506));
        }
    }
    // 4 and 5: the fixed period.
    const auto period = readNumber(tRange_->text());
    if (fixed) {
        if (!period || *period < 1 || *period > 9999)
            return void(fail(0, tRange_, 1505));
        if (tRangeUnit_->currentIndex() < 0)
            return void(fail(0, tRangeUnit_, 1505));
    }
    const auto energy = readNumber(energy_->text());
    if (!energy || !(*energy > 0) || *energy > 10000)
        return void(fail(0, energy_, 1505));
    // 6 to 8: the time grid.
    const auto tCount = readNumber(intervalT_->text());
    if (!tCount || *tCount < 1 || *tCount > 9999)
        return void(fail(1, intervalT_, 1505));
    if (intervalTUnit_->currentIndex() < 0)
        return void(fail(1, intervalTUnit_, 1505));
    if (gridPatternT_->currentIndex() < 0)
        return void(fail(1, gridPatternT_, 1505));
    const auto tWidth = readNumber(gridWidthT_->text());
    if (!tWidth)
        return void(fail(1, gridWidthT_, 1505));
    // 9 to 11: the Y grids.
    if (gridPatternY1_->currentIndex() < 0)
        return void(fail(1, gridPatternY1_, 1505));
    const auto yWidth = readNumber(gridWidthY1_->text());
    if (!yWidth)
        return void(fail(1, gridWidthY1_, 1505));
    const auto i1 = readNumber(intervalY1_->text());
    if (!i1 || (!autoY1_->isChecked() && !(*i1 > 0)))
        return void(fail(1, intervalY1_, 1505));
    const auto i2 = readNumber(intervalY2_->text());
    // The right grid is in use when its frame is not hidden, whichever tab is
    // showing (a page that is not current hides everything on it).
    if (!i2 || (!autoY2_->isChecked() && !y2Grid_->isHidden() && !(*i2 > 0)))
        return void(fail(1, intervalY2_, 1505));
    // 12 and 13: the style controls of both axes.
    for (const StyleControls& c : style_) {
        if (!readNumber(c.lineWidth->text()))
            return void(fail(2, c.lineWidth, 1505));
        if (c.linePattern->currentIndex() < 0)
            return void(fail(2, c.linePattern, 1505));
    }
    for (const StyleControls& c : style_) {
        if (!readNumber(c.symbolSize->text()))
            return void(fail(2, c.symbolSize, 1505));
        if (c.symbolPattern->currentIndex() < 0)
            return void(fail(2, c.symbolPattern, 1505));
    }

    GridSettings& gs = shared().grid;
    gs.tColor = boxColor(gridColorT_);
    gs.yColor = boxColor(gridColorY1_);
    gs.tPattern = gridPatternT_->currentIndex() + 1;
    gs.yPattern = gridPatternY1_->currentIndex() + 1;
    gs.tWidth = std::clamp(int(std::lround(*tWidth)), 1, 100);
    gs.yWidth = std::clamp(int(std::lround(*yWidth)), 1, 100);
    if (!StoreCurveStyle(1) || !StoreCurveStyle(2))
        return;
    gs.tAuto = autoT_->isChecked();
    gs.y1Auto = autoY1_->isChecked();
    gs.y2Auto = autoY2_->isChecked();
    gs.tUnit = intervalTUnit_->currentIndex();
    gs.tCount = std::trunc(*tCount);
    gs.y1Interval = *i1;
    gs.y2Interval = *i2;

    // A box left as it was shown keeps the exact value it stood for: the
    // six decimals shown must not count as a change of the view.
    for (int g = 0; g < 2; ++g) {
        const double lo = ymin_[g]->text() == yminShown_[g] ? h_.Ymin[g]
                                                               : rounding::roundHalfEven(*readNumber(ymin_[g]->text()), 8);
        const double hi = ymax_[g]->text() == ymaxShown_[g] ? h_.Ymax[g]
                                                               : rounding::roundHalfEven(*readNumber(ymax_[g]->text()), 8);
        h_.Ymin[g] = std::min(lo, hi);
        h_.Ymax[g] = std::max(lo, hi);
    }

    h_.activationEnergy = *energy;
    h_.fixedPeriod = fixed;
    if (fixed) {
        h_.fixedUnit = tRangeUnit_->currentIndex();
        h_.fixedCount = int(std::lround(*period));
    }
    if (range_[0]->isChecked()) {
        h_.Tmin = h_.fullTmin;
        h_.Tmax = h_.fullTmax;
    } else {
        TimeZoneFunctions& tz = timeZone();
        // Boxes left as shown keep the exact time they stood for.
        auto stamp = [&tz](QLineEdit* date, QLineEdit* time, const QString& dateShown, const QString& timeShown,
                           double original) {
            const auto d = readDate(date->text());
            const auto t = readTime(time->text());
            if ((date->text() == dateShown && time->text() == timeShown) || !d || !t)
                return original;
            return tz.FromDisplayTime(daynumber::fromDateTime(QDateTime(*d, *t)));
        };
        double a = stamp(xminDate_, xminTime_, timesShown_[0], timesShown_[1], h_.Tmin);
        double b = stamp(xmaxDate_, xmaxTime_, timesShown_[2], timesShown_[3], h_.Tmax);
        if (a > b)
            std::swap(a, b);
        if (fixed) {
            static constexpr double unitDays[] = {1 / 1440.0, 1 / 24.0, 1.0, 30.0};
            a = b - h_.fixedCount * unitDays[std::clamp(h_.fixedUnit, 0, 3)];
        }
        h_.Tmin = a;
        h_.Tmax = b;
    }
    h_.ok = true;
    accept();
}

#include "devicewindow/CalibrationTab.h"

#include "platform/UiServices.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>
#include <cmath>

using texts::T;

namespace devicewindow {

namespace {

int twips(const QWidget* w, double t)
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(w, t)));
}

template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

CalibrationTab::CalibrationTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pic_Kalibrierung"));
    auto* l = new QVBoxLayout(this);
    frm_KalData = named(new QGroupBox(this), "frm_KalData");
    l->addWidget(frm_KalData);
    auto* g = new QVBoxLayout(frm_KalData);
    auto* top = new QHBoxLayout;
    intervalRow_ = top;
    btn_KalData_laden = named(new QPushButton(frm_KalData), "btn_KalData_laden");
    top->addWidget(btn_KalData_laden);
    top->addSpacing(twips(this, 300));
    lbl_CalInterval = named(new QLabel(frm_KalData), "lbl_CalInterval");
    txb_CalInterval = named(new QLineEdit(QStringLiteral("-"), frm_KalData), "txb_CalInterval");
    txb_CalInterval->setAlignment(Qt::AlignRight);
    txb_CalInterval->setMaximumWidth(twips(this, 700));
    lbl_CalInterval->setBuddy(txb_CalInterval);
    lbl_CalIntervalDays = named(new QLabel(frm_KalData), "lbl_CalIntervalDays");
    btn_CalInterval_speichern = named(new QPushButton(frm_KalData), "btn_CalInterval_speichern");
    for (QWidget* w : {static_cast<QWidget*>(lbl_CalInterval), static_cast<QWidget*>(txb_CalInterval),
                       static_cast<QWidget*>(lbl_CalIntervalDays), static_cast<QWidget*>(btn_CalInterval_speichern)}) {
        top->addWidget(w);
        // Shown once the calibration memory was read.
        w->hide();
        w->setEnabled(false);
    }
    top->addStretch(1);
    g->addLayout(top);
    grd_KalData = named(new QTableWidget(0, 6, frm_KalData), "grd_KalData");
    grd_KalData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grd_KalData->verticalHeader()->hide();
    grd_KalData->setWordWrap(false);
    grd_KalData->verticalHeader()->setDefaultSectionSize(QFontMetrics(grd_KalData->font()).height() + 6);
    grd_KalData->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->addWidget(grd_KalData, 1);
    auto* bottom = new QHBoxLayout;
    btn_KalData_saveFile = named(new QPushButton(frm_KalData), "btn_KalData_saveFile");
    btn_KalData_saveFile->setEnabled(false);
    // The instruments keep their history; deleting it is not offered.
    btn_KalData_loeschen = named(new QPushButton(frm_KalData), "btn_KalData_loeschen");
    btn_KalData_loeschen->hide();
    bottom->addWidget(btn_KalData_saveFile);
    bottom->addWidget(btn_KalData_loeschen);
    bottom->addStretch(1);
    g->addLayout(bottom);

    connect(btn_KalData_laden, &QPushButton::clicked, this, &CalibrationTab::btn_KalData_laden_Click);
    connect(txb_CalInterval, &QLineEdit::textChanged, this, &CalibrationTab::txb_CalInterval_Change);
    connect(btn_CalInterval_speichern, &QPushButton::clicked, this, &CalibrationTab::btn_CalInterval_speichern_Click);
    connect(btn_KalData_saveFile, &QPushButton::clicked, this, [this] { pHHistorieSpeichernUnter(); });
}

void CalibrationTab::SetzeTexte()
{
    btn_KalData_saveFile->setText(T(1972));
    btn_KalData_laden->setText(T(1973));
    btn_KalData_loeschen->hide();
    frm_KalData->setTitle(QString());
    lbl_CalInterval->setText(T(1978));
    lbl_CalIntervalDays->setText(T(1979));
    btn_CalInterval_speichern->setText(T(1980));
    txb_CalInterval->setAccessibleName(T(1978) + QStringLiteral(" (") + T(1979) + QLatin1Char(')'));
    grd_KalData->setAccessibleName(T(1971));
}

void CalibrationTab::applyLayout(int32_t identity)
{
    const CalibrationLayout l = calibrationLayout(identity);
    grd_KalData->setColumnCount(static_cast<int>(l.columns.size()));
    QStringList heads;
    const QFontMetrics fm(grd_KalData->horizontalHeader()->font());
    int columnsWidth = 0;
    for (int c = 0; c < l.columns.size(); ++c) {
        heads << l.columns[c].heading;
        // A heading is never cut: the column grows to hold it.
        const int w = std::max(twips(this, l.columns[c].widthTwips),
                               fm.horizontalAdvance(l.columns[c].heading) + 16);
        grd_KalData->setColumnWidth(c, w);
        columnsWidth += w;
    }
    grd_KalData->setHorizontalHeaderLabels(heads);
    const bool shown = calibrationGroup(identity) != CalibrationGroup::None;
    frm_KalData->setMinimumWidth(shown ? std::max(twips(this, l.frameWidthTwips), columnsWidth + twips(this, 500)) : 0);
}

QStringList CalibrationTab::headings() const
{
    QStringList h;
    for (int c = 0; c < grd_KalData->columnCount(); ++c) {
        const QTableWidgetItem* it = grd_KalData->horizontalHeaderItem(c);
        h << (it ? it->text() : QString());
    }
    return h;
}

void CalibrationTab::btn_KalData_laden_Click()
{
    const Instrument inst = instrument();
    if (inst.base == 0)
        return;
    ui::services().setBusyPointer(true);
    ui::services().processEvents();
    QPointer<frm_WaitProgress> wp = frm_WaitProgress::instance();
    wp->setWindowTitle(QStringLiteral("Kalibrierdaten aus Gerät lesen"));
    wp->showCancelButton(false);
    wp->show();
    wp->setValue(0);
    ui::services().paintPending();
    const CalibrationHistory::Outcome outcome = history_.load(
        inst.base, inst.identity,
        [wp](int percent) {
            if (wp) {
                wp->setValue(percent);
                ui::services().paintPending();
            }
        },
        this);
    if (outcome != CalibrationHistory::Outcome::Failed) {
        txb_CalInterval->setText(QString::number(history_.KalIntervall));
        for (QWidget* w : {static_cast<QWidget*>(lbl_CalInterval), static_cast<QWidget*>(txb_CalInterval),
                           static_cast<QWidget*>(lbl_CalIntervalDays),
                           static_cast<QWidget*>(btn_CalInterval_speichern)})
            w->show();
        txb_CalInterval->setEnabled(true);
        btn_CalInterval_speichern->setEnabled(false);
        lbl_CalInterval->setEnabled(true);
        lbl_CalIntervalDays->setEnabled(true);
    }
    if (outcome == CalibrationHistory::Outcome::Read) {
        showRows();
        btn_KalData_saveFile->setEnabled(history_.entriesRead >= 1);
    }
    frm_WaitProgress::closeInstance();
    ui::services().setBusyPointer(false);
    emit wantsWidth(wantedWidth());
}

int CalibrationTab::wantedWidth() const
{
    int grid = 2 * grd_KalData->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    for (int c = 0; c < grd_KalData->columnCount(); ++c)
        grid += grd_KalData->columnWidth(c);
    const QMargins frame = frm_KalData->layout()->contentsMargins();
    const QMargins outer = layout()->contentsMargins();
    return std::max(grid, intervalRow_->sizeHint().width()) + frame.left() + frame.right() + outer.left() +
           outer.right() + 2 * frm_KalData->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void CalibrationTab::showRows()
{
    const auto& rows = history_.rows;
    grd_KalData->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < grd_KalData->columnCount(); ++c) {
            const QStringList& row = rows[static_cast<size_t>(r)];
            auto* it = new QTableWidgetItem(c < row.size() ? row[c] : QString());
            it->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight));
            grd_KalData->setItem(r, c, it);
        }
    }
    // The designed widths hold the texts in the instruments' own font; a
    // wider font gets wider columns rather than cut dates and values.
    std::vector<int> designed;
    for (int c = 0; c < grd_KalData->columnCount(); ++c)
        designed.push_back(grd_KalData->columnWidth(c));
    grd_KalData->resizeColumnsToContents();
    for (int c = 0; c < grd_KalData->columnCount(); ++c)
        grd_KalData->setColumnWidth(c, std::max(grd_KalData->columnWidth(c), designed[static_cast<size_t>(c)]));
}

void CalibrationTab::txb_CalInterval_Change()
{
    const std::optional<int32_t> v = calibrationIntervalValue(txb_CalInterval->text(), instrument().identity);
    btn_CalInterval_speichern->setEnabled(v.has_value());
    if (v)
        history_.KalIntervall = *v;
}

void CalibrationTab::btn_CalInterval_speichern_Click()
{
    const Instrument inst = instrument();
    if (inst.base == 0)
        return;
    if (history_.saveInterval(inst.base, this) >= 0)
        txb_CalInterval->setText(QString::number(history_.KalIntervall));
}

int CalibrationTab::pHHistorieSpeichernUnter()
{
    return history_.pHHistorieSpeichernUnter(headings(), instrument().typeLabel, this);
}

} // namespace devicewindow

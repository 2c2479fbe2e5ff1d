#include "devicewindow/InstrumentTab.h"

#include "devicewindow/TabControls.h"
#include "ordalink/Ordalink.h"
#include "platform/DayNumber.h"
#include "platform/UiServices.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

using texts::T;

namespace devicewindow {

InstrumentTab::InstrumentTab(QWidget* parent) : QWidget(parent)
{
    pic_Messungen = makePanel(this, "pic_Messungen");
    lbl_Messungen = makeLabel(pic_Messungen, "lbl_Messungen", true);
    grd_Messungen = makeTable(pic_Messungen, "grd_Messungen", 3);
    grd_Messungen->horizontalHeader()->hide();
    grd_Messungen->setSelectionMode(QAbstractItemView::NoSelection);
    grd_Messungen->setFocusPolicy(Qt::NoFocus);
    grd_Messungen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grd_Messungen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grd_Messungen->verticalHeader()->setDefaultSectionSize(QFontMetrics(grd_Messungen->font()).height() + 6);
    btn_Aktualisieren = new QPushButton(pic_Messungen);
    btn_Aktualisieren->setObjectName(QStringLiteral("btn_Aktualisieren"));
    connect(btn_Aktualisieren, &QPushButton::clicked, this, &InstrumentTab::refreshClicked);

    pic_Uhr = makePanel(this, "pic_Uhr");
    lbl_Uhr = makeLabel(pic_Uhr, "lbl_Uhr", true);
    lbl_QDMZeit = makeLabel(pic_Uhr, "lbl_QDMZeit");
    {
        QFont f = lbl_QDMZeit->font();
        f.setPointSizeF(f.pointSizeF() * 1.25);
        lbl_QDMZeit->setFont(f);
    }
    btn_Gleichsetzen = new QPushButton(pic_Uhr);
    btn_Gleichsetzen->setObjectName(QStringLiteral("btn_Gleichsetzen"));
    connect(btn_Gleichsetzen, &QPushButton::clicked, this, &InstrumentTab::setClockClicked);

    pic_Logger = makePanel(this, "pic_Logger");
    lbl_Logger = makeLabel(pic_Logger, "lbl_Logger", true);
    lbl_LoggerZustand[0] = makeLabel(pic_Logger, "lbl_LoggerZustand_1");
    lbl_LoggerZustand[1] = makeLabel(pic_Logger, "lbl_LoggerZustand_2");
    lbl_cAufzeichnungen = makeLabel(pic_Logger, "lbl_cAufzeichnungen");
    lbl_Aufzeichnungen = makeLabel(pic_Logger, "lbl_Aufzeichnungen");
    lbl_cDatensaetze = makeLabel(pic_Logger, "lbl_cDatensaetze");
    lbl_Datensaetze = makeLabel(pic_Logger, "lbl_Datensaetze");
    lbl_cStart = makeLabel(pic_Logger, "lbl_cStart");
    lbl_Start = makeLabel(pic_Logger, "lbl_Start");
    lbl_cStopp = makeLabel(pic_Logger, "lbl_cStopp");
    lbl_Stopp = makeLabel(pic_Logger, "lbl_Stopp");
    lbl_cAufzeichnungen->hide();
    lbl_Aufzeichnungen->hide();
    for (QLabel* l : {lbl_Datensaetze, lbl_Start, lbl_Stopp})
        l->setText(QStringLiteral("---"));
}

void InstrumentTab::setSources(kxdata::MeasurementDataSet* data, logger::LoggerState* logger)
{
    data_ = data;
    logger_ = logger;
}

int InstrumentTab::tw(double twips) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(this, twips)));
}

int InstrumentTab::cellPadding() const
{
    return 2 * (grd_Messungen->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grd_Messungen) + 1) + 4;
}

void InstrumentTab::SetzeTexte()
{
    lbl_Messungen->setText(T(1900));
    grd_Messungen->setAccessibleName(T(1900)); // the panel's heading names its table
    btn_Aktualisieren->setText(T(1218));
    lbl_Uhr->setText(T(1901));
    btn_Gleichsetzen->setText(T(1214));
    lbl_Logger->setText(T(1902));
    lbl_cDatensaetze->setText(T(1907));
    lbl_cStart->setText(T(1904));
    lbl_cStopp->setText(T(1905));
    lbl_cAufzeichnungen->setText(T(1939));
    // The value column is widened as values arrive.
    grd_Messungen->setColumnWidth(2, 1);
}

// ---- identity and live values -------------------------------------------------------

int16_t InstrumentTab::LeseGeraeteInfo(int16_t base, InstrumentInfo& info)
{
    const int16_t status = readInstrumentInfo(base, data_->GeraeteKanalzahl(), info);
    if (status != 0)
        return status;
    applyInstrumentInfo(info, *data_);
    return 0;
}

void InstrumentTab::KanalListeAufbauen(bool instrumentWindow)
{
    const int n = data_->GeraeteKanalzahl();
    if (n > 0)
        grd_Messungen->setRowCount(n);
    const QFontMetrics fm(grd_Messungen->font());
    grd_Messungen->setColumnWidth(0, fm.horizontalAdvance(T(1908)) + cellPadding() + tw(80));
    for (int i = 1; i <= n && i <= grd_Messungen->rowCount(); ++i) {
        setCell(grd_Messungen, i - 1, 0, QString::number(i));
        const QString kind = data_->instrumentChannel(i).KanalMessart;
        setCell(grd_Messungen, i - 1, 1, kind);
        const int w = fm.horizontalAdvance(kind) + cellPadding() + tw(120);
        if (w > grd_Messungen->columnWidth(1))
            grd_Messungen->setColumnWidth(1, w);
        if (grd_Messungen->columnWidth(1) < tw(600))
            grd_Messungen->setColumnWidth(1, tw(600));
    }
    for (int r = 0; r < grd_Messungen->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* it = grd_Messungen->item(r, c))
                it->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight));
    btn_Aktualisieren->setVisible(instrumentWindow);
    layoutContents();
}

bool InstrumentTab::LeseMesswerte(int16_t base)
{
    ui::services().setBusyPointer(true);
    grd_Messungen->setColumnWidth(2, tw(100));
    const LiveValues r = readLiveValues(base, *data_, grd_Messungen->rowCount());
    const QFontMetrics fm(grd_Messungen->font());
    for (int i = 0; i < static_cast<int>(r.rows.size()) && i < grd_Messungen->rowCount(); ++i) {
        setCell(grd_Messungen, i, 1, r.rows[static_cast<size_t>(i)].kind);
        setCell(grd_Messungen, i, 2, r.rows[static_cast<size_t>(i)].value);
        for (int c : {1, 2}) {
            // The cell's own padding comes on top of the text.
            const int w = fm.horizontalAdvance(grd_Messungen->item(i, c)->text()) + cellPadding();
            if (w + tw(80) > grd_Messungen->columnWidth(c))
                grd_Messungen->setColumnWidth(c, w + tw(90));
        }
    }
    if (r.lost) {
        ui::services().setBusyPointer(false);
        return false;
    }
    layoutContents();
    ui::services().setBusyPointer(false);
    return true;
}

void InstrumentTab::showRecordedValues(const std::vector<double>& values, const std::vector<int16_t>& statuses)
{
    const QFontMetrics fm(grd_Messungen->font());
    const int n = std::min<int>(static_cast<int>(values.size()), grd_Messungen->rowCount());
    bool wider = false;
    for (int i = 0; i < n && i < static_cast<int>(statuses.size()); ++i) {
        const kxdata::InstrumentChannel& ch = data_->instrumentChannel(i + 1);
        setCell(grd_Messungen, i, 2,
                valueCellText(statuses[static_cast<size_t>(i)], values[static_cast<size_t>(i)],
                              ch.KanalDezimalstellen, ch.KanalEinheit));
        const int w = fm.horizontalAdvance(grd_Messungen->item(i, 2)->text()) + cellPadding();
        if (w + tw(80) > grd_Messungen->columnWidth(2)) {
            grd_Messungen->setColumnWidth(2, w + tw(90));
            wider = true;
        }
    }
    if (wider)
        layoutContents();
}

// ---- clock -------------------------------------------------------------------------------

int16_t InstrumentTab::setInstrumentClock(int16_t base)
{
    int16_t unused = 0;
    double now = daynumber::now();
    int32_t lv = 0;
    return ordalink::bus().OLTransmit(base, 234, unused, &now, lv);
}

void InstrumentTab::setClockPanelVisible(bool visible)
{
    if (pic_Uhr->isHidden() == visible) {
        pic_Uhr->setVisible(visible);
        layoutPanels();
    }
}

void InstrumentTab::setClockText(const QString& text)
{
    if (lbl_QDMZeit->text() == text)
        return;
    const int before = lbl_QDMZeit->sizeHint().width();
    lbl_QDMZeit->setText(text);
    if (lbl_QDMZeit->sizeHint().width() != before)
        layoutContents();
}

void InstrumentTab::setSetClockButtonVisible(bool visible)
{
    if (btn_Gleichsetzen->isHidden() == visible) {
        btn_Gleichsetzen->setVisible(visible);
        layoutContents();
    }
}

void InstrumentTab::setRecordCountText(const QString& text)
{
    logger_->panel.Datensaetze = text;
    if (lbl_Datensaetze->text() == text)
        return;
    lbl_Datensaetze->setText(text);
    layoutContents();
}

void InstrumentTab::readLoggerState()
{
    if (readLoggerState_)
        readLoggerState_();
}

// ---- logger panel ---------------------------------------------------------------------------

void InstrumentTab::showLoggerTexts()
{
    const logger::LoggerPanelTexts& p = logger_->panel;
    lbl_LoggerZustand[0]->setText(p.Zustand);
    lbl_LoggerZustand[1]->setText(p.Modus);
    lbl_Aufzeichnungen->setText(p.Aufzeichnungen);
    lbl_Datensaetze->setText(p.Datensaetze);
    lbl_Start->setText(p.Start);
    lbl_Stopp->setText(p.Stopp);
    lbl_cAufzeichnungen->setVisible(p.AufzeichnungenLabelsVisible);
    lbl_Aufzeichnungen->setVisible(p.AufzeichnungenLabelsVisible);
}

void InstrumentTab::hideInstrumentPanels()
{
    pic_Uhr->hide();
    pic_Logger->hide();
}

void InstrumentTab::forgetInstrument()
{
    setClockPanelVisible(false);
    btn_Aktualisieren->hide();
    btn_Gleichsetzen->hide();
}

// ---- layout ------------------------------------------------------------------------------------

void InstrumentTab::layoutContents()
{
    const int x0 = tw(120);
    auto place = [](QWidget* w, int x, int y) {
        w->adjustSize();
        w->move(x, y);
        return y + w->height();
    };

    // Measurements panel.
    int y = place(lbl_Messungen, x0, tw(80)) + tw(80);
    const int frame = 2 * grd_Messungen->frameWidth();
    int gridW = frame;
    for (int c = 0; c < 3; ++c)
        gridW += grd_Messungen->columnWidth(c);
    for (int r = 0; r < grd_Messungen->rowCount(); ++r)
        for (int c = 1; c < 3; ++c)
            if (QTableWidgetItem* it = grd_Messungen->item(r, c))
                it->setTextAlignment(Qt::AlignVCenter | (c == 1 ? Qt::AlignLeft : Qt::AlignRight));
    const int gridH = frame + grd_Messungen->rowCount() * grd_Messungen->verticalHeader()->defaultSectionSize();
    grd_Messungen->setGeometry(x0, y, gridW, std::max(gridH, frame + 2));
    int measBottom = grd_Messungen->geometry().bottom() + tw(100);
    if (!btn_Aktualisieren->isHidden()) {
        btn_Aktualisieren->move(x0, measBottom);
        measBottom += btn_Aktualisieren->sizeHint().height() + tw(100);
    }

    // Clock panel.
    y = place(lbl_Uhr, x0, tw(80)) + tw(80);
    y = place(lbl_QDMZeit, x0, y) + tw(100);
    int clockBottom = y;
    if (!btn_Gleichsetzen->isHidden()) {
        btn_Gleichsetzen->move(x0, y);
        clockBottom = y + btn_Gleichsetzen->sizeHint().height() + tw(100);
    }

    // Logger panel: heading, state and mode lines, then caption/value rows.
    y = place(lbl_Logger, x0, tw(80)) + tw(80);
    y = place(lbl_LoggerZustand[0], x0, y) + tw(40);
    if (!lbl_LoggerZustand[1]->text().isEmpty()) {
        lbl_LoggerZustand[1]->show();
        y = place(lbl_LoggerZustand[1], x0, y) + tw(40);
    } else {
        lbl_LoggerZustand[1]->hide();
    }
    y += tw(60);
    int capW = 0;
    for (QLabel* c : {lbl_cAufzeichnungen, lbl_cDatensaetze, lbl_cStart, lbl_cStopp}) {
        c->adjustSize();
        capW = std::max(capW, c->width());
    }
    const int xv = x0 + capW + tw(200);
    const std::pair<QLabel*, QLabel*> rows[] = {{lbl_cAufzeichnungen, lbl_Aufzeichnungen},
                                                {lbl_cDatensaetze, lbl_Datensaetze},
                                                {lbl_cStart, lbl_Start},
                                                {lbl_cStopp, lbl_Stopp}};
    for (const auto& [cap, val] : rows) {
        if (cap->isHidden())
            continue;
        place(cap, x0, y);
        y = std::max(y + cap->height(), place(val, xv, y)) + tw(40);
    }
    const int loggerBottom = y + tw(60);

    // Panel widths: the widest of the grid and the texts that grow.
    int d = grd_Messungen->geometry().right();
    for (QLabel* l : {lbl_Start, lbl_Stopp, lbl_Datensaetze, lbl_Aufzeichnungen, lbl_QDMZeit, lbl_LoggerZustand[0],
                      lbl_LoggerZustand[1], lbl_Messungen, lbl_Uhr, lbl_Logger})
        if (!l->isHidden())
            d = std::max(d, l->geometry().right());
    for (QPushButton* b : {btn_Aktualisieren, btn_Gleichsetzen})
        d = std::max(d, x0 + b->sizeHint().width());
    const int panelW = d + tw(140);
    for (QPushButton* b : {btn_Aktualisieren, btn_Gleichsetzen})
        b->resize(d - x0, b->sizeHint().height());
    pic_Messungen->resize(panelW, measBottom);
    pic_Uhr->resize(panelW, clockBottom);
    pic_Logger->resize(panelW, loggerBottom);
    layoutPanels();
}

void InstrumentTab::layoutPanels()
{
    int y = tw(100);
    int right = 0;
    for (QFrame* p : {pic_Messungen, pic_Uhr, pic_Logger}) {
        if (p->isHidden())
            continue;
        p->move(tw(100), y);
        y = p->geometry().bottom() + tw(100);
        right = std::max(right, p->geometry().right());
    }
    setMinimumSize(right + tw(100), y);
}

int InstrumentTab::instrumentStackHeight() const
{
    const int loggerTop = tw(100) + pic_Messungen->height() + tw(100) + pic_Uhr->height() + tw(100);
    return loggerTop + pic_Logger->height();
}

} // namespace devicewindow

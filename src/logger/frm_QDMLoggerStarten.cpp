/*
 * Sets the logging mode of the ticked instruments: manual, cyclic at a typed interval, or switched
 * off. Form_Load lists every logger window and takes the starting mode and interval from the last
 * one listed. opt_Logger_Click keeps the interval box in step with the chosen option and, for an
 * empty logger switched to cyclic, writes its parameters and reads its interval. btn_Ok_Click
 * checks the interval and runs ersterDurchgang, which confirms each data loss and stops or clears
 * what must go. It then sets the modes, starts cyclic recordings and re-reads every state; a
 * refused question shows the dialog again instead.
 */
#include "logger/frm_QDMLoggerStarten.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerCommands.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using texts::T;

namespace logger {

namespace {

// Request codes sent below; each answer's value is taken from the request's lv.
constexpr int16_t kCodePresence = 0;
constexpr int16_t kCodeParameterWrite = 160;
constexpr int16_t kCodeInterval = 225;
constexpr int16_t kCodeRecordCount = 228;
constexpr int16_t kCodeStatus = 229;

// Indices into opt_Logger, and the values modus returns.
constexpr int kManual = 0;
constexpr int kCyclic = 1;
constexpr int kDeactivate = 2;

QString productName()
{
    return QStringLiteral("KorvexLog");
}

// The records a switched-on manual logger holds. The count the window has
// comes from the clock refresh and may not have arrived yet; switching the
// mode or the logger off erases the memory, so the instrument is asked.
int32_t manualRecords(ILoggerWindow& w)
{
    const LoggerState& s = w.loggerState();
    if (!s.isLogger() || s.LoggerDeaktiviert() || s.LoggerZyklisch != 0)
        return 0;
    Request q;
    if (q.send(w.Basisadresse(), kCodeRecordCount, 0, 0) >= 0)
        return q.lv;
    return s.Info_Datensaetze;
}

} // namespace

// The check boxes go into pic_Loggers (see checkBoxParent) with the option grid below them; manual
// is preselected until Form_Load reads the reference logger.
frm_QDMLoggerStarten::frm_QDMLoggerStarten(QWidget* parent) : LoggerDialogBase(parent, false)
{
    setObjectName(QStringLiteral("frm_QDMLoggerStarten"));
    pic_Loggers = new QFrame(this);
    pic_Loggers->setObjectName(QStringLiteral("pic_Loggers"));
    pic_Loggers->setFrameShape(QFrame::StyledPanel);
    boxLayout_ = new QVBoxLayout(pic_Loggers);
    listLayout_->addWidget(pic_Loggers);

    pic_Start = new QFrame(this);
    pic_Start->setObjectName(QStringLiteral("pic_Start"));
    pic_Start->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(pic_Start);
    for (int i = 0; i < 3; ++i) {
        opt_Logger[i] = new QRadioButton(pic_Start);
        opt_Logger[i]->setObjectName(QStringLiteral("opt_Logger_%1").arg(i));
        connect(opt_Logger[i], &QRadioButton::clicked, this, [this, i] { opt_Logger_Click(i); });
    }
    txb_Zykluszeit = new QLineEdit(pic_Start);
    txb_Zykluszeit->setObjectName(QStringLiteral("txb_Zykluszeit"));
    chk_LoPo = new QCheckBox(pic_Start);
    chk_LoPo->setObjectName(QStringLiteral("chk_LoPo"));
    // Cyclic shares its row with the interval box, and chk_LoPo sits under that box.
    grid->addWidget(opt_Logger[0], 0, 0, 1, 2);
    grid->addWidget(opt_Logger[1], 1, 0);
    grid->addWidget(txb_Zykluszeit, 1, 1);
    grid->addWidget(chk_LoPo, 2, 1);
    grid->addWidget(opt_Logger[2], 3, 0, 1, 2);
    listLayout_->addWidget(pic_Start);
    opt_Logger[0]->setChecked(true);
}

QWidget* frm_QDMLoggerStarten::checkBoxParent()
{
    return pic_Loggers;
}

void frm_QDMLoggerStarten::addCheckBoxRow(QCheckBox* box, int)
{
    boxLayout_->addWidget(box);
}

ILoggerWindow* frm_QDMLoggerStarten::referenz() const
{
    return listedCount() > 0 ? windowOf(listedCount() - 1) : nullptr;
}

int frm_QDMLoggerStarten::modus() const
{
    // Manual is the fallback when neither of the other options is checked.
    if (opt_Logger[kCyclic]->isChecked())
        return kCyclic;
    if (opt_Logger[kDeactivate]->isChecked())
        return kDeactivate;
    return kManual;
}

void frm_QDMLoggerStarten::Form_Load()
{
    setWindowTitle(T(1016));
    opt_Logger[kManual]->setText(T(1451) + QLatin1Char(' ') + T(1452));
    opt_Logger[kCyclic]->setText(T(1450));
    // The box stands beside the option it completes ("... every").
    txb_Zykluszeit->setAccessibleName(T(1450).remove(QLatin1Char('&')));
    opt_Logger[kDeactivate]->setText(T(1454));
    chk_LoPo->setText(T(1453));
    chk_LoPo->setVisible(false);
    chk_LoPo->setEnabled(false);
    const BusWork work;
    ui::services().setBusyPointer(true);
    if (oeffneSchnittstelle()) {
        listeFenster([](ILoggerWindow& w) { return w.loggerState().isLogger(); });
        // Nothing listed: no reference instrument to take the mode from.
        if (ILoggerWindow* ref = referenz()) {
            const LoggerState& s = ref->loggerState();
            // Each branch calls opt_Logger_Click so the interval box is enabled as a click would
            // leave it; for a running cyclic logger the interval just set stays shown.
            if (s.LoggerDeaktiviert()) {
                opt_Logger[kDeactivate]->setChecked(true);
                opt_Logger_Click(kDeactivate);
            } else if (s.LoggerZyklisch != 0) {
                txb_Zykluszeit->setText(CycleTimeText(s.LoggerZykluszeit));
                opt_Logger[kCyclic]->setChecked(true);
                opt_Logger_Click(kCyclic);
            } else {
                opt_Logger[kManual]->setChecked(true);
                txb_Zykluszeit->setText(QStringLiteral("---"));
                opt_Logger_Click(kManual);
            }
        }
    }
    btn_Ok->setEnabled(listedCount() > 0);
    adjustSize();
    ui::services().setBusyPointer(false);
}

void frm_QDMLoggerStarten::Form_Activate()
{
    if (oneConnectedListed())
        pic_Loggers->setEnabled(false);
}

void frm_QDMLoggerStarten::opt_Logger_Click(int index)
{
    // Indices outside 0..2 are ignored, so opt_Logger is never indexed past its three options.
    if (index < 0 || index > 2)
        return;
    if (!opt_Logger[index]->isChecked())
        opt_Logger[index]->setChecked(true);
    chk_LoPo->setVisible(false);
    chk_LoPo->setEnabled(false);
    // Manual and deactivate take no interval, so the box is disabled and nothing is sent to the
    // instrument.
    if (index != kCyclic) {
        txb_Zykluszeit->setEnabled(false);
        return;
    }
    const BusWork work;
    ILoggerWindow* ref = referenz();
    if (ref) {
        const LoggerState& s = ref->loggerState();
        const int16_t base = ref->Basisadresse();
        // For a cyclic logger the window's count is used; otherwise manualRecords asks the
        // instrument, because the count decides whether anything may be sent below.
        const int32_t records = s.LoggerZyklisch != 0 ? s.Info_Datensaetze : manualRecords(*ref);
        // There are three cases. A running cyclic logger keeps the interval shown. A logger
        // holding records shows a default of 60 and gets nothing sent. An empty one gets parameter
        // 50 written if it is switched off, then parameter 51 written, then its interval read.
        if (s.LoggerZyklisch != 0 && !s.LoggerDeaktiviert()) {
            // keep the interval shown
        } else if (records != 0) {
            txb_Zykluszeit->setText(CycleTimeText(60));
        } else {
            Request r;
            if (s.LoggerDeaktiviert()) {
                const int16_t st = r.send(base, kCodeParameterWrite, 50, 1);
                if (st < 0)
                    ui::message(this, buslink::BusStatusText(st), ui::Icon::Warning, T(1027));
            }
            int16_t st = r.send(base, kCodeParameterWrite, 51, 1);
            if (st < 0)
                ui::message(this, buslink::BusStatusText(st), ui::Icon::Warning, T(1025));
            // Each failure is reported under its own title and the next request still goes out; if
            // the interval read fails, 0 is shown.
            st = r.send(base, kCodeInterval, 0, 0);
            if (st < 0)
                ui::message(this, buslink::BusStatusText(st), ui::Icon::Warning, T(1026));
            txb_Zykluszeit->setText(CycleTimeText(st < 0 ? 0 : r.lv));
        }
    }
    txb_Zykluszeit->setEnabled(true);
}

bool frm_QDMLoggerStarten::frage(ILoggerWindow& w, int text, int titleText)
{
    // The instrument's caption leads the title so the user sees which logger is meant; only OK
    // counts as consent.
    return ui::message(this, T(text), ui::Icon::Question, w.loggerCaption() + QStringLiteral(": ") + T(titleText),
                       ui::Buttons::OkCancel)
           == ui::Answer::Ok;
}

bool frm_QDMLoggerStarten::ersterDurchgang(int m)
{
    // An instrument whose window is gone, or which fails the presence request (a value warning
    // still counts as an answer), is unticked and left out of this pass.
    const bool deactivate = m == kDeactivate;
    for (int i = 0; i < listedCount(); ++i) {
        if (!ticked(i))
            continue;
        ILoggerWindow* w = windowOf(i);
        if (!w) {
            chk_QDM[static_cast<size_t>(i)]->setChecked(false);
            continue;
        }
        const int16_t base = w->Basisadresse();
        Request r;
        int16_t st = r.send(base, kCodePresence, 0, 0);
        if (st < 0 && st != ordalink::kValueWarning) {
            chk_QDM[static_cast<size_t>(i)]->setChecked(false);
            continue;
        }
        LoggerState& s = w->loggerState();
        // A switched-off logger that is to get another mode has parameter 50 written and its state
        // re-read. s refers to the window's own state, so the checks below see what the re-read
        // stored.
        if (!deactivate && s.LoggerDeaktiviert()) {
            st = r.send(base, kCodeParameterWrite, 50, 1);
            if (st < 0)
                ui::message(this, buslink::BusStatusText(st), ui::Icon::Warning, T(1027));
            else
                LeseLoggerzustand(*w);
        }
        // Switching off a logger that is already off needs no question.
        if (deactivate && s.LoggerDeaktiviert())
            continue;
        st = r.send(base, kCodeStatus, 0, 0);
        if (st < 0) {
            ui::message(this, buslink::BusStatusText(st), ui::Icon::Information,
                        w->loggerCaption() + QStringLiteral(": ") + windowTitle());
            // Without its status nothing may be done to this logger; the
            // others still get their questions.
            chk_QDM[static_cast<size_t>(i)]->setChecked(false);
            continue;
        }
        // A manual logger not at status 7 is asked about only when it leaves manual mode while
        // holding records. A cyclic logger at status 1 is stopped: a multi-recording one keeps its
        // recordings, a single one is cleared as well after its question. At status 7 the stored
        // data are cleared after a question, except that cyclic mode on a multi-recording logger
        // adds a recording.
        const bool multi = s.LoggerMehrfach != 0;
        const bool manual = s.LoggerZyklisch == 0 && !s.LoggerDeaktiviert();
        if (manual && r.lv != 7) {
            // A manual logger keeps its records until it is switched off or
            // set to cyclic mode; both erase them, so ask as for a
            // single-recording logger. Manual again keeps them.
            if (m != kManual && manualRecords(*w) != 0) {
                const bool ok = deactivate ? frage(*w, 1731, 1454) : frage(*w, 1721, 1319);
                // A refusal ends the pass at once; stops and clears already done to earlier
                // instruments remain.
                if (!ok)
                    return false;
            }
        } else if (r.lv == 1 && s.LoggerZyklisch != 0) {
            if (multi) {
                if (ui::message(this, QStringLiteral("Die laufende Mehrfach Aufzeichnung anhalten?"),
                                ui::Icon::Question, productName(), ui::Buttons::YesNo)
                    != ui::Answer::Yes)
                    return false;
                LoggerStop(*w);
            } else {
                const bool ok = deactivate ? frage(*w, 1731, 1454) : frage(*w, 1721, 1319);
                if (!ok)
                    return false;
                LoggerStop(*w);
                LoggerClear(*w);
            }
        } else if (r.lv == 7) {
            if (multi && m == kCyclic) {
                // the new recording joins the stored ones
            } else {
                // For a multi-recording logger, manual mode asks text 1721 and deactivate asks
                // 1731. A single-recording logger gets 1721 unless it is being switched off.
                const bool ok = (multi ? m == kManual : !deactivate) ? frage(*w, 1721, 1319)
                                                                     : frage(*w, 1731, 1454);
                if (!ok)
                    return false;
                LoggerClear(*w);
            }
        }
    }
    return true;
}

void frm_QDMLoggerStarten::btn_Ok_Click()
{
    const int m = modus();
    int32_t interval = 0;
    if (m == kCyclic) {
        // A negative result marks input that could not be read; the user is told, the box gets
        // focus and nothing is sent.
        interval = ParseCycleTime(txb_Zykluszeit->text());
        if (interval < 0) {
            ui::message(this, T(1716), ui::Icon::Warning, windowTitle());
            txb_Zykluszeit->setFocus();
            return;
        }
    }
    const BusWork work;
    // The dialog is hidden during the bus work, and nochmalZeigen brings it back when
    // ersterDurchgang was refused.
    verbergen();
    if (!ersterDurchgang(m)) {
        nochmalZeigen();
        return;
    }

    // Modes are set on all ticked loggers before any recording is started, and every state is
    // re-read at the end. Switching off replaces both of those steps.
    if (m == kDeactivate) {
        for (int i = 0; i < listedCount(); ++i)
            if (ILoggerWindow* w = tickedWindow(i))
                LoggerDeactivate(*w);
    } else {
        for (int i = 0; i < listedCount(); ++i)
            if (ILoggerWindow* w = tickedWindow(i))
                LoggerModusSetzen(*w, m == kCyclic, interval, this);
        if (m == kCyclic)
            for (int i = 0; i < listedCount(); ++i)
                if (ILoggerWindow* w = tickedWindow(i))
                    LoggerAufzeichnungStarten(*w, this, windowTitle());
    }
    for (int i = 0; i < listedCount(); ++i)
        if (ILoggerWindow* w = tickedWindow(i))
            LeseLoggerzustand(*w);
    entladen(QDialog::Accepted);
}

void frm_QDMLoggerStarten::btn_Cancel_Click()
{
    entladen(QDialog::Rejected);
}

} // namespace logger

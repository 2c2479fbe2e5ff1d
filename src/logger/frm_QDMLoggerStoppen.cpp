/*
 * Two dialogs that act on the ticked instruments according to the status each reports. The stop
 * dialog lists active loggers and stops every one at status 1. The clear dialog lists loggers
 * holding data and, after one confirmation, stops those at status 1 and then clears those at
 * status 7. Both open the interface in Form_Load, close it after OK, and press OK themselves when
 * oneConnectedListed holds.
 */
#include "logger/frm_QDMLoggerStoppen.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerCommands.h"
#include "platform/UiServices.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QPushButton>

using texts::T;

namespace logger {

namespace {

constexpr int16_t kCodeStatus = 229;

// One pass over the ticked instruments: the logger status of each decides
// what `act` does with it. The first status request that fails is reported
// and ends the pass.
void statusPass(LoggerDialogBase& d, const std::function<void(ILoggerWindow&, int32_t status)>& act)
{
    // Unticked rows and vanished windows are skipped without a request.
    for (int i = 0; i < d.listedCount(); ++i) {
        if (!d.ticked(i))
            continue;
        ILoggerWindow* w = d.windowOf(i);
        if (!w)
            continue;
        Request r;
        const int16_t st = r.send(w->Basisadresse(), kCodeStatus, 0, 0);
        if (st < 0) {
            ui::message(&d, buslink::BusStatusText(st), ui::Icon::Warning, d.windowTitle());
            return;
        }
        act(*w, r.lv);
    }
}

} // namespace

frm_QDMLoggerStoppen::frm_QDMLoggerStoppen(QWidget* parent) : LoggerDialogBase(parent)
{
    setObjectName(QStringLiteral("frm_QDMLoggerStoppen"));
}

void frm_QDMLoggerStoppen::Form_Load()
{
    setWindowTitle(T(1015));
    ui::services().setBusyPointer(true);
    if (oeffneSchnittstelle())
        listeFenster([](ILoggerWindow& w) {
            const LoggerState& s = w.loggerState();
            return s.isLogger() && s.IsAktiv != 0;
        });
    btn_Ok->setEnabled(listedCount() > 0);
    ui::services().setBusyPointer(false);
}

bool frm_QDMLoggerStoppen::Form_Activate()
{
    // True only when the dialog has run its OK handling itself.
    if (!oneConnectedListed())
        return false;
    btn_Ok_Click();
    return true;
}

void frm_QDMLoggerStoppen::btn_Ok_Click()
{
    verbergen();
    statusPass(*this, [](ILoggerWindow& w, int32_t status) {
        if (status == 1)
            LoggerStop(w);
    });
    schnittstelleSchliessen();
    entladen(QDialog::Accepted);
}

frm_QDMLoggerLoeschen::frm_QDMLoggerLoeschen(QWidget* parent) : LoggerDialogBase(parent)
{
    setObjectName(QStringLiteral("frm_QDMLoggerLoeschen"));
}

void frm_QDMLoggerLoeschen::Form_Load()
{
    setWindowTitle(T(1036));
    ui::services().setBusyPointer(true);
    if (oeffneSchnittstelle())
        listeFenster([](ILoggerWindow& w) {
            const LoggerState& s = w.loggerState();
            return s.isLogger() && s.LoggerHasData();
        });
    btn_Ok->setEnabled(listedCount() > 0);
    ui::services().setBusyPointer(false);
}

bool frm_QDMLoggerLoeschen::Form_Activate()
{
    if (!oneConnectedListed())
        return false;
    btn_Ok_Click();
    return true;
}

void frm_QDMLoggerLoeschen::btn_Ok_Click()
{
    verbergen();
    // Cancel skips both passes, but the interface is still closed and the dialog accepted.
    if (ui::message(this, T(1741), ui::Icon::Question, windowTitle(), ui::Buttons::OkCancel) == ui::Answer::Ok) {
        statusPass(*this, [](ILoggerWindow& w, int32_t status) {
            if (status == 1)
                LoggerStop(w);
        });
        // The second pass asks for status again, so a logger stopped in the first pass is judged
        // by the status it reports after the stop.
        statusPass(*this, [](ILoggerWindow& w, int32_t status) {
            if (status == 7)
                LoggerClear(w);
        });
    }
    schnittstelleSchliessen();
    entladen(QDialog::Accepted);
}

} // namespace logger

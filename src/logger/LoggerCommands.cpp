#include "logger/LoggerCommands.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerReadout.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"

#include <QAction>
#include <QPointer>

using texts::T;

namespace logger {

namespace {

constexpr int16_t kCodeParameterWrite = 160;
constexpr int16_t kCodeSetInterval = 226;
constexpr int16_t kCodeLoggerCommand = 227;
constexpr int16_t kCodeStatus = 229;
constexpr int16_t kCodeSelect = 238;
constexpr int16_t kCodeFileInfo = 239;

constexpr int32_t kCommandStop = 0;
constexpr int32_t kCommandStart = 6;
constexpr int32_t kCommandClear = 7;

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct BusyPointer {
    BusyPointer() { ui::services().setBusyPointer(true); }
    ~BusyPointer() { ui::services().setBusyPointer(false); }
};

// Selects recording `index` and reads its file information; the status of
// the request that failed, or 0.
int16_t selectAndInfo(int16_t base, int index, Request& r)
{
    int16_t st = r.send(base, kCodeSelect, 0, index);
    if (st >= 0)
        st = r.send(base, kCodeFileInfo, 0, 3);
    return st < 0 ? st : 0;
}

double firstRecordTime(const Request& r)
{
    return r.v[1] - (r.v[0] - 1.0) * r.v[2] / 86400.0;
}

} // namespace

ILoggerWindow* loggerWindow(int slot)
{
    const Registry& reg = registry();
    if (!reg.deviceInUse(slot) || slot >= static_cast<int>(reg.DeviceWindows.size()))
        return nullptr;
    return dynamic_cast<ILoggerWindow*>(reg.DeviceWindows[static_cast<size_t>(slot)].data());
}

int32_t LeseLoggerzustand(ILoggerWindow& w)
{
    const int16_t base = w.Basisadresse();
    if (base <= 0)
        return 0;
    int16_t channels = w.GeraeteKanalzahl();
    const int32_t result = LeseLoggerzustand(base, w.loggerState(), channels);
    if (channels != w.GeraeteKanalzahl())
        w.setGeraeteKanalzahl(channels);
    w.showLoggerPanel();
    return result;
}

int16_t LeseLoggerFileInfo(ILoggerWindow& w)
{
    return LeseLoggerFileInfo(w.Basisadresse(), w.loggerState(), w.loggerCaption(), w.loggerParent());
}

void LoggerStop(ILoggerWindow& w)
{
    const int16_t base = w.Basisadresse();
    if (base <= 0)
        return;
    Request r;
    const int16_t st = r.send(base, kCodeLoggerCommand, 0, kCommandStop);
    if (st < 0) {
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
    } else {
        if (MDI* m = mainWindow())
            if (QAction* stop = m->button(QStringLiteral("stop")))
                stop->setEnabled(false);
        w.setStopMenuEnabled(false);
    }
    LeseLoggerzustand(w);
}

void LoggerClear(ILoggerWindow& w)
{
    const int16_t base = w.Basisadresse();
    if (base <= 0)
        return;
    LoggerState& s = w.loggerState();
    s.AufzeichnungGelesen = 0;
    s.GeleseneAufzeichnung = 0;
    Request r;
    if (s.LoggerMehrfach != 0)
        r.send(base, kCodeSelect, 0, -1);
    const int16_t st = r.send(base, kCodeLoggerCommand, 0, kCommandClear);
    if (st < 0)
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Information,
                    w.loggerCaption() + QStringLiteral(": ") + T(1322));
    LeseLoggerzustand(w);
}

void LoggerStore(ILoggerWindow& w)
{
    const int16_t base = w.Basisadresse();
    if (base <= 0)
        return;
    Request r;
    const int16_t st = r.send(base, kCodeLoggerCommand, 0, kCommandStart);
    if (st < 0)
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
}

void LoggerDeactivate(ILoggerWindow& w)
{
    const int16_t base = w.Basisadresse();
    if (base <= 0)
        return;
    Request r;
    const int16_t st = r.send(base, kCodeParameterWrite, 50, 0);
    if (st < 0) {
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, T(1454));
        return;
    }
    LeseLoggerzustand(w);
}

int16_t LoggerModusSetzen(ILoggerWindow& w, bool cyclic, int32_t interval, QWidget* parent)
{
    const int16_t base = w.Basisadresse();
    Request r;
    int16_t st = r.send(base, kCodeParameterWrite, 51, cyclic ? 1 : 0);
    int16_t failed = st < 0 ? st : 0;
    if (st < 0)
        ui::message(parent, buslink::BusStatusText(st), ui::Icon::Warning,
                    w.loggerCaption() + QStringLiteral(": ") + T(1025));
    if (cyclic) {
        r.lv = interval;
        st = r.send(base, kCodeSetInterval);
        const QString title = w.loggerCaption() + QStringLiteral(": ") + T(1026);
        if (st == ordalink::kValueChanged) {
            // The instrument answers with the interval it took.
            ui::message(parent, buslink::BusStatusText(st) + QStringLiteral(": ") + CycleTimeText(r.lv),
                        ui::Icon::Information, title);
        } else if (st < 0) {
            ui::message(parent, buslink::BusStatusText(st), ui::Icon::Information, title);
            if (failed == 0)
                failed = st;
        }
    }
    return failed;
}

int16_t LoggerAufzeichnungStarten(ILoggerWindow& w, QWidget* parent, const QString& title)
{
    Request r;
    const int16_t st = r.send(w.Basisadresse(), kCodeLoggerCommand, 0, kCommandStart);
    if (st < 0)
        ui::message(parent, buslink::BusStatusText(st), ui::Icon::Warning, title);
    return st;
}

void AufzeichnungslisteFuellen(ILoggerWindow& w)
{
    LoggerState& s = w.loggerState();
    if (s.LeseLaeuft != 0)
        return;
    BusyPointer busy;
    if (s.AufzeichnungslisteGueltig == 0) {
        s.Aufzeichnungsliste.clear();
        w.showRecordingsList();
        LeseLoggerzustand(w);
        if (s.Aufzeichnungen < 1)
            return;
        const int16_t base = w.Basisadresse();
        s.AufzeichnungslisteGueltig = -1;
        for (int i = 1; i <= s.Aufzeichnungen; ++i) {
            s.Aufzeichnungsliste.emplace_back();
            Request r;
            const int16_t st = selectAndInfo(base, i - 1, r);
            if (st < 0) {
                ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
                s.AufzeichnungslisteGueltig = 0;
                w.showRecordingsList();
                continue;
            }
            AufzeichnungsZeile& z = s.Aufzeichnungsliste.back();
            z.Nr = twoDigits(i);
            z.Datensaetze = QString::number(r.v[0], 'g', 15);
            z.Von = AllgemeinesDatumText(firstRecordTime(r));
            z.Bis = AllgemeinesDatumText(r.v[1]);
            z.Intervall = CycleTimeText(roundedCount(r.v[2], 0));
            w.showRecordingsList();
        }
    }
    const int rows = static_cast<int>(s.Aufzeichnungsliste.size()) + 1;
    for (AufzeichnungsZeile& z : s.Aufzeichnungsliste)
        z.gelesen = false;
    if (s.AufzeichnungGelesen != 0 && s.GeleseneAufzeichnung >= 0 && s.GeleseneAufzeichnung + 1 < rows)
        s.Aufzeichnungsliste[static_cast<size_t>(s.GeleseneAufzeichnung)].gelesen = true;
    w.showRecordingsList();
}

QString LoggerMehrfachAufzeichnungsElement(ILoggerWindow& w, int index)
{
    LoggerState& s = w.loggerState();
    const int16_t base = w.Basisadresse();
    if (index < 0 || index >= s.Aufzeichnungen || base <= 0)
        return QStringLiteral("-");
    const QString prefix = T(1939) + QLatin1Char(' ') + twoDigits(index + 1) + QStringLiteral(": ");
    if (s.AufzeichnungslisteGueltig != 0 && index < static_cast<int>(s.Aufzeichnungsliste.size())) {
        const AufzeichnungsZeile& z = s.Aufzeichnungsliste[static_cast<size_t>(index)];
        return prefix + z.Von + QStringLiteral(" ... ") + z.Bis;
    }
    Request r;
    int16_t st = r.send(base, kCodeSelect, 0, index);
    if (st < 0) {
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
        return QStringLiteral("-");
    }
    st = r.send(base, kCodeFileInfo, 0, 3);
    if (st < 0) {
        // Selected, but without values: the entry keeps its number.
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
        return prefix + QStringLiteral("-");
    }
    return prefix + AllgemeinesDatumText(firstRecordTime(r)) + QStringLiteral(" ... ") + AllgemeinesDatumText(r.v[1]);
}

void AufzeichnungDoppelklick(ILoggerWindow& w, int row)
{
    LoggerState& s = w.loggerState();
    const int rows = static_cast<int>(s.Aufzeichnungsliste.size()) + 1;
    int16_t r = static_cast<int16_t>(row - 1);
    // A lost instrument leaves no recording to read.
    if (row - 1 < 0 || row - 1 >= rows - 1 || s.LeseLaeuft != 0 || w.Basisadresse() <= 0)
        return;
    AppState& app = appState();
    app.ReadoutRunning = true;
    const int16_t base = w.Basisadresse();
    Request q;
    const int16_t st = q.send(base, kCodeStatus, 0, 0);
    if (st < 0) {
        ui::message(w.loggerParent(), buslink::BusStatusText(st), ui::Icon::Warning, w.loggerCaption());
    } else if (q.lv == 1) {
        if (ui::message(w.loggerParent(), T(1720), ui::Icon::Question, T(1313), ui::Buttons::YesNo)
            != ui::Answer::Yes) {
            app.ReadoutRunning = false;
            return;
        }
        LoggerStop(w);
    }
    WaitSeconds(0.1f);
    const int slot = w.loggerSlot();
    Registry& reg = registry();
    const bool unsaved = slot >= 1 && slot < reg.deviceCount() && reg.DeviceSlot[slot].Unsaved != 0;
    if (unsaved) {
        const ui::Answer a = ui::message(w.loggerParent(), T(1722), ui::Icon::Question,
                                         w.loggerCaption() + QStringLiteral(": ") + T(1313),
                                         ui::Buttons::YesNoCancel);
        if (a == ui::Answer::Yes) {
            if (w.DateiSpeichernUnter() == 0) {
                w.showDataTab();
                LeseLoggerspeicher(w, r);
            }
        } else if (a == ui::Answer::No) {
            QPointer<QWidget> guard(w.loggerParent());
            const bool hadWidget = !guard.isNull();
            LeseLoggerspeicher(w, r);
            if (!hadWidget || guard)
                w.showDataTab();
        }
    } else {
        w.showDataTab();
        LeseLoggerspeicher(w, r);
    }
    if (!app.InterfaceOpen)
        ordalink::bus().OLCloseCom();
    app.ReadoutRunning = false;
}

} // namespace logger

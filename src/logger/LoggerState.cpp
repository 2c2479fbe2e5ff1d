#include "logger/LoggerState.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerBus.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <cmath>

using texts::T;

namespace logger {

namespace {

constexpr int16_t kCodeParameterRead = 32;
constexpr int16_t kCodeChannelCount = 208;
constexpr int16_t kCodeInterval = 225;
constexpr int16_t kCodeRecordCount = 228;
constexpr int16_t kCodeStatus = 229;
constexpr int16_t kCodeLastTime = 231;
constexpr int16_t kCodeCapacity = 236;
constexpr int16_t kCodeRecordings = 237;
constexpr int16_t kCodeFileInfo = 239;
constexpr int16_t kCodeManualRecord = 260;
constexpr int16_t kCodeFree = 261;
constexpr int16_t kCodeFreeRecordings = 262;

constexpr double kParamLoggerSwitch = 50;
constexpr double kParamRecordingMode = 51;

int16_t boundedRecordings(int32_t answer)
{
    if (answer < 0)
        return 0;
    return answer > kMaxAufzeichnungen ? kMaxAufzeichnungen : static_cast<int16_t>(answer);
}

// Start of a cyclic recording from its newest record, the count and the
// interval.
double startFromStop(double stop, int32_t count, int32_t interval)
{
    return stop - (static_cast<double>(count) - 1.0) * static_cast<double>(interval) / 86400.0;
}

void showTimes(LoggerState& s)
{
    if (s.Info_Datensaetze != 0) {
        s.panel.Start = LoggerZeitText(s.AufzeichnungStart);
        s.panel.Stopp = LoggerZeitText(s.AufzeichnungStopp);
    } else {
        s.panel.Start = QStringLiteral("---");
        s.panel.Stopp = QStringLiteral("---");
    }
}

} // namespace

QString LoggerZeitText(double day)
{
    if (day == 0)
        return QStringLiteral("-?-");
    const QDateTime dt = daynumber::toDateTimeUtc(day);
    if (!dt.isValid())
        return QStringLiteral("-?-");
    const RegionalFormats& f = regional::formats();
    return dt.date().toString(f.shortDateFormat) + QStringLiteral(", ") + dt.time().toString(f.longTimeFormat);
}

QString AllgemeinesDatumText(double day)
{
    return regional::generalDateText(day, regional::formats());
}

QString DatensaetzeText(const LoggerState& s)
{
    if (s.LoggerMehrfach != 0)
        return QString::number(s.Info_Datensaetze) + QStringLiteral(" (") + QString::number(s.LoggerFrei)
               + QLatin1Char(' ') + T(1937) + QLatin1Char(')');
    return QString::number(s.Info_Datensaetze) + QStringLiteral(" (") + T(1936)
           + QString::number(s.LoggerKapazitaet) + QLatin1Char(')');
}

int32_t LeseLoggerzustand(int16_t base, LoggerState& s, int16_t& geraeteKanalzahl)
{
    LoggerPanelTexts& p = s.panel;
    Request r;
    int16_t status = 0;

    auto errorExit = [&](int16_t st) -> int32_t {
        p.Zustand = appState().ErrorPrefix + QString::number(st);
        p.Modus.clear();
        p.Start = QStringLiteral("---");
        p.Stopp = QStringLiteral("---");
        p.TabVisibilityValid = false;
        return 0;
    };
    auto noRecordings = [&] {
        s.Info_Datensaetze = 0;
        s.LoggerMehrfach = 0;
        s.Aufzeichnungen = 0;
        p.AufzeichnungenLabelsVisible = false;
    };
    auto finish = [&]() -> int32_t {
        showTimes(s);
        p.TabVisibilityValid = true;
        p.AufzeichnungenTabVisible = s.LoggerMehrfach != 0;
        p.AufzeichnungenGridVisible = s.Aufzeichnungen != 0;
        return s.Info_Datensaetze;
    };

    s.IsLogger = 0;
    s.IsAktiv = 0;

    status = r.send(base, kCodeParameterRead, kParamLoggerSwitch, 0);
    if (status == ordalink::kNotSupported) {
        p.Zustand = T(1706);
        p.Modus.clear();
        noRecordings();
        return finish();
    }
    if (status != 0)
        return errorExit(status);
    s.IsLogger = -1;

    if (r.lv == 0) {
        s.LoggerEingeschaltet = 0;
        p.Zustand = T(1707);
        p.Modus.clear();
        noRecordings();
        return finish();
    }
    s.LoggerEingeschaltet = -1;

    status = r.send(base, kCodeCapacity, 0, 0);
    s.LoggerKapazitaet = status == 0 ? r.lv : 0;

    status = r.send(base, kCodeParameterRead, kParamRecordingMode, 0);
    if (status != 0)
        return errorExit(status);

    if (r.lv == 1) {
        s.LoggerZyklisch = -1;
        status = r.send(base, kCodeRecordings, 0, 0);
        if (status != 0) {
            s.LoggerMehrfach = 0;
            s.Aufzeichnungen = 0;
            status = r.send(base, kCodeInterval, 0, 0);
            if (status != 0)
                return errorExit(status);
            s.LoggerZykluszeit = r.lv;
            p.Modus = T(1450) + QLatin1Char(' ') + CycleTimeText(s.LoggerZykluszeit);
        } else {
            s.LoggerMehrfach = -1;
            const int16_t count = boundedRecordings(r.lv);
            if (count != s.Aufzeichnungen)
                s.AufzeichnungslisteGueltig = 0;
            s.Aufzeichnungen = count;
            p.Aufzeichnungen = QString::number(count);
            if (r.send(base, kCodeFreeRecordings, 0, 0) == 0)
                p.Aufzeichnungen = QString::number(count) + QStringLiteral(" (") + QString::number(r.lv)
                                   + QLatin1Char(' ') + T(1937) + QLatin1Char(')');
        }
        p.AufzeichnungenLabelsVisible = s.LoggerMehrfach != 0;
    } else {
        s.LoggerZyklisch = 0;
        p.Modus = T(1451);
        s.LoggerMehrfach = 0;
        s.Aufzeichnungen = 0;
        p.AufzeichnungenLabelsVisible = false;
    }

    status = r.send(base, kCodeStatus, 0, 0);
    if (status != 0)
        return errorExit(status);
    s.LoggerStatus = r.lv;
    if (r.lv == 0 || r.lv == 7) {
        p.Zustand = T(1709);
    } else {
        p.Zustand = T(1708);
        s.IsAktiv = -1;
    }

    r.lv = geraeteKanalzahl;
    status = r.send(base, kCodeChannelCount);
    if (status != 0)
        return errorExit(status);
    geraeteKanalzahl = static_cast<int16_t>(r.lv < 0 ? 0 : (r.lv > 255 ? 255 : r.lv));

    if (s.LoggerZyklisch != 0 && s.LoggerMehrfach != 0) {
        int16_t freeStatus = 0;
        if (s.IsAktiv != 0) {
            status = r.send(base, kCodeRecordCount, 0, 0);
            if (status < 0) {
                p.Datensaetze = QStringLiteral("---");
                return errorExit(status);
            }
            s.Info_Datensaetze = r.lv;
            status = r.send(base, kCodeInterval, 0, 0);
            if (status != 0)
                return errorExit(status);
            s.LoggerZykluszeit = r.lv;
            if (s.Info_Datensaetze > 0) {
                status = r.send(base, kCodeLastTime, 0, 0);
                if (status != 0)
                    return errorExit(status);
                s.AufzeichnungStopp = r.v[0];
                s.AufzeichnungStart = startFromStop(s.AufzeichnungStopp, s.Info_Datensaetze, s.LoggerZykluszeit);
            }
        } else {
            s.Info_Datensaetze = 0;
            status = r.send(base, kCodeInterval, 0, 0);
            if (status != 0)
                return errorExit(status);
            s.LoggerZykluszeit = r.lv;
            p.Datensaetze = QStringLiteral("0");
            r.lv = s.LoggerFrei;
            freeStatus = r.send(base, kCodeFree);
            if (freeStatus == 0)
                s.LoggerFrei = r.lv;
        }
        p.Modus = T(1450) + QLatin1Char(' ') + CycleTimeText(s.LoggerZykluszeit);
        if (freeStatus != 0) {
            p.Datensaetze = QStringLiteral("---");
            return errorExit(freeStatus);
        }
        p.Datensaetze = QString::number(s.Info_Datensaetze) + QStringLiteral(" (") + QString::number(s.LoggerFrei)
                        + QLatin1Char(' ') + T(1937) + QLatin1Char(')');
    } else if (s.LoggerZyklisch != 0) {
        status = r.send(base, kCodeRecordCount, 0, 0);
        if (status < 0) {
            p.Datensaetze = QStringLiteral("---");
            return errorExit(status);
        }
        s.Info_Datensaetze = r.lv;
        s.LoggerFrei = s.LoggerKapazitaet - s.Info_Datensaetze;
        p.Datensaetze = QString::number(s.Info_Datensaetze) + QStringLiteral(" (") + T(1936)
                        + QString::number(s.LoggerKapazitaet) + QLatin1Char(')');
        if (s.Info_Datensaetze > 0) {
            status = r.send(base, kCodeLastTime, 0, 0);
            if (status != 0)
                return errorExit(status);
            s.AufzeichnungStopp = r.v[0];
            s.AufzeichnungStart = startFromStop(s.AufzeichnungStopp, s.Info_Datensaetze, s.LoggerZykluszeit);
        }
    } else if (s.Info_Datensaetze > 0) {
        status = r.send(base, kCodeManualRecord, 0, 2);
        if (status != 0 && status != ordalink::kNotSupported)
            return errorExit(status);
        if (status == 0)
            s.AufzeichnungStart = r.v[1];
        status = r.send(base, kCodeManualRecord, static_cast<double>(s.Info_Datensaetze - 1), 2);
        if (status != 0 && status != ordalink::kNotSupported)
            return errorExit(status);
        if (status == 0)
            s.AufzeichnungStopp = r.v[1];
    }
    return finish();
}

int16_t LeseLoggerFileInfo(int16_t base, LoggerState& s, const QString& caption, QWidget* parent)
{
    Request r;
    const int16_t status = r.send(base, kCodeFileInfo, 0, 3);
    if (status < 0) {
        ui::message(parent, buslink::BusStatusText(status), ui::Icon::Warning,
                    caption + QStringLiteral(" Fileinfo"));
        return status;
    }
    s.Info_Datensaetze = roundedCount(r.v[0]);
    s.LoggerZykluszeit = roundedCount(r.v[2], 0);
    s.AufzeichnungStopp = r.v[1];
    s.AufzeichnungStart = startFromStop(s.AufzeichnungStopp, s.Info_Datensaetze, s.LoggerZykluszeit);
    return status;
}

} // namespace logger

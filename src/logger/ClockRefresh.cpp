#include "logger/ClockRefresh.h"

#include "ordalink/Ordalink.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Texts.h"

using texts::T;

namespace logger {

namespace {

int16_t request(int16_t address, int16_t code, double& d, int32_t& lv)
{
    int16_t unused = 0;
    return ordalink::bus().OLTransmit(address, code, unused, &d, lv);
}

} // namespace

QString clockText(double day)
{
    const QDateTime dt = daynumber::toDateTimeUtc(day);
    const auto& rf = regional::formats();
    return dt.date().toString(rf.shortDateFormat) + QStringLiteral(", ") + dt.time().toString(rf.longTimeFormat);
}

ClockRefresh::Outcome ClockRefresh::run(int16_t base, LoggerState& state, ClockView& view)
{
    if (base == 0) {
        view.setClockPanelVisible(false);
        return NoInstrument;
    }
    view.setClockPanelVisible(true);
    double d = 0;
    int32_t lv = 0;
    int16_t status = request(base, 233, d, lv);
    if (status == ordalink::kNotSupported) {
        view.setSetClockButtonVisible(false);
        view.setClockText(T(1705));
        view.setRecordCountText(QStringLiteral("---"));
        return NoClock;
    }
    if (status == ordalink::kNoAnswer || status == ordalink::kNotFound)
        return Lost;
    if (status != 0) {
        view.setClockText(appState().ErrorPrefix + QString::number(status));
        view.setRecordCountText(QStringLiteral("---"));
        view.readLoggerState();
        return ClockError;
    }
    view.setClockText(clockText(d));
    view.setSetClockButtonVisible(true);
    ++EchtzeitZaehler;

    if (EchtzeitZaehler % 2 == 0) {
        lv = 0;
        status = request(base, 228, d, lv);
        if (status == ordalink::kNotFound)
            return Lost;
        if (status != 0 || lv < 0) {
            view.setRecordCountText(QStringLiteral("---"));
        } else {
            if (lv != state.Info_Datensaetze) {
                state.Info_Datensaetze = lv;
                view.readLoggerState();
                state.AufzeichnungslisteGueltig = 0;
            }
            if (state.LoggerMehrfach != 0) {
                int32_t free = 0;
                status = request(base, 261, d, free);
                if (status < 0) {
                    view.setRecordCountText(QStringLiteral("---"));
                } else {
                    state.LoggerFrei = free;
                    view.setRecordCountText(QString::number(state.Info_Datensaetze) + QStringLiteral(" (") +
                                            QString::number(state.LoggerFrei) + QLatin1Char(' ') + T(1937) +
                                            QLatin1Char(')'));
                }
            } else {
                state.LoggerFrei = state.LoggerKapazitaet - state.Info_Datensaetze;
                view.setRecordCountText(QString::number(state.Info_Datensaetze) + QStringLiteral(" (") + T(1936) +
                                        QString::number(state.LoggerKapazitaet) + QLatin1Char(')'));
            }
        }
    }
    if (EchtzeitZaehler >= 7) {
        EchtzeitZaehler = 0;
        view.readLoggerState();
    }
    return Ok;
}

} // namespace logger

#pragma once
// An instrument opened without a window: what a device window holds of its
// instrument for the logger (identity, channel descriptions, logger state,
// data set), loaded the way the window loads it, so that the logger
// commands and the read-out run on it unchanged. The command-line read-out
// opens one per instrument on the bus.

#include "logger/ClockRefresh.h"
#include "logger/InstrumentIdentity.h"
#include "logger/LoggerWindow.h"

#include <QString>
#include <cstdint>

namespace logger {

class InstrumentSession : public ILoggerWindow, private ClockView {
public:
    // `caption` names the instrument in messages (the window caption a
    // device window would have).
    InstrumentSession(int16_t base, const QString& caption);

    // The instrument part of a device window's load: identity and channel
    // descriptions, then the logger state; the read-out markers cleared.
    // False with `failure()` set when the instrument could not be read.
    bool load();
    const QString& failure() const { return failure_; }
    const InstrumentInfo& info() const { return info_; }
    // The instrument stopped answering (the clock refresh said so); its
    // address is forgotten then, as a device window forgets it.
    bool lost() const { return lost_; }

    // ---- ILoggerWindow
    LoggerState& loggerState() override { return state_; }
    int16_t Basisadresse() const override { return base_; }
    QString loggerCaption() const override { return caption_; }
    int loggerSlot() const override { return 0; }
    kxdata::MeasurementDataSet& dataSet() override { return data_; }
    int16_t GeraeteKanalzahl() const override { return static_cast<int16_t>(data_.GeraeteKanalzahl()); }
    void setGeraeteKanalzahl(int16_t count) override;
    void setKanalDezimalstellen(int k, int32_t decimals) override;
    bool LeseEchtzeit() override;

private:
    // ---- ClockView: nothing to show, the state read still happens.
    void setClockPanelVisible(bool) override {}
    void setClockText(const QString&) override {}
    void setSetClockButtonVisible(bool) override {}
    void setRecordCountText(const QString& text) override { state_.panel.Datensaetze = text; }
    void readLoggerState() override;

    int16_t base_;
    QString caption_;
    QString failure_;
    bool lost_ = false;
    InstrumentInfo info_;
    LoggerState state_;
    kxdata::MeasurementDataSet data_;
    ClockRefresh clock_;
};

} // namespace logger

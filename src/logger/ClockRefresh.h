#pragma once
// The clock and counter refresh of an instrument: run on every timer tick
// for a device window, and by a read-out to learn whether the instrument
// still answers before it asks for the logger memory.

#include "logger/LoggerState.h"

#include <QString>
#include <cstdint>

namespace logger {

// Short date, ", " and long time in the user's formats.
QString clockText(double day);

// What the clock refresh shows; the device window implements it, a read-out
// without a window ignores what there is to show.
class ClockView {
public:
    virtual ~ClockView() = default;
    virtual void setClockPanelVisible(bool visible) = 0;
    virtual void setClockText(const QString& text) = 0;
    virtual void setSetClockButtonVisible(bool visible) = 0;
    virtual void setRecordCountText(const QString& text) = 0;
    // Reads the whole logger state and shows it.
    virtual void readLoggerState() = 0;
};

// The clock and counter refresh run on every timer tick: the clock on every
// run, the record count on every second run and the full logger state on
// every seventh.
class ClockRefresh {
public:
    enum Outcome {
        NoInstrument, // a data file window or a lost instrument: nothing read
        NoClock,      // the instrument has no clock
        ClockError,   // the clock read failed otherwise
        Ok,
        Lost,         // the instrument stopped answering
    };

    Outcome run(int16_t base, LoggerState& state, ClockView& view);

    int16_t EchtzeitZaehler = 0;
};

} // namespace logger

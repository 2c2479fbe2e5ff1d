#pragma once
// Live measurements and the instrument clock: the bus side of the device
// window's instrument tab, free of widgets so tests drive it on the demo bus.

#include "data/MeasurementDataSet.h"
#include "logger/LoggerState.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace devicewindow {

// The value cell of the measurements grid: the error prefix and the status
// for a failed read (-36 still shows the value), the library's text for an
// error-coded value, else the value with the returned decimals and the unit.
QString valueCellText(int16_t status, double value, int32_t decimals, const QString& unit);

struct LiveRow {
    QString kind;  // KanalMessart
    QString value; // value cell
};
struct LiveValues {
    bool lost = false;         // the instrument stopped answering (-23)
    std::vector<LiveRow> rows; // one per channel read, in channel order
};
// Reads kind, unit and value of channels 1 .. min(GeraeteKanalzahl, rowLimit)
// and refreshes the channel's codes and texts in `set`.
LiveValues readLiveValues(int16_t base, kxdata::MeasurementDataSet& set, int rowLimit);

// Short date, ", " and long time in the user's formats.
QString clockText(double day);

// Range of instrument channel `channel`: min "..", max, a blank and the unit
// text of the data channel's unit code.
QString Messbereich(const kxdata::MeasurementDataSet& set, int channel);
// One line per instrument channel: " Display range <kind>, min ... max unit",
// lines joined by CR LF.
QString DatenAnzeigebereich(const kxdata::MeasurementDataSet& set);

// What the clock refresh shows; the device window implements it.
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

    Outcome run(int16_t base, logger::LoggerState& state, ClockView& view);

    int16_t EchtzeitZaehler = 0;
};

} // namespace devicewindow

#pragma once
// Live measurements and the instrument clock: the bus side of the device
// window's instrument tab, free of widgets so tests drive it on the demo bus.

#include "data/MeasurementDataSet.h"
#include "logger/ClockRefresh.h"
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

// Range of instrument channel `channel`: min "..", max, a blank and the unit
// text of the data channel's unit code.
QString Messbereich(const kxdata::MeasurementDataSet& set, int channel);
// One line per instrument channel: " Display range <kind>, min ... max unit",
// lines joined by CR LF.
QString DatenAnzeigebereich(const kxdata::MeasurementDataSet& set);

// The clock and counter refresh also serves windowless read-outs; it lives
// with the logger.
using logger::ClockView;
using logger::ClockRefresh;
using logger::clockText;

} // namespace devicewindow

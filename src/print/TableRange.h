#pragma once
// The record range of a table report: the date and time boxes of the print
// dialog, filled from the whole data set ("All data") and checked and turned
// into first and last record numbers (TabellenbereichPruefen).

#include "data/MeasurementDataSet.h"
#include "platform/RegionalFormats.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace print {

// A date and/or time typed in the user's formats: a numeric date in the
// user's date order (separators ".", "/", "-" or the user's own; two-digit
// years 00-29 are 2000-2029, 30-99 are 1930-1999) and/or a time h:mm[:ss]
// with an optional AM/PM. The day number (time as fraction; a time alone
// gives just the fraction); empty when the text is neither.
std::optional<double> parseDateValue(const QString& text, const RegionalFormats& formats);

// A time box: the time as the program writes it in the user's long time
// format (what "All data" puts there) or as typed (see parseDateValue);
// the fraction of a day.
std::optional<double> parseTimeValue(const QString& text, const RegionalFormats& formats);

struct RangeTexts {
    QString startDate, startTime, stopDate, stopTime;
};

// "All data": LoggerdatenStart and LoggerdatenStopp as date (numeric, the
// user's order) and time (the user's long time format).
RangeTexts allDataTexts(const kxdata::MeasurementDataSet& set, const RegionalFormats& formats);

enum class RangeBox { StartDate, StartTime, StopDate, StopTime };

struct RangeCheck {
    bool ok = false;
    int text = 0;       // 1713, 1715, 1716 or 1717 when refused
    QString suffix;     // ": " and the date for 1717
    RangeBox focus = RangeBox::StartDate;
    int32_t TabellenStartIndex = 1;
    int32_t TabellenStopIndex = 0; // one less than the start when no record is in range
};

// TabellenbereichPruefen without the message: both times (1716), both dates
// (1715), no date before 1 January 1990 (1717), end not before start (1713);
// then the first and last record of the range.
RangeCheck TabellenbereichPruefen(const RangeTexts& texts, const kxdata::MeasurementDataSet& set,
                                  const RegionalFormats& formats);

// The record numbers of the range [from, to] (day numbers): the first record
// not before `from` (the last record when none is) and the last record from
// there on not after `to`; none (last = first - 1) when no record lies in
// the range.
void recordRange(const kxdata::MeasurementDataSet& set, double from, double to, int32_t& first, int32_t& last);

} // namespace print

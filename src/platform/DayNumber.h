#pragma once
// Day numbers: days since 30 December 1899 00:00, time of day as fraction.
// The date type of files, of the bus and of the Diagram interface. These
// conversions never apply a time-zone shift: a day number is wall-clock time.

#include <QDate>
#include <QDateTime>

namespace daynumber {

inline const QDate& epoch()
{
    static const QDate e(1899, 12, 30);
    return e;
}

// Wall-clock date and time (its time zone setting ignored) to a day number.
double fromDateTime(const QDateTime& dt);
double fromDate(const QDate& d);
// A day number to wall-clock date and time (Qt::LocalTime, no shift
// applied; milliseconds rounded to the nearest).
QDateTime toDateTime(double day);
// Same, but marked as UTC so that no DST gap can alter the value.
QDateTime toDateTimeUtc(double day);
// The current wall-clock time as a day number.
double now();

} // namespace daynumber

#pragma once
// Small shared operations used throughout the program: numbers by decimals,
// recording intervals as text and back, the numeric date in the user's
// order, the file name of a path, a timed wait, centring a dialog.

#include <QDate>
#include <QString>
#include <cstdint>

class QWidget;

// The value with 0, 2, 3 or 4 decimals, or 1 decimal for any other count;
// halves round to the even digit, the decimal separator is the user's.
QString FormatByDecimals(double value, int32_t decimals);

// A number as typed or stored: point or the user's decimal separator,
// blanks around it ignored. False (and `out` untouched) for anything else,
// infinities and NaN included.
bool ParseNumberText(const QString& text, double* out);

// An interval in seconds as "1 h 30 min 15 sek" in the current language
// (hours may exceed a day); 0 gives "0 sek".
QString CycleTimeText(int32_t seconds);

// The seconds of an interval typed as hours, minutes and seconds in that
// order ("1h 30min", "90 sec", "2 min 5 s"); -1 when the text is no interval.
int32_t ParseCycleTime(const QString& text);

// The date as digits in the user's order with the user's separator,
// e.g. 24.12.2008 for day-month-year and ".".
QString NumericDateText(const QDate& date);
QString NumericDateText(double dayNumber);

// The part after the last path separator ("\" or "/"); the whole text when
// there is none.
QString FileNameOfPath(const QString& path);

// Returns after `seconds`; no events are handled meanwhile.
void WaitSeconds(float seconds);

// Centres the widget on its screen.
void FormZentrieren(QWidget* dialog);

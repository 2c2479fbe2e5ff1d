#pragma once
// The user's regional formats, read once from the system locale; tests set
// them directly.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QTime>
#include <optional>

struct RegionalFormats {
    int dateOrder = 1;          // 0 month-day-year, 1 day-month-year, 2 year-month-day
    QString dateSeparator = "."; // between the numeric date parts
    QChar decimalSeparator = '.';
    QString shortDateFormat = "dd.MM.yyyy"; // QDate format text
    QString longTimeFormat = "HH:mm:ss";    // QTime format text
    QLocale locale = QLocale::c();          // for number grouping and month names

    // Derived from a locale (date order from its short date format).
    static RegionalFormats fromLocale(const QLocale& locale);

    // A locale's long time format without its time-zone field and what only
    // framed or separated it ("H:mm:ss (t)" -> "H:mm:ss", "h:mm:ss AP, t" ->
    // "h:mm:ss AP"): every time of day on screen, in files and on paper is
    // local wall-clock time, so a zone name would be wrong or empty.
    static QString timeFormatWithoutZone(const QString& format);
};

namespace regional {
// A time of day as the program writes it with `f.longTimeFormat` (through
// the locale or the C locale) or as typed: hours, minutes and optional
// seconds separated by ":" or ".", with an optional AM/PM in the locale's or
// the English words (dots and blanks in them ignored, "p. m." = "PM"). A
// leftover empty "()" of older texts is ignored. Empty for anything else.
std::optional<QTime> parseTimeText(const QString& text, const RegionalFormats& f);

// The general date-time text: short date and long time, the date alone at
// midnight, the time alone on day 0; empty for a day number out of range.
QString generalDateText(double day, const RegionalFormats& f);

const RegionalFormats& formats();
void set(const RegionalFormats& f);
// Reads QLocale::system() again.
void reloadFromSystem();
}

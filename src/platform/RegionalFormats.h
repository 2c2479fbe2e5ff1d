#pragma once
// The user's regional formats, read once from the system locale; tests set
// them directly.

#include <QChar>
#include <QLocale>
#include <QString>

struct RegionalFormats {
    int dateOrder = 1;          // 0 month-day-year, 1 day-month-year, 2 year-month-day
    QString dateSeparator = "."; // between the numeric date parts
    QChar decimalSeparator = '.';
    QString shortDateFormat = "dd.MM.yyyy"; // QDate format text
    QString longTimeFormat = "HH:mm:ss";    // QTime format text
    QLocale locale = QLocale::c();          // for number grouping and month names

    // Derived from a locale (date order from its short date format).
    static RegionalFormats fromLocale(const QLocale& locale);
};

namespace regional {
const RegionalFormats& formats();
void set(const RegionalFormats& f);
// Reads QLocale::system() again.
void reloadFromSystem();
}

#pragma once
// Date and time texts of record timestamps in the user's regional formats,
// with caches: consecutive records share their date, and loggers repeat the
// same times of day, so each text is built once.

#include "platform/RegionalFormats.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kxdata {

class RecordTimeText {
public:
    explicit RecordTimeText(const RegionalFormats& formats);

    QString shortDate(double day);
    QString longTime(double day);
    // "YYYY-MM-DD HH:MM:SS", 24-hour clock.
    QString isoText(double day);

    // Both texts as quoted fields of an export line, in the current
    // single-byte code page with quotes inside doubled, the day number split
    // once (a text export's every row); two empty fields ("") for a day
    // number that is no valid date.
    void quotedDateAndTime(double day, const QByteArray*& date, const QByteArray*& time);

    // The time of day of one day number, built without the caches (which
    // pay off only over many records).
    static QString longTimeOnce(double day, const RegionalFormats& formats);

    // Splits a day number into whole days since the epoch and the second of
    // the day (rounded to the millisecond first, like the date helpers).
    // False for a day number that is no valid date.
    static bool split(double day, int64_t& days, int& second);

private:
    void fillDate(int64_t days);
    void fillTime(int second, double day);

    RegionalFormats formats_;
    int64_t cachedDay_ = INT64_MIN;
    QString cachedDate_;
    QByteArray cachedDateField_;
    std::vector<QString> times_;          // by second of day, filled on demand
    std::vector<QByteArray> timeFields_;
    std::vector<uint8_t> timeFilled_;
    QByteArray emptyField_ = QByteArrayLiteral("\"\"");
};

} // namespace kxdata

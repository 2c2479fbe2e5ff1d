#include "data/RecordTimeText.h"

#include "platform/AnsiCodec.h"
#include "platform/DayNumber.h"

#include <cmath>

namespace kxdata {

RecordTimeText::RecordTimeText(const RegionalFormats& formats)
    : formats_(formats)
{
}

namespace {

// An export line's field: the text in quotes, quotes inside doubled.
QByteArray quotedField(const QString& text)
{
    QByteArray b = ansi::encode(text);
    b.replace('"', QByteArrayLiteral("\"\""));
    b.prepend('"');
    b.append('"');
    return b;
}

} // namespace

bool RecordTimeText::split(double day, int64_t& days, int& second)
{
    if (!std::isfinite(day) || std::fabs(day) > 3.0e6)
        return false;
    // floor and llround as whole-number steps: exact in this range, and an
    // export splits every record's time.
    auto whole = static_cast<int64_t>(day);
    if (static_cast<double>(whole) > day)
        --whole;
    const double msOfDay = (day - static_cast<double>(whole)) * 86400000.0;
    auto ms = static_cast<int64_t>(msOfDay);
    if (msOfDay - static_cast<double>(ms) >= 0.5)
        ++ms;
    days = whole;
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    second = static_cast<int>(ms / 1000);
    return true;
}

void RecordTimeText::fillDate(int64_t days)
{
    if (days != cachedDay_) {
        cachedDay_ = days;
        cachedDate_ = formats_.locale.toString(daynumber::epoch().addDays(days), formats_.shortDateFormat);
        cachedDateField_ = quotedField(cachedDate_);
    }
}

void RecordTimeText::fillTime(int second, double day)
{
    if (timeFilled_.empty()) {
        times_.resize(86400);
        timeFields_.resize(86400);
        timeFilled_.assign(86400, 0);
    }
    if (!timeFilled_[static_cast<size_t>(second)]) {
        const QString t = longTimeOnce(day, formats_);
        times_[static_cast<size_t>(second)] = t;
        timeFields_[static_cast<size_t>(second)] = quotedField(t);
        timeFilled_[static_cast<size_t>(second)] = 1;
    }
}

QString RecordTimeText::shortDate(double day)
{
    int64_t days;
    int second;
    if (!split(day, days, second))
        return QString();
    fillDate(days);
    return cachedDate_;
}

QString RecordTimeText::longTime(double day)
{
    int64_t days;
    int second;
    if (!split(day, days, second))
        return QString();
    fillTime(second, day);
    return times_[static_cast<size_t>(second)];
}

QString RecordTimeText::longTimeOnce(double day, const RegionalFormats& formats)
{
    int64_t days;
    int second;
    if (!split(day, days, second))
        return QString();
    return formats.locale.toString(QTime::fromMSecsSinceStartOfDay(second * 1000), formats.longTimeFormat);
}

void RecordTimeText::quotedDateAndTime(double day, const QByteArray*& date, const QByteArray*& time)
{
    int64_t days;
    int second;
    if (!split(day, days, second)) {
        date = time = &emptyField_;
        return;
    }
    fillDate(days);
    fillTime(second, day);
    date = &cachedDateField_;
    time = &timeFields_[static_cast<size_t>(second)];
}

QString RecordTimeText::isoText(double day)
{
    int64_t days;
    int second;
    if (!split(day, days, second))
        return QString();
    const QDate d = daynumber::epoch().addDays(days);
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(second / 3600, 2, 10, QLatin1Char('0'))
        .arg(second / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'));
}

} // namespace kxdata

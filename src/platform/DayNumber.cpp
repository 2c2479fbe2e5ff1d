#include "platform/DayNumber.h"

#include <cmath>

namespace daynumber {

double fromDate(const QDate& d)
{
    return static_cast<double>(epoch().daysTo(d));
}

double fromDateTime(const QDateTime& dt)
{
    const QTime t = dt.time();
    const double ms = t.msecsSinceStartOfDay();
    return fromDate(dt.date()) + ms / 86400000.0;
}

QDateTime toDateTimeUtc(double day)
{
    if (!std::isfinite(day) || std::fabs(day) > 3.0e6)
        return QDateTime();
    const double whole = std::floor(day);
    qint64 ms = std::llround((day - whole) * 86400000.0);
    qint64 days = static_cast<qint64>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
}

QDateTime toDateTime(double day)
{
    const QDateTime u = toDateTimeUtc(day);
    if (!u.isValid())
        return u;
    return QDateTime(u.date(), u.time(), Qt::LocalTime);
}

double now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

} // namespace daynumber

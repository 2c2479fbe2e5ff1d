#include "diagram/TimeAxis.h"

#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace plotvane {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 toMs(double t)
{
    return std::llround(t * 86400000.0);
}

QDate dateOf(double t)
{
    return daynumber::epoch().addDays(floorDiv(toMs(t), 86400000));
}

bool usable(double t)
{
    return std::isfinite(t) && std::fabs(t) < 2.9e6;
}

double firstOfMonth(int year, int month)
{
    while (month > 12) {
        month -= 12;
        ++year;
    }
    return daynumber::fromDate(QDate(year, month, 1));
}

} // namespace

int dayOf(double t) { return dateOf(t).day(); }
int monthOf(double t) { return dateOf(t).month(); }
int yearOf(double t) { return dateOf(t).year(); }

qint64 DateDiff(char unit, double a, double b)
{
    const qint64 ma = toMs(a);
    const qint64 mb = toMs(b);
    switch (unit) {
    case 's': return floorDiv(mb, 1000) - floorDiv(ma, 1000);
    case 'n': return floorDiv(mb, 60000) - floorDiv(ma, 60000);
    case 'h': return floorDiv(mb, 3600000) - floorDiv(ma, 3600000);
    case 'd': return floorDiv(mb, 86400000) - floorDiv(ma, 86400000);
    case 'm': {
        const QDate da = dateOf(a), db = dateOf(b);
        return (qint64(db.year()) * 12 + db.month()) - (qint64(da.year()) * 12 + da.month());
    }
    case 'y': return dateOf(b).year() - dateOf(a).year();
    default: return 0;
    }
}

QString formatTime(double t, TimeFormat format)
{
    if (!usable(t))
        return QString();
    const RegionalFormats& rf = regional::formats();
    const QDateTime dt = daynumber::toDateTimeUtc(t);
    switch (format) {
    case TimeFormat::LongTime: return dt.time().toString(rf.longTimeFormat);
    case TimeFormat::ShortTime: return dt.time().toString(QStringLiteral("HH:mm"));
    case TimeFormat::ShortDate: return dt.date().toString(rf.shortDateFormat);
    case TimeFormat::GeneralDate: {
        const QString d = dt.date().toString(rf.shortDateFormat);
        if (dt.time().msecsSinceStartOfDay() < 1000)
            return d;
        return d + ' ' + dt.time().toString(rf.longTimeFormat);
    }
    case TimeFormat::MonthYear:
        return rf.locale.standaloneMonthName(dt.date().month(), QLocale::LongFormat) + ' '
               + QString::number(dt.date().year());
    }
    return QString();
}

TimeAxisLabels computeTimeAxis(double a, double b, const TimeGridSettings& grid, TimeZoneFunctions& tz,
                               int plotWidthPx, const std::function<int(const QString&)>& textWidth)
{
    TimeAxisLabels out;
    if (!usable(a) || !usable(b))
        return out;
    out.valid = true;

    const double da = tz.ToDisplayTime(a);
    const double db = tz.ToDisplayTime(b);
    const bool displayDaysDiffer = dayOf(da) != dayOf(db);
    const double mid = (a + b) / 2;
    const QString dateRange = formatTime(da, TimeFormat::ShortDate) + QStringLiteral(" - ")
                              + formatTime(db, TimeFormat::ShortDate);

    // Title and label format.
    TimeFormat fmt;
    if (DateDiff('s', a, b) < 60) {
        fmt = TimeFormat::LongTime;
        out.title = formatTime(da, TimeFormat::ShortDate);
    } else if (DateDiff('h', a, b) < 24) {
        fmt = TimeFormat::LongTime;
        if (!displayDaysDiffer) {
            out.title = formatTime(mid, TimeFormat::ShortDate);
        } else {
            out.title = dateRange;
            if (dayOf(a) - dayOf(b) < 3)
                fmt = TimeFormat::GeneralDate;
        }
    } else if (DateDiff('d', a, b) <= 7) {
        const qint64 days = DateDiff('d', a, b);
        fmt = days < 1 ? TimeFormat::ShortTime : days <= 4 ? TimeFormat::GeneralDate : TimeFormat::ShortDate;
        out.title = dayOf(a) == dayOf(b) ? formatTime(mid, TimeFormat::ShortDate) : dateRange;
    } else {
        fmt = TimeFormat::ShortDate;
        if (DateDiff('m', a, b) <= 1 && monthOf(a) == monthOf(b))
            out.title = formatTime(mid, TimeFormat::MonthYear);
        else
            out.title = formatTime(da, TimeFormat::MonthYear) + QStringLiteral(" - ")
                        + formatTime(db, TimeFormat::MonthYear);
    }

    // Label capacity: how many sample labels fit side by side.
    const double sample = daynumber::fromDateTime(QDateTime(QDate(1999, 11, 11), QTime(12, 12, 12)));
    auto capacity = [&](TimeFormat f, int lo) {
        const int w = textWidth ? textWidth(QStringLiteral("0") + formatTime(sample, f)) : 0;
        const int e = w > 0 ? plotWidthPx / w - 1 : 10;
        return std::clamp(e, lo, 10);
    };
    int E = capacity(fmt, 3);

    double s = 0;
    bool widened = false;
    if (grid.automatic) {
        const double n = E;
        const qint64 ds = DateDiff('s', a, b), dn = DateDiff('n', a, b), dh = DateDiff('h', a, b);
        const qint64 dd = DateDiff('d', a, b), dm = DateDiff('m', a, b), dy = DateDiff('y', a, b);
        if (ds <= n) s = 1 / 86400.0;
        else if (ds <= 2 * n) s = 2 / 86400.0;
        else if (ds <= 5 * n) s = 5 / 86400.0;
        else if (ds <= 10 * n) s = 10 / 86400.0;
        else if (ds <= 30 * n) s = 30 / 86400.0;
        else if (ds <= 60 * n) s = 1 / 1440.0;
        else if (dn <= 2 * n) s = 2 / 1440.0;
        else if (dn <= 5 * n) s = 5 / 1440.0;
        else if (dn <= 15 * n) s = 15 / 1440.0;
        else if (dn <= 30 * n) s = 30 / 1440.0;
        else if (dn <= 60 * n) s = 1 / 24.0;
        else if (dh <= 2 * n) s = 2 / 24.0;
        else if (dh <= 4 * n) s = 4 / 24.0;
        else if (dh <= 6 * n) s = 6 / 24.0;
        else if (dh <= 12 * n) {
            s = 0.5;
            if (displayDaysDiffer) {
                fmt = TimeFormat::GeneralDate;
                E = capacity(fmt, 2);
            }
        } else if (dh <= 24 * n) {
            s = 1;
            fmt = TimeFormat::ShortDate;
        } else if (dd <= 2 * n) s = 2;
        else if (dd <= 7 * n) s = 7;
        else if (dm <= n) s = steps::Monthly;
        else if (dm <= 2 * n) s = steps::HalfYear;
        else if (dy <= n) s = steps::HalfYear;
        else s = steps::Yearly;
    } else {
        static constexpr double unitDays[] = {1 / 1440.0, 1 / 24.0, 1.0, 30.0};
        const int unit = std::clamp(grid.unit, 0, 3);
        const double count = std::clamp(std::floor(grid.count), 1.0, 9999.0);
        s = count * unitDays[unit];
        const double span = std::fabs(b - a);
        double steps = std::floor(span / s);
        if (steps + 1 > MaxManualLabels) {
            // Far too many labels to read (and to build): take every k-th.
            const double k = std::ceil(steps / (MaxManualLabels - 1));
            s *= k;
            widened = true;
            steps = std::floor(span / s);
        }
        E = std::max(2, static_cast<int>(steps) + 1);
    }
    out.step = s;
    out.capacity = E;
    out.format = fmt;

    // First position and count.
    QVector<double>& pos = out.positions;
    if (s <= 2) {
        double p = std::floor(a / s + 0.5 * s) * s;
        int c = E + 2;
        if (s > 2 / 24.0 && tz.FromDisplayTime(p) != p) {
            p = tz.FromDisplayTime(p);
            c = E + 4;
        }
        for (int i = 0; i < c; ++i)
            pos.push_back(p + i * s);
    } else if (!widened && s == steps::Monthly) {
        const int y = yearOf(a), m = monthOf(a);
        for (int i = 1; i <= E; ++i)
            pos.push_back(firstOfMonth(y, m + i));
    } else if (!widened && s == steps::HalfYear) {
        const double p = daynumber::fromDate(QDate(yearOf(a), 1, 1));
        for (int i = 0; i < E; ++i)
            pos.push_back(p + i * s);
    } else if (!widened && s == steps::Yearly) {
        const int y = yearOf(a) - 1;
        const double p = daynumber::fromDate(QDate(y, 1, 1));
        const double len = QDate::isLeapYear(y) ? 366 : 365;
        out.step = len;
        for (int i = 0; i < E; ++i)
            pos.push_back(p + i * len);
    } else {
        const double p = std::floor(a / s) * s;
        for (int i = 0; i < E; ++i)
            pos.push_back(p + i * s);
    }

    const bool dateAndTime = (out.step == 0.5 || fmt == TimeFormat::GeneralDate) && displayDaysDiffer;
    out.texts.reserve(pos.size());
    for (double x : pos) {
        const double d = tz.ToDisplayTime(x);
        if (dateAndTime)
            out.texts << formatTime(d, TimeFormat::ShortDate) + ' ' + formatTime(d, TimeFormat::ShortTime);
        else
            out.texts << formatTime(d, fmt);
    }
    return out;
}

} // namespace plotvane

#include "diagram/TimeZone.h"

#include "platform/DayNumber.h"

#include <QDate>
#include <QFile>
#include <QTimeZone>
#include <cmath>

namespace plotvane {

namespace {

// Day numbers far outside any calendar a logger can produce are passed
// through unchanged (this covers the "no data" marker 1e308).
bool convertible(double t)
{
    return std::isfinite(t) && std::fabs(t) < 2.9e6;
}

int yearOf(double t)
{
    return daynumber::epoch().addDays(static_cast<qint64>(std::floor(t))).year();
}

struct Cursor {
    const QString& s;
    qsizetype i = 0;
    bool atEnd() const { return i >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
};

// Zone abbreviation: three or more letters, or <...> quoted.
bool readName(Cursor& c)
{
    if (c.peek() == '<') {
        const qsizetype close = c.s.indexOf('>', c.i);
        if (close < 0)
            return false;
        const bool ok = close - c.i - 1 >= 3;
        c.i = close + 1;
        return ok;
    }
    const qsizetype start = c.i;
    while (!c.atEnd() && c.peek().isLetter())
        ++c.i;
    return c.i - start >= 3;
}

// [+-]hh[:mm[:ss]] in seconds; hours up to 167 as POSIX allows for times.
std::optional<int> readHms(Cursor& c)
{
    int sign = 1;
    if (c.peek() == '+' || c.peek() == '-') {
        sign = c.peek() == '-' ? -1 : 1;
        ++c.i;
    }
    int parts[3] = {0, 0, 0};
    for (int p = 0; p < 3; ++p) {
        if (p > 0) {
            if (c.peek() != ':')
                break;
            ++c.i;
        }
        const qsizetype start = c.i;
        int v = 0;
        while (!c.atEnd() && c.peek().isDigit() && c.i - start < 3) {
            v = v * 10 + c.peek().digitValue();
            ++c.i;
        }
        if (c.i == start)
            return std::nullopt;
        parts[p] = v;
    }
    if (parts[0] > 167 || parts[1] > 59 || parts[2] > 59)
        return std::nullopt;
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
}

std::optional<int> readNumber(Cursor& c)
{
    const qsizetype start = c.i;
    int v = 0;
    while (!c.atEnd() && c.peek().isDigit() && c.i - start < 4) {
        v = v * 10 + c.peek().digitValue();
        ++c.i;
    }
    if (c.i == start)
        return std::nullopt;
    return v;
}

// Mm.w.d[/time]; Julian forms cannot be expressed as month rules.
std::optional<TransitionRule> readTransition(Cursor& c)
{
    if (c.peek() != 'M')
        return std::nullopt;
    ++c.i;
    const auto m = readNumber(c);
    if (!m || c.peek() != '.')
        return std::nullopt;
    ++c.i;
    const auto w = readNumber(c);
    if (!w || c.peek() != '.')
        return std::nullopt;
    ++c.i;
    const auto d = readNumber(c);
    if (!d || *m < 1 || *m > 12 || *w < 1 || *w > 5 || *d > 6)
        return std::nullopt;
    TransitionRule r;
    r.month = *m;
    r.occurrence = *w;
    r.weekday = *d;
    r.minutesOfDay = 120;
    if (c.peek() == '/') {
        ++c.i;
        const auto secs = readHms(c);
        if (!secs)
            return std::nullopt;
        r.minutesOfDay = *secs / 60;
    }
    return r;
}

} // namespace

std::optional<TimeZoneRule> parsePosixTz(const QString& textIn)
{
    const QString text = textIn.trimmed();
    if (text.isEmpty() || text.startsWith(':'))
        return std::nullopt;
    Cursor c{text};
    if (!readName(c))
        return std::nullopt;
    const auto stdOffset = readHms(c);
    if (!stdOffset)
        return std::nullopt;
    TimeZoneRule rule;
    if (c.atEnd())
        return rule; // no daylight time at all
    if (!readName(c))
        return std::nullopt;
    int dstOffset = *stdOffset - 3600;
    if (!c.atEnd() && c.peek() != ',') {
        const auto o = readHms(c);
        if (!o)
            return std::nullopt;
        dstOffset = *o;
    }
    // POSIX offsets count positive west of Greenwich, the same sign as the
    // biases; only the difference matters for the display.
    rule.standardBias = 0;
    rule.daylightBias = (dstOffset - *stdOffset) / 60;
    if (c.atEnd()) {
        // A daylight name without rule: the customary US rule.
        rule.daylightStart = {3, 2, 0, 120};
        rule.standardStart = {11, 1, 0, 120};
        return rule;
    }
    if (c.peek() != ',')
        return std::nullopt;
    ++c.i;
    const auto start = readTransition(c);
    if (!start || c.peek() != ',')
        return std::nullopt;
    ++c.i;
    const auto end = readTransition(c);
    if (!end || !c.atEnd())
        return std::nullopt;
    rule.daylightStart = *start;
    rule.standardStart = *end;
    return rule;
}

std::optional<TimeZoneRule> ruleFromZoneFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = f.read(1 << 20);
    // Version 2 and later files end in "\n<POSIX rule>\n".
    if (data.size() < 6 || !data.startsWith("TZif") || data[4] < '2' || !data.endsWith('\n'))
        return std::nullopt;
    const qsizetype open = data.lastIndexOf('\n', data.size() - 2);
    if (open < 0)
        return std::nullopt;
    const QByteArray footer = data.mid(open + 1, data.size() - open - 2);
    if (footer.isEmpty())
        return std::nullopt;
    return parsePosixTz(QString::fromLatin1(footer));
}

TimeZoneRule ruleFromQTimeZone(const QTimeZone& zone, int year)
{
    TimeZoneRule rule;
    if (!zone.isValid() || !zone.hasTransitions())
        return rule;
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(year, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const auto transitions = zone.transitions(from, to);
    for (const auto& tr : transitions) {
        const bool toDaylight = tr.daylightTimeOffset > 0;
        // The change is stated in the local time in force before it.
        const int before = toDaylight ? tr.standardTimeOffset
                                      : tr.standardTimeOffset + zone.daylightTimeOffset(tr.atUtc.addSecs(-3600));
        const QDateTime local = tr.atUtc.addSecs(before);
        const QDate d = local.date();
        TransitionRule r;
        r.month = d.month();
        r.occurrence = d.day() + 7 > d.daysInMonth() ? 5 : (d.day() - 1) / 7 + 1;
        r.weekday = d.dayOfWeek() % 7;
        r.minutesOfDay = local.time().msecsSinceStartOfDay() / 60000;
        if (toDaylight) {
            rule.daylightStart = r;
            rule.daylightBias = -tr.daylightTimeOffset / 60;
        } else {
            rule.standardStart = r;
        }
    }
    if (!rule.hasDaylight())
        return TimeZoneRule{};
    return rule;
}

TimeZoneRule systemTimeZoneRule()
{
    const QString tz = qEnvironmentVariable("TZ");
    if (!tz.isEmpty()) {
        if (auto r = parsePosixTz(tz))
            return *r;
        QString name = tz.startsWith(':') ? tz.mid(1) : tz;
        const QString path = name.startsWith('/') ? name : QStringLiteral("/usr/share/zoneinfo/") + name;
        if (auto r = ruleFromZoneFile(path))
            return *r;
    } else if (auto r = ruleFromZoneFile(QStringLiteral("/etc/localtime"))) {
        return *r;
    }
    return ruleFromQTimeZone(QTimeZone::systemTimeZone(), QDate::currentDate().year());
}

double transitionDate(int year, const TransitionRule& r)
{
    const QDate first(year, r.month, 1);
    const int firstWeekday = first.dayOfWeek() % 7; // 0 Sunday
    int day = 1 + (r.weekday - firstWeekday + 7) % 7 + (r.occurrence - 1) * 7;
    while (day > first.daysInMonth())
        day -= 7;
    return daynumber::fromDate(first) + (day - 1);
}

void TimeZoneFunctions::InitTimeZone()
{
    deactivated_ = false;
    rule_ = source_ ? source_() : systemTimeZoneRule();
    window_ = Window{};
    ComputeDstWindow(daynumber::now());
}

void TimeZoneFunctions::setRule(const TimeZoneRule& r)
{
    rule_ = r;
    window_ = Window{};
}

void TimeZoneFunctions::setRuleSource(std::function<TimeZoneRule()> source)
{
    source_ = std::move(source);
}

void TimeZoneFunctions::ComputeDstWindow(double t)
{
    if (!convertible(t))
        return;
    const int year = yearOf(t);
    if (year == window_.year)
        return;
    Window w;
    w.year = year;
    if (rule_.hasDaylight()) {
        w.start = transitionDate(year, rule_.daylightStart) + rule_.daylightStart.minutesOfDay / 1440.0
                  + rule_.standardBias / 1440.0;
        w.end = transitionDate(year, rule_.standardStart) + rule_.standardStart.minutesOfDay / 1440.0
                + rule_.daylightBias / 1440.0;
    }
    window_ = w;
}

bool TimeZoneFunctions::inDaylight(double t)
{
    if (!rule_.hasDaylight() || !convertible(t))
        return false;
    ComputeDstWindow(t);
    if (window_.start < window_.end)
        return window_.start < t && t < window_.end;
    // Southern zones: daylight time runs over the turn of the year, from the
    // start late in the year to the end early in it.
    if (window_.start > window_.end)
        return t > window_.start || t < window_.end;
    return false;
}

double TimeZoneFunctions::ToDisplayTime(double t)
{
    if (!convertible(t))
        return t;
    if (!deactivated_ && inDaylight(t))
        return t - rule_.daylightBias / 1440.0;
    return t - rule_.standardBias / 1440.0;
}

double TimeZoneFunctions::FromDisplayTime(double t)
{
    if (!convertible(t))
        return t;
    if (!deactivated_ && inDaylight(t))
        return t + rule_.daylightBias / 1440.0;
    return t + rule_.standardBias / 1440.0;
}

TimeZoneFunctions& timeZone()
{
    static TimeZoneFunctions tz;
    return tz;
}

} // namespace plotvane

#include "print/TableRange.h"

#include "data/RecordTimeText.h"
#include "platform/DayNumber.h"
#include "shell/Formatting.h"

#include <QRegularExpression>

#include <cmath>

namespace print {

namespace {

// 1 January 1990; earlier dates are refused.
constexpr double kEarliestDay = 32874;

std::optional<double> parseTime(QString t, bool& ok)
{
    ok = false;
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int mi = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    ok = true;
    return (h * 3600 + mi * 60 + s) / 86400.0;
}

std::optional<double> parseDate(const QString& t, const RegionalFormats& f)
{
    QString norm = t;
    if (!f.dateSeparator.isEmpty())
        norm.replace(f.dateSeparator, QStringLiteral("."));
    norm.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
    static const QRegularExpression re(QStringLiteral("^(\\d{1,4})\\.(\\d{1,2})\\.(\\d{1,4})\\.?$"));
    const QRegularExpressionMatch m = re.match(norm);
    if (!m.hasMatch())
        return std::nullopt;
    const int a = m.captured(1).toInt(), b = m.captured(2).toInt(), c = m.captured(3).toInt();
    const int yLen = (f.dateOrder == 2 ? m.captured(1) : m.captured(3)).size();
    int y = 0, mo = 0, d = 0;
    switch (f.dateOrder) {
    case 0: mo = a; d = b; y = c; break;
    case 2: y = a; mo = b; d = c; break;
    default: d = a; mo = b; y = c; break;
    }
    if (yLen <= 2)
        y += y < 30 ? 2000 : 1900;
    const QDate date(y, mo, d);
    if (!date.isValid())
        return std::nullopt;
    return daynumber::fromDate(date);
}

} // namespace

std::optional<double> parseDateValue(const QString& text, const RegionalFormats& formats)
{
    QStringList tokens = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tokens.isEmpty())
        return std::nullopt;
    // A trailing AM/PM belongs to the time.
    int halfDay = -1; // 0 am, 1 pm
    const QString last = tokens.last().toUpper();
    const QString am = formats.locale.amText().toUpper();
    const QString pm = formats.locale.pmText().toUpper();
    if (last == QLatin1String("AM") || (!am.isEmpty() && last == am))
        halfDay = 0;
    else if (last == QLatin1String("PM") || (!pm.isEmpty() && last == pm))
        halfDay = 1;
    if (halfDay >= 0)
        tokens.removeLast();
    if (tokens.isEmpty() || tokens.size() > 2)
        return std::nullopt;

    double date = 0, time = 0;
    bool haveDate = false, haveTime = false;
    for (const QString& tok : tokens) {
        if (tok.contains(QLatin1Char(':'))) {
            bool ok = false;
            const std::optional<double> t = parseTime(tok, ok);
            if (!t || haveTime)
                return std::nullopt;
            time = *t;
            haveTime = true;
        } else {
            const std::optional<double> d = parseDate(tok, formats);
            if (!d || haveDate)
                return std::nullopt;
            date = *d;
            haveDate = true;
        }
    }
    if (halfDay >= 0) {
        if (!haveTime)
            return std::nullopt;
        const int hour = static_cast<int>(std::floor(time * 24 + 1e-9));
        if (hour < 1 || hour > 12)
            return std::nullopt;
        if (halfDay == 0 && hour == 12)
            time -= 0.5;
        else if (halfDay == 1 && hour != 12)
            time += 0.5;
    }
    return date + time;
}

std::optional<double> parseTimeValue(const QString& text, const RegionalFormats& formats)
{
    if (const std::optional<QTime> t = regional::parseTimeText(text, formats))
        return t->msecsSinceStartOfDay() / 86400000.0;
    return parseDateValue(text, formats);
}

RangeTexts allDataTexts(const kxdata::MeasurementDataSet& set, const RegionalFormats& formats)
{
    kxdata::RecordTimeText times(formats);
    RangeTexts t;
    t.startDate = NumericDateText(std::floor(set.LoggerdatenStart));
    t.startTime = times.longTime(set.LoggerdatenStart);
    t.stopDate = NumericDateText(std::floor(set.LoggerdatenStopp));
    t.stopTime = times.longTime(set.LoggerdatenStopp);
    return t;
}

void recordRange(const kxdata::MeasurementDataSet& set, double from, double to, int32_t& first, int32_t& last)
{
    const int32_t n = set.P_Daten_Datensaetze();
    if (n < 1) {
        first = 1;
        last = 0;
        return;
    }
    first = n;
    bool inRange = false;
    for (int32_t r = 1; r <= n; ++r) {
        if (!(set.Daten_T(r) < from)) {
            first = r;
            inRange = true;
            break;
        }
    }
    last = first - 1;
    // A range after the last record holds none (the last record stays the
    // start, but is not printed).
    if (!inRange)
        return;
    while (last < n && !(set.Daten_T(last + 1) > to))
        ++last;
}

RangeCheck TabellenbereichPruefen(const RangeTexts& texts, const kxdata::MeasurementDataSet& set,
                                  const RegionalFormats& formats)
{
    RangeCheck c;
    const std::optional<double> startTime = parseTimeValue(texts.startTime, formats);
    const std::optional<double> stopTime = parseTimeValue(texts.stopTime, formats);
    const std::optional<double> startDate = parseDateValue(texts.startDate, formats);
    const std::optional<double> stopDate = parseDateValue(texts.stopDate, formats);
    if (!startTime || *startTime > 1) {
        c.text = 1716;
        c.focus = RangeBox::StartTime;
        return c;
    }
    if (!stopTime || *stopTime > 1) {
        c.text = 1716;
        c.focus = RangeBox::StopTime;
        return c;
    }
    if (!startDate || *startDate < 1) {
        c.text = 1715;
        c.focus = RangeBox::StartDate;
        return c;
    }
    if (!stopDate || *stopDate < 1) {
        c.text = 1715;
        c.focus = RangeBox::StopDate;
        return c;
    }
    if (*startDate < kEarliestDay || *stopDate < kEarliestDay) {
        const bool start = *startDate < kEarliestDay;
        c.text = 1717;
        c.focus = start ? RangeBox::StartDate : RangeBox::StopDate;
        c.suffix = QStringLiteral(": ") + (start ? texts.startDate : texts.stopDate);
        return c;
    }
    const double from = *startDate + *startTime - 0.000001;
    const double to = *stopDate + *stopTime + 0.000001;
    if (to < from) {
        c.text = 1713;
        c.focus = RangeBox::StartDate;
        return c;
    }
    recordRange(set, from, to, c.TabellenStartIndex, c.TabellenStopIndex);
    c.ok = true;
    return c;
}

} // namespace print

#include "platform/RegionalFormats.h"

#include "platform/DayNumber.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

RegionalFormats RegionalFormats::fromLocale(const QLocale& locale)
{
    RegionalFormats f;
    // The C locale is what a session without any regional setting gets; its
    // short date ("d MMM yyyy") is no numeric format, so the defaults apply.
    if (locale.language() == QLocale::C)
        return f;
    f.locale = locale;
    const QString fmt = locale.dateFormat(QLocale::ShortFormat);
    const int d = fmt.indexOf('d');
    const int m = fmt.indexOf('M');
    const int y = fmt.indexOf('y');
    if (d >= 0 && m >= 0 && y >= 0) {
        if (y < m && m < d)
            f.dateOrder = 2;
        else if (m < d)
            f.dateOrder = 0;
        else
            f.dateOrder = 1;
    }
    // The separator is the first character that is no format letter.
    for (QChar c : fmt) {
        if (!c.isLetter()) {
            f.dateSeparator = QString(c);
            break;
        }
    }
    const QString dec = locale.decimalPoint();
    f.decimalSeparator = dec.isEmpty() ? QChar('.') : dec.at(0);
    const QString sep = f.dateSeparator;
    switch (f.dateOrder) {
    case 0: f.shortDateFormat = "MM" + sep + "dd" + sep + "yyyy"; break;
    case 2: f.shortDateFormat = "yyyy" + sep + "MM" + sep + "dd"; break;
    default: f.shortDateFormat = "dd" + sep + "MM" + sep + "yyyy"; break;
    }
    f.longTimeFormat = timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat));
    return f;
}

QString RegionalFormats::timeFormatWithoutZone(const QString& format)
{
    // Mark the zone fields outside quoted literals, then drop each together
    // with brackets around it and the blanks or commas that set it apart.
    constexpr QChar kZone(0x1);
    QString marked;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t'))
                ++i;
            marked += kZone;
            continue;
        }
        marked += c;
    }
    static const QRegularExpression bracketed(QStringLiteral("[\\s,;]*[(\\[]\\s*\\x{1}\\s*[)\\]]"));
    static const QRegularExpression separated(QStringLiteral("[\\s,;]*\\x{1}[\\s,;]*"));
    marked.replace(bracketed, QStringLiteral(" "));
    marked.replace(separated, QStringLiteral(" "));
    const QString result = marked.trimmed();
    if (!result.contains(QLatin1Char('h'), Qt::CaseInsensitive))
        return QStringLiteral("HH:mm:ss");
    return result;
}

namespace regional {

namespace {

// AM/PM words compared without case, dots and blanks: "p. m." is "PM".
QString halfDayKey(const QString& text)
{
    QString k;
    for (QChar c : text)
        if (!c.isSpace() && c != QLatin1Char('.'))
            k += c.toUpper();
    return k;
}

} // namespace

std::optional<QTime> parseTimeText(const QString& text, const RegionalFormats& f)
{
    static const QRegularExpression emptyBrackets(QStringLiteral("[(\\[]\\s*[)\\]]"));
    QString t = text;
    t.remove(emptyBrackets);
    t = t.simplified();
    if (t.isEmpty())
        return std::nullopt;
    if (!f.longTimeFormat.isEmpty()) {
        QTime q = f.locale.toTime(t, f.longTimeFormat);
        if (!q.isValid())
            q = QTime::fromString(t, f.longTimeFormat);
        if (q.isValid())
            return q;
    }
    static const QRegularExpression generic(
        QStringLiteral("^([^\\d]*?)\\s*(\\d{1,2})\\s*[:.]\\s*(\\d{1,2})(?:\\s*[:.]\\s*(\\d{1,2}))?\\s*([^\\d]*)$"));
    const QRegularExpressionMatch m = generic.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString before = halfDayKey(m.captured(1));
    const QString after = halfDayKey(m.captured(5));
    if (!before.isEmpty() && !after.isEmpty())
        return std::nullopt;
    const QString word = before.isEmpty() ? after : before;
    int hour = m.captured(2).toInt();
    const int minute = m.captured(3).toInt();
    const int second = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    if (!word.isEmpty()) {
        const QString am = halfDayKey(f.locale.amText());
        const QString pm = halfDayKey(f.locale.pmText());
        const bool isAm = word == QLatin1String("AM") || (!am.isEmpty() && word == am);
        const bool isPm = word == QLatin1String("PM") || (!pm.isEmpty() && word == pm);
        if (isAm == isPm || hour < 1 || hour > 12)
            return std::nullopt;
        if (isAm && hour == 12)
            hour = 0;
        else if (isPm && hour != 12)
            hour += 12;
    }
    const QTime q(hour, minute, second);
    if (!q.isValid())
        return std::nullopt;
    return q;
}

QString generalDateText(double day, const RegionalFormats& f)
{
    const QDateTime dt = daynumber::toDateTimeUtc(day);
    if (!dt.isValid())
        return QString();
    const bool hasDate = std::floor(day) != 0;
    const bool hasTime = dt.time().msecsSinceStartOfDay() != 0;
    if (hasDate && hasTime)
        return dt.date().toString(f.shortDateFormat) + QLatin1Char(' ') + dt.time().toString(f.longTimeFormat);
    if (hasDate)
        return dt.date().toString(f.shortDateFormat);
    return dt.time().toString(f.longTimeFormat);
}

namespace {
std::optional<RegionalFormats>& current()
{
    static std::optional<RegionalFormats> f;
    return f;
}
}

const RegionalFormats& formats()
{
    if (!current())
        current() = RegionalFormats::fromLocale(QLocale::system());
    return *current();
}

void set(const RegionalFormats& f)
{
    current() = f;
}

void reloadFromSystem()
{
    current() = RegionalFormats::fromLocale(QLocale::system());
}
} // namespace regional

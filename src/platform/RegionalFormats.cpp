#include "platform/RegionalFormats.h"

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
    QString tf = locale.timeFormat(QLocale::LongFormat);
    // Keep hours, minutes and seconds; drop zone names the locale may add.
    tf.remove(QLatin1String(" t")).remove('t');
    f.longTimeFormat = tf.trimmed().isEmpty() ? QString("HH:mm:ss") : tf.trimmed();
    return f;
}

namespace regional {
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

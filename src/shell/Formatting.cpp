#include "shell/Formatting.h"

#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "platform/Rounding.h"
#include "shell/Texts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cmath>

using texts::T;

QString FormatByDecimals(double value, int32_t decimals)
{
    int d = 1;
    if (decimals == 0 || decimals == 2 || decimals == 3 || decimals == 4)
        d = decimals;
    double r = rounding::roundHalfEven(value, d);
    if (r == 0.0)
        r = 0.0; // no "-0.0" for small negative values
    QString t = QString::number(r, 'f', d);
    const QChar sep = regional::formats().decimalSeparator;
    if (d > 0 && sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}

bool ParseNumberText(const QString& text, double* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (!ok) {
        const QChar sep = regional::formats().decimalSeparator;
        if (sep != QLatin1Char('.') && t.count(sep) == 1 && !t.contains(QLatin1Char('.'))) {
            QString c = t;
            c.replace(sep, QLatin1Char('.'));
            d = c.toDouble(&ok);
        }
    }
    if (!ok || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

QString CycleTimeText(int32_t seconds)
{
    QString text;
    int32_t s = seconds;
    if (s >= 3600) {
        const int32_t h = s / 3600;
        text += QString::number(h) + QLatin1Char(' ') + T(1987) + QLatin1Char(' ');
        s -= h * 3600;
    }
    if (s >= 60) {
        const int32_t m = s / 60;
        text += QString::number(m) + QLatin1Char(' ') + T(1986) + QLatin1Char(' ');
        s -= m * 60;
    }
    if (s > 0)
        text += QString::number(s) + QLatin1Char(' ') + T(1985);
    if (text.isEmpty())
        text = QStringLiteral("0 ") + T(1985);
    return text;
}

namespace {

// The whole part of a number typed before a marker, or -1 when the text is
// no number, negative, or too large for the field.
int wholePart(const QString& part)
{
    QString t = part.trimmed();
    if (t.isEmpty())
        return -1;
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    for (QChar c : t)
        if (!c.isDigit() && c != QLatin1Char('.'))
            return -1;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0)
        return -1;
    const double w = std::floor(v);
    return w < 32767 ? static_cast<int>(w) : -1;
}

} // namespace

int32_t ParseCycleTime(const QString& text)
{
    QString rest = text.toUpper();
    bool found = false;
    int32_t hours = 0, minutes = 0, seconds = 0;

    qsizetype p = rest.indexOf(QLatin1Char('H'));
    if (p >= 0) {
        hours = wholePart(rest.left(p));
        if (hours < 0)
            return -1;
        rest = rest.mid(p + 1);
        found = true;
    }
    p = rest.indexOf(QLatin1Char('M'));
    if (p >= 0) {
        minutes = wholePart(rest.left(p));
        if (minutes < 0)
            return -1;
        rest = rest.mid(p + 1);
        if (rest.startsWith(QLatin1String("IN")))
            rest = rest.mid(2);
        found = true;
    }
    p = rest.indexOf(QLatin1Char('S'));
    if (p >= 0) {
        seconds = wholePart(rest.left(p));
        if (seconds < 0)
            return -1;
        rest = rest.mid(p + 1);
        // "Std" is hours in German, typed where seconds were looked for.
        if (rest.startsWith(QLatin1String("TD")))
            return -1;
        if (rest.startsWith(QLatin1String("EC")) || rest.startsWith(QLatin1String("EK")))
            rest = rest.mid(2);
        found = true;
    }
    if (!found)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

QString NumericDateText(const QDate& date)
{
    const auto& rf = regional::formats();
    const QString day = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    const QString month = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QString& s = rf.dateSeparator;
    switch (rf.dateOrder) {
    case 0: return month + s + day + s + year;
    case 2: return year + s + month + s + day;
    default: return day + s + month + s + year;
    }
}

QString NumericDateText(double dayNumber)
{
    return NumericDateText(daynumber::toDateTimeUtc(dayNumber).date());
}

QString FileNameOfPath(const QString& path)
{
    const qsizetype p = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return p < 0 ? path : path.mid(p + 1);
}

void WaitSeconds(float seconds)
{
    if (!(seconds > 0))
        return;
    // A monotonic clock: no wrap-around to care about.
    const double ms = std::min(static_cast<double>(seconds) * 1000.0, 1e12);
    const qint64 wanted = static_cast<qint64>(std::llround(ms));
    QElapsedTimer t;
    t.start();
    for (;;) {
        const qint64 left = wanted - t.elapsed();
        if (left <= 0)
            break;
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
}

void FormZentrieren(QWidget* dialog)
{
    if (!dialog)
        return;
    if (!dialog->isVisible() && !dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect g = screen->geometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(g.x() + (g.width() - size.width()) / 2, g.y() + (g.height() - size.height()) / 2);
}

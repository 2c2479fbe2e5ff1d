#include "diagram/NumberText.h"

#include "platform/RegionalFormats.h"

#include <QLocale>
#include <cmath>

namespace plotvane {

std::optional<double> readNumber(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // One separator only: "1,234.5" is not a number here, as grouping is never written.
    if (t.contains(QLatin1Char(',')) && t.contains(QLatin1Char('.')))
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString numberText(double value)
{
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Plain digits for the everyday range instead of an exponent.
    if (s.contains(QLatin1Char('e')) && std::fabs(value) >= 1e-5 && std::fabs(value) < 1e15)
        s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

} // namespace plotvane

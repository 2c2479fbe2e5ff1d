#include "print/PageSetup.h"

#include "platform/Rounding.h"
#include "platform/RegionalFormats.h"

#include <cmath>

namespace print {

std::optional<double> marginNumber(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = text.toDouble(&ok);
    if (!ok) {
        const QChar sep = regional::formats().decimalSeparator;
        if (sep != QLatin1Char('.') && text.count(sep) == 1 && !text.contains(QLatin1Char('.'))) {
            QString t = text;
            t.replace(sep, QLatin1Char('.'));
            d = t.toDouble(&ok);
        }
    }
    // Margins beyond a few metres are no page margins; keeping them out also
    // keeps the rounded value inside an int.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1.0e6)
        return std::nullopt;
    return d;
}

PageFrame SeiteEinrichten(QSizeF pageMm, const QString margins[4])
{
    PageFrame f;
    f.pageWidth = pageMm.width();
    f.pageHeight = pageMm.height();
    int* const target[4] = {&f.RandOben, &f.RandUnten, &f.RandLinks, &f.RandRechts};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = marginNumber(margins[i]);
        *target[i] = v ? static_cast<int>(rounding::roundHalfEven(*v, 0)) : 0;
    }
    return f;
}

MarginCheck RaenderPruefen(QSizeF pageMm, const QString margins[4])
{
    MarginCheck c;
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> v = marginNumber(margins[i]);
        if (!v || *v < 0) {
            c.text = 1711;
            c.focus = static_cast<MarginBox>(i);
            return c;
        }
    }
    c.frame = SeiteEinrichten(pageMm, margins);
    if (c.frame.RandLinks + c.frame.RandRechts >= c.frame.pageWidth - 10) {
        c.text = 1712;
        c.focus = MarginBox::Right;
        return c;
    }
    if (c.frame.RandOben + c.frame.RandUnten >= c.frame.pageHeight - 10) {
        c.text = 1712;
        c.focus = MarginBox::Top;
        return c;
    }
    c.ok = true;
    return c;
}

} // namespace print

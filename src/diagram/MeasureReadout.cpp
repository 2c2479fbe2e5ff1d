#include "diagram/MeasureReadout.h"

#include "diagram/DiagramTexts.h"
#include "diagram/NumberText.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "platform/RegionalFormats.h"
#include "platform/Rounding.h"

#include <QHash>

#include <cmath>

namespace plotvane {

QStringList measureHeadings()
{
    QStringList h;
    for (int i = 0; i < MeasureColumnCount; ++i)
        h << texts::T(1531 + i);
    return h;
}

QString figureText(double value)
{
    return numberText(rounding::roundHalfEven(value, 4));
}

QString durationText(double days)
{
    qint64 s = qRound64(days * 86400.0);
    const bool negative = s < 0;
    s = std::abs(s);
    QString t = QStringLiteral("%1:%2:%3")
                    .arg((s / 3600) % 24, 2, 10, QLatin1Char('0'))
                    .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'));
    if (s >= 86400)
        t = QStringLiteral("%1 d %2").arg(s / 86400).arg(t);
    return negative ? QLatin1Char('-') + t : t;
}

QString displayedTimeText(double day)
{
    const double shown = timeZone().ToDisplayTime(day);
    if (!std::isfinite(shown))
        return formatTime(shown, TimeFormat::GeneralDate);
    // The panel writes every row's minimum and maximum time at each cursor
    // move, and they seldom change, while formatting a date and a time costs
    // more than all the row's other texts together. So the texts are kept
    // for as long as the formats they were made with.
    struct Recent {
        QString dateFormat, timeFormat;
        QHash<double, QString> texts;
    };
    thread_local Recent recent;
    const RegionalFormats& rf = regional::formats();
    if (recent.dateFormat != rf.shortDateFormat || recent.timeFormat != rf.longTimeFormat
        || recent.texts.size() >= 4096)
        recent = {rf.shortDateFormat, rf.longTimeFormat, {}};
    auto it = recent.texts.constFind(shown);
    if (it == recent.texts.constEnd())
        it = recent.texts.insert(shown, formatTime(shown, TimeFormat::GeneralDate));
    return *it;
}

QString measureTitle(double timeA, double timeB)
{
    // Plain letters only: the printed report writes single-byte text.
    return QStringLiteral("A: %1   B: %2   %3: %4")
        .arg(displayedTimeText(timeA), displayedTimeText(timeB), texts::T(1550), durationText(timeB - timeA));
}

QStringList measureCells(const MeasureRow& row)
{
    QStringList c;
    for (int i = 0; i < MeasureColumnCount; ++i)
        c << QString();
    const auto opt = [](const std::optional<double>& v) { return v ? figureText(*v) : QString(); };
    const RangeFigures& f = row.figures;
    c[ColSeries] = row.legend;
    c[ColValueA] = opt(row.valueA);
    c[ColValueB] = opt(row.valueB);
    if (row.valueA && row.valueB)
        c[ColDifference] = figureText(*row.valueB - *row.valueA);
    c[ColCount] = QString::number(f.count);
    c[ColGaps] = QString::number(f.gaps);
    if (f.hasValues()) {
        c[ColMin] = figureText(f.min);
        c[ColMinTime] = displayedTimeText(f.minTime);
        c[ColMax] = figureText(f.max);
        c[ColMaxTime] = displayedTimeText(f.maxTime);
        c[ColMean] = figureText(f.mean);
        c[ColStdDev] = figureText(f.standardDeviation);
    }
    c[ColBandLow] = opt(row.band.low);
    c[ColBandHigh] = opt(row.band.high);
    if (f.timeAbove)
        c[ColTimeAbove] = durationText(*f.timeAbove);
    if (f.timeBelow)
        c[ColTimeBelow] = durationText(*f.timeBelow);
    c[ColMkt] = opt(f.meanKinetic);
    return c;
}

QString measureCopyText(const std::vector<MeasureRow>& rows)
{
    QString text = measureHeadings().join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const MeasureRow& r : rows)
        text += measureCells(r).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return text;
}

} // namespace plotvane

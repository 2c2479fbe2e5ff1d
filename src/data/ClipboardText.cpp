/*
 * Builds the tab-separated text that a copy of grid rows puts on the clipboard. The heading and
 * unit cells come first, then one line per record: its 1-based number, the short date and long
 * time from RecordTimeText, then each channel's value. A value is rounded to the decimals its
 * channel format names, or shown as its error text when it is an error marker. The caller can
 * watch progress and stop a long copy through CopyProgress, and is told through `cancelled`.
 */
#include "data/ClipboardText.h"

#include "data/DataTexts.h"
#include "data/RecordTimeText.h"
#include "shell/Formatting.h"

#include <algorithm>

namespace kxdata {

int decimalsOfFormat(const QString& dezimalFormat)
{
    const qsizetype dot = dezimalFormat.indexOf(QLatin1Char('.'));
    // The decimals are the characters after the dot: "0.00" has its dot at 1 of 4 characters,
    // giving 2, and a format without a dot gives 0.
    return dot < 0 ? 0 : static_cast<int>(dezimalFormat.size() - dot - 1);
}

QString formatValue(double v, const QString& dezimalFormat)
{
    return FormatByDecimals(v, decimalsOfFormat(dezimalFormat));
}

QString buildClipboardText(const MeasurementDataSet& set, const QStringList& headings, const QStringList& units,
                           int32_t firstRecord, int32_t lastRecord, RecordTimeText& times,
                           const CopyProgress& progress, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    QString text;
    for (const QString& h : headings)
        text += h + QLatin1Char('\t');
    // The CR here and the CR before each record put a break between lines but none after the last
    // one.
    text += QLatin1Char('\r');
    for (const QString& u : units)
        text += u + QLatin1Char('\t');

    const int32_t n = set.P_Daten_Datensaetze();
    int32_t from = std::max<int32_t>(1, std::min(firstRecord, lastRecord));
    // Clamped to 1..n in either order: first 50, last 10 and n 30 give records 10..30.
    int32_t to = std::min<int32_t>(n, std::max(firstRecord, lastRecord));
    const int k = set.DatenKanalzahl();
    // At least 1, so the percent never divides by zero.
    const int32_t total = std::max<int32_t>(1, to - from + 1);
    int32_t done = 0;
    for (int32_t r = from; r <= to; ++r) {
        const double t = set.Daten_T(r);
        text += QLatin1Char('\r');
        text += QString::number(r) + QLatin1Char('\t');
        text += times.shortDate(t) + QLatin1Char('\t');
        text += times.longTime(t) + QLatin1Char('\t');
        for (int c = 1; c <= k; ++c) {
            const double v = set.Daten_Y(c, r);
            text += (isErrorMarker(v) ? ValueErrorText(v) : formatValue(v, set.DezimalFormat(c))) + QLatin1Char('\t');
        }
        ++done;
        if (done % 100 == 0 && progress.update) {
            // Counted in 64 bits so that done * 100 cannot overflow int32 on very large copies.
            const int percent = static_cast<int>(std::min<int64_t>(100, int64_t(done) * 100 / total));
            // The current row is already in the text when a stop is asked for, so it stays in the
            // result.
            if (progress.update(percent)) {
                if (cancelled)
                    *cancelled = true;
                break;
            }
        }
        if (done % 500 == 0 && progress.letEventsRun)
            progress.letEventsRun();
    }
    return text;
}

} // namespace kxdata

#pragma once
// The measuring panel's content: one row per series with the values at the
// cursors A and B, their difference and the figures over the records from A
// to B, and the same as tab-separated text for the clipboard and the report.
// Plain logic: the panel widget and the printed report only show it.

#include "diagram/MeasureStatistics.h"
#include "diagram/PlotvaneExport.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace plotvane {

struct MeasureRow {
    int group = 0;
    int series = 0;
    QString legend;
    QString unit;
    std::optional<double> valueA, valueB; // none on a gap or without records
    Band band;
    RangeFigures figures;
};

// Columns of the panel, in order.
enum MeasureColumn {
    ColSeries, ColValueA, ColValueB, ColDifference, ColCount, ColGaps, ColMin, ColMinTime, ColMax, ColMaxTime,
    ColMean, ColStdDev, ColBandLow, ColBandHigh, ColTimeAbove, ColTimeBelow, ColMkt, MeasureColumnCount
};

// Column headings in the current language.
PLOTVANE_EXPORT QStringList measureHeadings();
// The cells of one row; empty cells where a figure does not apply.
PLOTVANE_EXPORT QStringList measureCells(const MeasureRow& row);
// "A: <time>   B: <time>   Span: <duration>" (B - A), times as the chart
// shows them.
PLOTVANE_EXPORT QString measureTitle(double timeA, double timeB);
// Heading line and one line per row, cells separated by tabs, lines by CR LF.
PLOTVANE_EXPORT QString measureCopyText(const std::vector<MeasureRow>& rows);

// A duration in days as "[-][d d ]hh:mm:ss", rounded to the second.
PLOTVANE_EXPORT QString durationText(double days);
// A measured figure as the panel writes it: at most 4 decimals.
PLOTVANE_EXPORT QString figureText(double value);
// A time as the chart shows it (daylight saving applied unless switched off).
PLOTVANE_EXPORT QString displayedTimeText(double day);

} // namespace plotvane

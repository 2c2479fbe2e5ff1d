#pragma once
// A QCustomPlot graph that draws a large series from its min/max summary:
// per pixel column the vertical run from the minimum to the maximum, joined
// to the neighbouring columns by the column's first and last points - what
// the eye sees of the full line, at a cost that follows the pixel columns
// of the view, not the points. The runs are filled as pixel columns (see
// drawLinePlot); wide or patterned pens get QCustomPlot's stroke of the same
// reduced points. Symbols, the nearest-point search, labels and printing
// read the real points.
//
// Views with fewer than 256 points a column take the same per-column runs
// from the points themselves; views with fewer than two points a column draw
// every point, as does a graph without summary (a series whose time stamps go
// backwards somewhere: its chart order is not its record order).

#include "diagram/PlotvaneExport.h"
#include "diagram/SeriesSummary.h"

#include <qcustomplot.h>

#include <vector>

namespace plotvane {

class PLOTVANE_EXPORT SummaryGraph : public QCPGraph {
public:
    SummaryGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // The summary of the graph's points in their chart order (not owned;
    // nullptr: every point is drawn), and optionally the time of the first
    // point of each of its smallest blocks (read instead of the points, which
    // lie far apart in memory).
    void setSummary(const SeriesSummary* summary, const std::vector<double>* blockKeys = nullptr)
    {
        summary_ = summary;
        blockKeys_ = blockKeys;
    }
    const SeriesSummary* summary() const { return summary_; }
    // Off while printing: the page gets every point.
    void setSummaryEnabled(bool on) { enabled_ = on; }
    // Whether the last line drawn came from the summary.
    bool drewFromSummary() const { return drewFromSummary_; }
    // Whether the last line was painted column by column (see drawLinePlot).
    bool paintedByColumn() const { return paintedByColumn_; }

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;
    // A line reduced to columns is painted as one filled pixel run per column
    // from its highest to its lowest point, plus the joins from each column's
    // last point to the next column's first. Stroking the reduced polyline
    // instead goes over most of every run two or three times (first to
    // minimum to maximum to last), blending each pixel of it anew: that ink
    // was nearly the whole cost of a redraw of dense series.
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

private:
    const SeriesSummary* summary_ = nullptr;
    const std::vector<double>* blockKeys_ = nullptr;
    bool enabled_ = true;
    mutable bool drewFromSummary_ = false;
    mutable bool byColumn_ = false;         // the line data at hand is reduced to columns
    mutable bool paintedByColumn_ = false;
};

} // namespace plotvane

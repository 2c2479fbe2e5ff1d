#pragma once
// A QCustomPlot graph that draws a large series from its min/max summary:
// per pixel column the vertical run from the minimum to the maximum, joined
// to the neighbouring columns by the column's first and last points - what
// the eye sees of the full line, at a cost that follows the pixel columns
// of the view, not the points. QCustomPlot still draws the line; only the
// points handed to it are fewer. Symbols, the nearest-point search, labels
// and printing read the real points.
//
// Views with fewer than 256 points a column take the same per-column runs
// from the points themselves; views with fewer than two points a column draw
// every point, as does a graph without summary (a series whose time stamps go
// backwards somewhere: its chart order is not its record order).

#include "diagram/PlotvaneExport.h"
#include "diagram/SeriesSummary.h"

#include <qcustomplot.h>

namespace plotvane {

class PLOTVANE_EXPORT SummaryGraph : public QCPGraph {
public:
    SummaryGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // The summary of the graph's points in their chart order (not owned;
    // nullptr: every point is drawn).
    void setSummary(const SeriesSummary* summary) { summary_ = summary; }
    const SeriesSummary* summary() const { return summary_; }
    // Off while printing: the page gets every point.
    void setSummaryEnabled(bool on) { enabled_ = on; }
    // Whether the last line drawn came from the summary.
    bool drewFromSummary() const { return drewFromSummary_; }

protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData, const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;

private:
    const SeriesSummary* summary_ = nullptr;
    bool enabled_ = true;
    mutable bool drewFromSummary_ = false;
};

} // namespace plotvane

#pragma once
// One series as the measuring cursors see it: its records (time and value,
// in record order), where a time falls among them, and the range figures
// between two records, answered from the series' block summaries so that
// moving a cursor never walks the records between A and B.

#include "diagram/BandTimeIndex.h"
#include "diagram/MeasureStatistics.h"
#include "diagram/PlotvaneExport.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>

namespace plotvane {

class PLOTVANE_EXPORT MeasureSeries {
public:
    MeasureSeries();
    ~MeasureSeries();
    MeasureSeries(MeasureSeries&&) noexcept;
    MeasureSeries& operator=(MeasureSeries&&) noexcept;

    // New records (gaps as the hole value); rebuilds every summary.
    void setData(QVector<double> x, QVector<double> y, const QString& unit);
    // The band whose times are counted; rebuilds the band index on change.
    void setBand(const Band& band);
    const Band& band() const { return band_; }
    // The activation energy of the kinetic sum (kJ/mol); rebuilds it on change.
    void setActivationEnergy(double kj);

    qsizetype size() const { return x_.size(); }
    double time(qsizetype r) const { return x_[r]; }
    double value(qsizetype r) const { return y_[r]; }
    TemperatureUnit temperature() const { return options_.temperature; }

    // The record whose time is nearest to t (-1 without records).
    qsizetype nearestRecord(double t) const;
    // The record one step before (-1) or after (+1) the time t that lies at
    // least `minDistance` away; -1 when there is none.
    qsizetype stepFrom(double t, int direction, double minDistance) const;
    // The value that holds at time t: the last record at or before t (the
    // first record before the series starts); none on a gap.
    std::optional<double> valueAt(double t) const;
    // Records whose time lies in [min(a, b), max(a, b)]: first and last, or
    // last < first when none does.
    std::pair<qsizetype, qsizetype> recordsBetween(double a, double b) const;

    // Figures of records first..last, both included.
    RangeFigures figures(qsizetype first, qsizetype last) const;

private:
    void rebuildKinetic();

    QVector<double> x_, y_;
    bool sorted_ = true;
    StatsOptions options_;
    Band band_;
    BandTimeIndex bandIndex_;
    struct Summary;
    std::unique_ptr<Summary> summary_;
};

} // namespace plotvane

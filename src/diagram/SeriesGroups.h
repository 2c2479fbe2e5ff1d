#pragma once
// The series on the chart and their records, kept in step: adding a series
// to the group of its unit, handing new points to the series of a source,
// removing a series, and moving the right group to the left when the left
// one was emptied.

#include "diagram/PlotvaneExport.h"
#include "diagram/SeriesTable.h"

namespace plotvane {

class ChartKit;

class PLOTVANE_EXPORT SeriesGroups {
public:
    // Why a series was not added: the text number of the message.
    enum Refusal { Accepted = 0, OtherUnits = 1500, Duplicate = 1501, GroupFull = 1502 };

    struct Added {
        int refusal = Accepted;
        int group = 0;
        int series = 0;
    };

    // Values above this are the hole value.
    static constexpr double HoleAbove = 1e307;
    // In device data, values above this stand for an instrument error code,
    // never a measurement.
    static constexpr double ErrorMarkerAbove = 99999999.0;

    explicit SeriesGroups(ChartKit& kit) : kit_(kit) {}

    SeriesTable& table() { return table_; }
    const SeriesTable& table() const { return table_; }
    // Record s of group g while that series is on the chart; null otherwise.
    const SeriesRecord* record(int g, int s) const;

    // Adds n points as a new series with `record` (its legend text is made
    // here) to the group of `unit`. A series of the same source and kind
    // over the same time span is a duplicate; a group holds 15 series.
    Added add(const SeriesRecord& record, const QString& unit, const double* x, const double* y, int n);
    // Hands n points to every series of that source (format, module index,
    // channel); true when one matched. Y values above `holeAbove` are gaps.
    bool update(short format, short module, short channel, const double* x, const double* y, int n,
                double holeAbove);
    // Adds n points at the end of every series of that source; true when one
    // matched.
    bool append(short format, short module, short channel, const double* x, const double* y, int n,
                double holeAbove);
    // Removes series `index` of group g; the later ones move down.
    void remove(int g, int index);
    // The right group becomes the left one, keeping the right view.
    void moveRightGroupLeft(double rightMin, double rightMax);

private:
    ChartKit& kit_;
    SeriesTable table_;
};

} // namespace plotvane

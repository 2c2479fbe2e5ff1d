#pragma once
// Time above and below one series' band over any range of records, without
// walking the range: per block of 128 intervals the durations above and
// below, and running totals of those over the blocks, so a range costs two
// subtractions plus the at most 254 intervals at its ragged ends.
//
// The interval of record r runs from its time to the next record's time and
// carries r's value; a gap carries nothing. The index depends on the band,
// so it is rebuilt (one pass over the series) when the band or the data
// changes; a series without a band keeps no index at all.

#include "diagram/MeasureStatistics.h"
#include "diagram/PlotvaneExport.h"

#include <functional>
#include <vector>

namespace plotvane {

class PLOTVANE_EXPORT BandTimeIndex {
public:
    static constexpr qsizetype BlockShift = 7;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockShift;

    using At = std::function<double(qsizetype)>;

    // Indexes records 0..n-1 read through `time` and `value`.
    void build(const At& time, const At& value, qsizetype n, const Band& band);
    void clear();
    const Band& band() const { return band_; }
    qsizetype size() const { return n_; }

    // The intervals that start at records first..last - 1 (records first..last
    // both included, as the range figures count them).
    BandTimes query(const At& time, const At& value, qsizetype first, qsizetype last) const;

private:
    BandTimes walk(const At& time, const At& value, qsizetype from, qsizetype to) const; // intervals [from, to)

    Band band_;
    qsizetype n_ = 0;
    // Totals over the intervals of blocks 0..k-1 at k (size blocks + 1).
    std::vector<double> above_, below_;
};

} // namespace plotvane

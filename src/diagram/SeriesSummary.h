#pragma once
// A summary of one series that lets a redraw and the statistics over a range
// cost what the screen has pixel columns, or the logarithm of the range, not
// what the series has points.
//
// Blocks. The values are cut, in record order, into blocks of 2^k points for
// every level k from BaseShift up: level 0 holds blocks of 128 points, level
// 1 of 256, and so on; block p of level L covers the records
// [p * blockSize(L), (p + 1) * blockSize(L)). Only whole blocks are kept; the
// fewer than 128 records at the end (and at the edges of a queried range) are
// read from the values themselves. So the summary stays below 1/8 of the
// series' own memory (16 bytes a point, time and value) - also with one
// extra sum and the slack of a growing vector.
//
// A block holds, over its valid values: their count, the minimum and the
// maximum with their record indices (the first one on ties), the mean and
// M2, the sum of squared deviations from the mean (means are held against the
// series' first valid value, offset()). Means and M2 of
// neighbouring blocks are merged with Chan's formula, never through a sum of
// squares, so the variance of a million values near 1e6 keeps its digits.
// A block whose count equals its size has no gap: its first and last points
// are its first and last records.
//
// Gaps. A value is a gap when it is not finite or lies above `holeAbove`
// (the hole value 1e308, and whatever the caller turns into it).
//
// Values. The summary holds no copy of the values; whatever needs them takes
// a ValueSource that reads record r (0-based) where the series keeps it.
//
// Extra sums. addSum(f) keeps, for every block, the sum of f(v) over its
// valid values (for instance exp(-E / (R * T)) for the mean kinetic
// temperature); stats() returns them for a range in the order they were
// added. They are recomputed by build() and extended by append().
//
// Use:
//     SeriesSummary s;
//     s.build(ValueSource::contiguous(y), n, holeAbove);   // once per data
//     s.append(source, newSize);        // after points were added at the end
//     RangeStats r = s.stats(i, j, source); // records i..j, both included
// Costs: build and append O(new points); stats O(log n) plus at most 254
// values read directly.

#include "diagram/PlotvaneExport.h"

#include <QtGlobal>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace plotvane {

// Where the values of a series are: record r is at
// base[stride * (order ? order[r] : r)].
struct ValueSource {
    const double* base = nullptr;
    qsizetype stride = 1;       // in doubles
    const int* order = nullptr; // record -> position, when stored in another order

    double at(qsizetype r) const { return base[stride * (order ? qsizetype(order[r]) : r)]; }
    static ValueSource contiguous(const double* y) { return ValueSource{y, 1, nullptr}; }
};

// Statistics of the records of a range.
struct RangeStats {
    qint64 valid = 0; // values that are not gaps
    qint64 gaps = 0;
    double min = std::numeric_limits<double>::quiet_NaN();
    double max = std::numeric_limits<double>::quiet_NaN();
    qint64 minIndex = -1; // record index (0-based) of the first minimum; -1 without valid values
    qint64 maxIndex = -1;
    double mean = std::numeric_limits<double>::quiet_NaN();
    double m2 = 0; // sum of squared deviations from the mean
    std::vector<double> sums; // the extra sums, in the order of addSum

    double variance() const { return valid > 0 ? m2 / double(valid) : std::numeric_limits<double>::quiet_NaN(); }
    double sampleVariance() const
    {
        return valid > 1 ? m2 / double(valid - 1) : std::numeric_limits<double>::quiet_NaN();
    }
};

class PLOTVANE_EXPORT SeriesSummary {
public:
    static constexpr int BaseShift = 7;
    static constexpr qsizetype BaseSize = qsizetype(1) << BaseShift;

    struct Block {
        double min = 0, max = 0; // meaningless when valid == 0
        double mean = 0;         // minus offset() (see blockMean)
        double m2 = 0;
        qint32 minIndex = -1, maxIndex = -1;
        qint32 valid = 0;
    };

    // Summarises records 0..n-1; extra sums already added are recomputed.
    void build(const ValueSource& values, qsizetype n, double holeAbove);
    // Extends the summary to records 0..newSize-1 of `values`, which must hold
    // the records summarised so far unchanged. A smaller newSize is ignored.
    void append(const ValueSource& values, qsizetype newSize);
    // Forgets the values (the extra sums stay registered, empty).
    void clear();

    // Registers an extra per-block sum of f over the valid values and fills
    // it from `values`. Returns its position in RangeStats::sums.
    int addSum(std::function<double(double)> f, const ValueSource& values);
    int sumCount() const { return int(sums_.size()); }

    // Records first..last (0-based, both included, clamped to the series).
    RangeStats stats(qsizetype first, qsizetype last, const ValueSource& values) const;

    qsizetype size() const { return n_; }
    double holeAbove() const { return holeAbove_; }
    bool isGap(double v) const { return !(std::isfinite(v) && v <= holeAbove_); }

    // The blocks, for drawing: levels 0..levelCount()-1.
    int levelCount() const { return levels_.empty() || levels_[0].empty() ? 0 : int(levels_.size()); }
    static qsizetype blockSize(int level) { return BaseSize << level; }
    qsizetype blockCount(int level) const { return qsizetype(levels_[size_t(level)].size()); }
    const Block& block(int level, qsizetype p) const { return levels_[size_t(level)][size_t(p)]; }
    double blockMean(int level, qsizetype p) const { return block(level, p).mean + offset_; }
    // The value the block means are held against: the first valid value.
    double offset() const { return offset_; }
    // Extra sum `id` of block p of a level.
    double blockSum(int id, int level, qsizetype p) const { return sums_[size_t(id)].levels[size_t(level)][size_t(p)]; }

    // Bytes held, for the memory budget.
    qsizetype memoryBytes() const;

private:
    struct Sum {
        std::function<double(double)> f;
        std::vector<std::vector<double>> levels;
    };
    void extendLevels();
    template <class At>
    void appendBase(At at, qsizetype oldBase, qsizetype newBase);

    qsizetype n_ = 0;
    double holeAbove_ = 1e307;
    double offset_ = 0;
    bool hasOffset_ = false;
    std::vector<std::vector<Block>> levels_;
    std::vector<Sum> sums_;
};

} // namespace plotvane

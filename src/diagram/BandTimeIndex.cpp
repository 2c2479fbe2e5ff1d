#include "diagram/BandTimeIndex.h"

#include <algorithm>

namespace plotvane {

void BandTimeIndex::clear()
{
    band_ = Band();
    n_ = 0;
    above_.clear();
    below_.clear();
}

BandTimes BandTimeIndex::walk(const At& time, const At& value, qsizetype from, qsizetype to) const
{
    BandTimes b;
    for (qsizetype i = from; i < to; ++i) {
        const double v = value(i);
        if (!isGapValue(v))
            b.addInterval(v, time(i + 1) - time(i), band_);
    }
    return b;
}

void BandTimeIndex::build(const At& time, const At& value, qsizetype n, const Band& band)
{
    clear();
    band_ = band;
    n_ = n;
    if (!band.isSet() || n < 2)
        return;
    // Intervals 0..n-2; only whole blocks are indexed.
    const qsizetype blocks = (n - 1) >> BlockShift;
    above_.assign(size_t(blocks) + 1, 0.0);
    below_.assign(size_t(blocks) + 1, 0.0);
    for (qsizetype k = 0; k < blocks; ++k) {
        const BandTimes b = walk(time, value, k << BlockShift, (k + 1) << BlockShift);
        above_[size_t(k) + 1] = above_[size_t(k)] + b.above;
        below_[size_t(k) + 1] = below_[size_t(k)] + b.below;
    }
}

BandTimes BandTimeIndex::query(const At& time, const At& value, qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, n_ - 1);
    if (!band_.isSet() || last <= first)
        return BandTimes();
    // Intervals first..last-1, i.e. [first, last).
    const qsizetype blocks = qsizetype(above_.size()) - 1;
    const qsizetype b0 = (first + BlockSize - 1) >> BlockShift; // first whole block
    const qsizetype b1 = std::min(last >> BlockShift, blocks);  // one past the last whole block
    if (blocks <= 0 || b1 <= b0)
        return walk(time, value, first, last);
    BandTimes r = walk(time, value, first, b0 << BlockShift);
    r.above += above_[size_t(b1)] - above_[size_t(b0)];
    r.below += below_[size_t(b1)] - below_[size_t(b0)];
    r.merge(walk(time, value, b1 << BlockShift, last));
    return r;
}

} // namespace plotvane

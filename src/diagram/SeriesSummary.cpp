#include "diagram/SeriesSummary.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plotvane {

namespace {

// Running statistics of consecutive records, merged left to right so that
// ties of minimum and maximum keep the earlier record.
struct Acc {
    qint64 valid = 0;
    double min = 0, max = 0;
    qint64 minIndex = -1, maxIndex = -1;
    double mean = 0, m2 = 0;

    static Acc of(const SeriesSummary::Block& b)
    {
        Acc a;
        a.valid = b.valid;
        a.min = b.min;
        a.max = b.max;
        a.minIndex = b.minIndex;
        a.maxIndex = b.maxIndex;
        a.mean = b.mean;
        a.m2 = b.m2;
        return a;
    }

    // One value after the ones held (Welford's update); d is v less the
    // offset the means are held against.
    void add(double v, double d0, qsizetype r)
    {
        ++valid;
        if (valid == 1 || v < min) {
            min = v;
            minIndex = r;
        }
        if (valid == 1 || v > max) {
            max = v;
            maxIndex = r;
        }
        const double d = d0 - mean;
        mean += d / double(valid);
        m2 += d * (d0 - mean);
    }
};

// `a` holds records before those of `b` (Chan's parallel formula).
Acc merged(const Acc& a, const Acc& b)
{
    if (b.valid == 0)
        return a;
    if (a.valid == 0)
        return b;
    Acc r;
    r.valid = a.valid + b.valid;
    if (b.min < a.min) {
        r.min = b.min;
        r.minIndex = b.minIndex;
    } else {
        r.min = a.min;
        r.minIndex = a.minIndex;
    }
    if (b.max > a.max) {
        r.max = b.max;
        r.maxIndex = b.maxIndex;
    } else {
        r.max = a.max;
        r.maxIndex = a.maxIndex;
    }
    const double na = double(a.valid), nb = double(b.valid), n = double(r.valid);
    const double delta = b.mean - a.mean;
    r.mean = a.mean + delta * (nb / n);
    r.m2 = a.m2 + b.m2 + delta * delta * (na * nb / n);
    return r;
}

SeriesSummary::Block toBlock(const Acc& a)
{
    SeriesSummary::Block b;
    b.valid = qint32(a.valid);
    b.min = a.min;
    b.max = a.max;
    b.minIndex = qint32(a.minIndex);
    b.maxIndex = qint32(a.maxIndex);
    b.mean = a.mean;
    b.m2 = a.m2;
    return b;
}

} // namespace

void SeriesSummary::clear()
{
    n_ = 0;
    offset_ = 0;
    hasOffset_ = false;
    levels_.clear();
    for (Sum& s : sums_)
        s.levels.clear();
}

void SeriesSummary::build(const ValueSource& values, qsizetype n, double holeAbove)
{
    clear();
    holeAbove_ = holeAbove;
    append(values, n);
}

namespace {

using Block = SeriesSummary::Block;
constexpr qsizetype BaseSize = SeriesSummary::BaseSize;

// M2 of a block's valid values about `b.mean` (the mean minus offset),
// four partial sums to keep the adds from waiting on one another.
template <class Valid>
void addM2(const double* v, double offset, Valid ok, Block& b)
{
    const double mean = b.mean;
    double m[4] = {0, 0, 0, 0};
    for (qsizetype k = 0; k < BaseSize; k += 4)
        for (int l = 0; l < 4; ++l) {
            const double d = v[k + l] - offset - mean;
            m[l] += ok(k + l) ? d * d : 0.0;
        }
    b.m2 = (m[0] + m[1]) + (m[2] + m[3]);
}

// Mean (minus offset) and M2 of a block's valid values, in two passes: the
// mean first, then the squared deviations from it. Means are held as
// differences to the first valid value of the series, so that values near
// 1e9 keep the digits of their spread through every merge above. Four
// partial sums each, to keep the adds from waiting on one another.
template <class Valid>
void meanAndM2(const double* v, double offset, qint32 valid, Valid ok, Block& b)
{
    double s[4] = {0, 0, 0, 0};
    for (qsizetype k = 0; k < BaseSize; k += 4)
        for (int l = 0; l < 4; ++l)
            s[l] += ok(k + l) ? v[k + l] - offset : 0.0;
    b.mean = ((s[0] + s[1]) + (s[2] + s[3])) / valid;
    addM2(v, offset, ok, b);
}

// One pass over a block's values: whether all are valid and, for a block
// without gaps, its minima, maxima and sum (minus offset) in four lanes —
// the sums in the same lanes and order as meanAndM2 takes them, so the mean
// is the same to the bit; the lanes as std::min and std::max keep them.
struct WholeScan {
    bool whole = true;
    double lo[4], hi[4];
    double s[4] = {0, 0, 0, 0};
};

WholeScan scanBlock(const double* v, double offset, double hole)
{
    WholeScan w;
#if defined(__SSE2__)
    const __m128d absMask = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d largest = _mm_set1_pd(std::numeric_limits<double>::max()), holeV = _mm_set1_pd(hole);
    const __m128d off = _mm_set1_pd(offset);
    __m128d lo01 = _mm_loadu_pd(v), lo23 = _mm_loadu_pd(v + 2), hi01 = lo01, hi23 = lo23;
    __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (qsizetype k = 0; k < BaseSize; k += 4) {
        const __m128d a = _mm_loadu_pd(v + k), b = _mm_loadu_pd(v + k + 2);
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmple_pd(_mm_and_pd(a, absMask), largest), _mm_cmple_pd(a, holeV)));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmple_pd(_mm_and_pd(b, absMask), largest), _mm_cmple_pd(b, holeV)));
        // std::min(lo, x) keeps lo unless x < lo: _mm_min_pd(x, lo).
        lo01 = _mm_min_pd(a, lo01);
        lo23 = _mm_min_pd(b, lo23);
        hi01 = _mm_max_pd(a, hi01);
        hi23 = _mm_max_pd(b, hi23);
        s01 = _mm_add_pd(s01, _mm_sub_pd(a, off));
        s23 = _mm_add_pd(s23, _mm_sub_pd(b, off));
    }
    w.whole = _mm_movemask_pd(ok) == 3;
    _mm_storeu_pd(w.lo, lo01);
    _mm_storeu_pd(w.lo + 2, lo23);
    _mm_storeu_pd(w.hi, hi01);
    _mm_storeu_pd(w.hi + 2, hi23);
    _mm_storeu_pd(w.s, s01);
    _mm_storeu_pd(w.s + 2, s23);
#else
    for (int l = 0; l < 4; ++l)
        w.lo[l] = w.hi[l] = v[l];
    for (qsizetype k = 0; k < BaseSize; k += 4)
        for (int l = 0; l < 4; ++l) {
            const double x = v[k + l];
            w.whole &= std::fabs(x) <= std::numeric_limits<double>::max() && x <= hole;
            w.lo[l] = std::min(w.lo[l], x);
            w.hi[l] = std::max(w.hi[l], x);
            w.s[l] += x - offset;
        }
#endif
    return w;
}

// The index of the first of a block's values equal to x, which is one of
// them; four at a time, as this runs for every block of every series.
qint32 firstEqual(const double* v, double x)
{
#if defined(__SSE2__)
    const __m128d xv = _mm_set1_pd(x);
    for (qint32 k = 0; k < qint32(BaseSize); k += 4) {
        const int m = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + k), xv))
            | _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + k + 2), xv)) << 2;
        if (m != 0)
            return k + __builtin_ctz(unsigned(m));
    }
    return qint32(BaseSize) - 1;
#else
    qint32 k = 0;
    while (v[k] != x)
        ++k;
    return k;
#endif
}

// A block without gaps (indices relative to the block), from its scan.
Block wholeBlock(const double* v, double offset, const WholeScan& w)
{
    Block b;
    const double mn = std::min(std::min(w.lo[0], w.lo[1]), std::min(w.lo[2], w.lo[3]));
    const double mx = std::max(std::max(w.hi[0], w.hi[1]), std::max(w.hi[2], w.hi[3]));
    // The first record holding each (+0 and -0 count as equal, as they do
    // for <, and the value is taken from that record).
    const qint32 loAt = firstEqual(v, mn), hiAt = firstEqual(v, mx);
    b.valid = qint32(BaseSize);
    b.min = v[loAt];
    b.max = v[hiAt];
    b.minIndex = loAt;
    b.maxIndex = hiAt;
    b.mean = ((w.s[0] + w.s[1]) + (w.s[2] + w.s[3])) / b.valid;
    addM2(v, offset, [](qsizetype) { return true; }, b);
    return b;
}

template <class Gap>
Block gappedBlock(const double* v, double offset, Gap gap)
{
    Block b;
    double lo = 0, hi = 0;
    qint32 loAt = -1, hiAt = -1, valid = 0;
    for (qsizetype k = 0; k < BaseSize; ++k) {
        if (gap(v[k]))
            continue;
        if (valid == 0) {
            lo = hi = v[k];
            loAt = hiAt = qint32(k);
        } else if (v[k] < lo) {
            lo = v[k];
            loAt = qint32(k);
        } else if (v[k] > hi) {
            hi = v[k];
            hiAt = qint32(k);
        }
        ++valid;
    }
    b.valid = valid;
    if (valid > 0) {
        b.min = lo;
        b.max = hi;
        b.minIndex = loAt;
        b.maxIndex = hiAt;
        meanAndM2(v, offset, valid, [&](qsizetype k) { return !gap(v[k]); }, b);
    }
    return b;
}

} // namespace

template <class At>
void SeriesSummary::appendBase(At at, qsizetype oldBase, qsizetype newBase)
{
    std::vector<Block>& base = levels_[0];
    const double hole = holeAbove_;
    const auto gap = [hole](double v) { return !(std::isfinite(v) && v <= hole); };
    for (qsizetype p = oldBase; p < newBase; ++p) {
        const qsizetype from = p << BaseShift, to = from + BaseSize;
        if (!hasOffset_) {
            for (qsizetype r = from; r < to; ++r) {
                if (!gap(at(r))) {
                    offset_ = at(r);
                    hasOffset_ = true;
                    break;
                }
            }
        }
        // The block's values side by side, and whether any is a gap; the
        // common block without gaps takes loops the compiler can vectorise.
        double vals[BaseSize];
        for (qsizetype k = 0; k < BaseSize; ++k)
            vals[k] = at(from + k);
        const WholeScan w = scanBlock(vals, offset_, hole);
        Block b = w.whole ? wholeBlock(vals, offset_, w) : gappedBlock(vals, offset_, gap);
        if (b.valid > 0) {
            b.minIndex += qint32(from);
            b.maxIndex += qint32(from);
        }
        base.push_back(b);
        for (Sum& s : sums_) {
            double t = 0;
            for (const double v : vals)
                if (!gap(v))
                    t += s.f(v);
            s.levels[0].push_back(t);
        }
    }
}

void SeriesSummary::append(const ValueSource& values, qsizetype newSize)
{
    if (newSize <= n_)
        return;
    const qsizetype newBase = newSize >> BaseShift;
    if (newBase == 0) {
        n_ = newSize; // no whole block yet: nothing to hold
        return;
    }
    if (levels_.empty())
        levels_.emplace_back();
    std::vector<Block>& base = levels_[0];
    const qsizetype oldBase = qsizetype(base.size());
    // Sized exactly when built at once; appends in small steps let the
    // vectors grow geometrically.
    if (oldBase == 0)
        base.reserve(size_t(newBase));
    for (Sum& s : sums_) {
        if (s.levels.empty())
            s.levels.emplace_back();
        if (oldBase == 0)
            s.levels[0].reserve(size_t(newBase));
    }
    // The common case, values side by side at a fixed stride, is read
    // through a plain pointer: this loop is what adding a series costs.
    if (values.order)
        appendBase([&values](qsizetype r) { return values.at(r); }, oldBase, newBase);
    else if (values.stride == 1) // the caller's own values: loads the compiler can vectorise
        appendBase([b = values.base](qsizetype r) { return b[r]; }, oldBase, newBase);
    else
        appendBase([b = values.base, st = values.stride](qsizetype r) { return b[st * r]; }, oldBase, newBase);
    n_ = newSize;
    extendLevels();
}

// Adds to the upper levels the blocks whose halves below are complete now.
void SeriesSummary::extendLevels()
{
    for (size_t L = 1;; ++L) {
        const qsizetype below = qsizetype(levels_[L - 1].size());
        if (below < 2)
            break;
        if (levels_.size() <= L)
            levels_.emplace_back();
        std::vector<Block>& up = levels_[L];
        const std::vector<Block>& down = levels_[L - 1];
        const qsizetype have = qsizetype(up.size()), want = below / 2;
        if (have == 0)
            up.reserve(size_t(want));
        for (qsizetype p = have; p < want; ++p)
            up.push_back(toBlock(merged(Acc::of(down[size_t(2 * p)]), Acc::of(down[size_t(2 * p + 1)]))));
        for (Sum& s : sums_) {
            if (s.levels.size() <= L)
                s.levels.emplace_back();
            std::vector<double>& su = s.levels[L];
            const std::vector<double>& sd = s.levels[L - 1];
            if (su.empty())
                su.reserve(size_t(want));
            for (qsizetype p = qsizetype(su.size()); p < want; ++p)
                su.push_back(sd[size_t(2 * p)] + sd[size_t(2 * p + 1)]);
        }
    }
}

int SeriesSummary::addSum(std::function<double(double)> f, const ValueSource& values)
{
    sums_.push_back(Sum{std::move(f), {}});
    Sum& s = sums_.back();
    if (levels_.empty())
        return int(sums_.size()) - 1;
    const qsizetype blocks = qsizetype(levels_[0].size());
    s.levels.resize(levels_.size());
    s.levels[0].reserve(size_t(blocks));
    for (qsizetype p = 0; p < blocks; ++p) {
        double t = 0;
        for (qsizetype r = p << BaseShift, to = r + BaseSize; r < to; ++r) {
            const double v = values.at(r);
            if (!isGap(v))
                t += s.f(v);
        }
        s.levels[0].push_back(t);
    }
    for (size_t L = 1; L < levels_.size(); ++L) {
        const std::vector<double>& sd = s.levels[L - 1];
        std::vector<double>& su = s.levels[L];
        su.resize(levels_[L].size());
        for (size_t p = 0; p < su.size(); ++p)
            su[p] = sd[2 * p] + sd[2 * p + 1];
    }
    return int(sums_.size()) - 1;
}

RangeStats SeriesSummary::stats(qsizetype first, qsizetype last, const ValueSource& values) const
{
    RangeStats out;
    const size_t k = sums_.size();
    out.sums.assign(k, 0.0);
    first = std::max<qsizetype>(first, 0);
    last = std::min<qsizetype>(last, n_ - 1);
    if (first > last)
        return out;

    Acc left, right, tail;
    std::vector<double> sumRight(k, 0.0);
    auto scan = [&](qsizetype from, qsizetype to, Acc& acc, std::vector<double>& sums) {
        for (qsizetype r = from; r <= to; ++r) {
            const double v = values.at(r);
            if (isGap(v))
                continue;
            acc.add(v, v - offset_, r);
            for (size_t i = 0; i < k; ++i)
                sums[i] += sums_[i].f(v);
        }
    };

    const qsizetype baseBlocks = levels_.empty() ? 0 : qsizetype(levels_[0].size());
    qsizetype lo = (first + BaseSize - 1) >> BaseShift;
    qsizetype hi = std::min((last + 1) >> BaseShift, baseBlocks);
    if (lo >= hi) {
        scan(first, last, left, out.sums);
    } else {
        scan(first, (lo << BaseShift) - 1, left, out.sums);
        scan(hi << BaseShift, last, tail, sumRight);
        // Whole blocks bottom-up: the left edge gathers forwards, the right
        // edge backwards, so record order (and with it the first of equal
        // extremes) is kept.
        for (size_t L = 0; lo < hi; ++L, lo >>= 1, hi >>= 1) {
            if (lo & 1) {
                left = merged(left, Acc::of(levels_[L][size_t(lo)]));
                for (size_t i = 0; i < k; ++i)
                    out.sums[i] += sums_[i].levels[L][size_t(lo)];
                ++lo;
            }
            if (hi & 1) {
                --hi;
                right = merged(Acc::of(levels_[L][size_t(hi)]), right);
                for (size_t i = 0; i < k; ++i)
                    sumRight[i] += sums_[i].levels[L][size_t(hi)];
            }
        }
        left = merged(left, merged(right, tail));
        for (size_t i = 0; i < k; ++i)
            out.sums[i] += sumRight[i];
    }

    out.valid = left.valid;
    out.gaps = (last - first + 1) - left.valid;
    if (left.valid > 0) {
        out.min = left.min;
        out.max = left.max;
        out.minIndex = left.minIndex;
        out.maxIndex = left.maxIndex;
        out.mean = left.mean + offset_;
        out.m2 = left.m2;
    }
    return out;
}

qsizetype SeriesSummary::memoryBytes() const
{
    qsizetype bytes = qsizetype(levels_.capacity() * sizeof(std::vector<Block>) + sums_.capacity() * sizeof(Sum));
    for (const auto& l : levels_)
        bytes += qsizetype(l.capacity() * sizeof(Block));
    for (const Sum& s : sums_) {
        bytes += qsizetype(s.levels.capacity() * sizeof(std::vector<double>));
        for (const auto& l : s.levels)
            bytes += qsizetype(l.capacity() * sizeof(double));
    }
    return bytes;
}

} // namespace plotvane

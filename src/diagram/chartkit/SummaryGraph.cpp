#include "diagram/chartkit/SummaryGraph.h"

#include <cmath>
#include <limits>

namespace plotvane {

namespace {

// From this many points a column on, blocks are read instead of points.
constexpr double MinPointsPerColumn = 2.0 * SeriesSummary::BaseSize;

// Gathers the points of the view column by column and hands out, per
// column, its first point, its minimum and maximum (in record order) and
// its last point. A gap ends the column and breaks the line.
class ColumnLine {
public:
    ColumnLine(const QCPGraphData* pts, const SeriesSummary& s, const QCPAxis* keyAxis, QVector<QCPGraphData>* out)
        : pts_(pts), s_(s), keyAxis_(keyAxis), out_(out)
    {
    }

    // Records [a, b) through blocks of at most level L, left to right.
    void cover(qsizetype a, qsizetype b, int L)
    {
        qsizetype pos = a;
        while (pos < b) {
            int l = L;
            for (; l >= 0; --l) {
                const qsizetype size = SeriesSummary::blockSize(l);
                if (pos % size == 0 && pos + size <= b && (pos >> (l + SeriesSummary::BaseShift)) < s_.blockCount(l))
                    break;
            }
            if (l < 0) {
                point(pos);
                ++pos;
            } else {
                block(l, pos >> (l + SeriesSummary::BaseShift));
                pos += SeriesSummary::blockSize(l);
            }
        }
        flush();
    }

private:
    long column(qsizetype i) const { return static_cast<long>(std::floor(keyAxis_->coordToPixel(pts_[i].key))); }

    void block(int l, qsizetype p)
    {
        const SeriesSummary::Block& b = s_.block(l, p);
        const qsizetype size = SeriesSummary::blockSize(l);
        const qsizetype first = p * size, last = first + size - 1;
        if (b.valid == 0) {
            gap(first);
            return;
        }
        long c0 = 0, c1 = 0;
        const bool whole = b.valid == size;
        if (whole) {
            c0 = column(first);
            c1 = column(last);
        }
        // A block with gaps, or one over more than two columns (a jump in
        // time inside it), is looked at more closely; a block over two
        // columns counts to the first, which moves its points by at most
        // one column at the edge of a run.
        if (!whole || c1 - c0 > 1) {
            if (l > 0) {
                block(l - 1, 2 * p);
                block(l - 1, 2 * p + 1);
            } else {
                for (qsizetype i = first; i <= last; ++i)
                    point(i);
            }
            return;
        }
        run(first, last, c0, b.min, b.minIndex, b.max, b.maxIndex);
    }

    void point(qsizetype i)
    {
        const double v = pts_[i].value;
        if (std::isnan(v))
            gap(i);
        else
            run(i, i, column(i), v, i, v, i);
    }

    void run(qsizetype first, qsizetype last, long col, double lo, qsizetype loAt, double hi, qsizetype hiAt)
    {
        if (!open_ || col != col_) {
            flush();
            open_ = true;
            col_ = col;
            first_ = first;
            lo_ = lo;
            loAt_ = loAt;
            hi_ = hi;
            hiAt_ = hiAt;
        } else {
            if (lo < lo_) {
                lo_ = lo;
                loAt_ = loAt;
            }
            if (hi > hi_) {
                hi_ = hi;
                hiAt_ = hiAt;
            }
        }
        last_ = last;
    }

    void gap(qsizetype i)
    {
        flush();
        if (!gapOut_) {
            out_->append(QCPGraphData(pts_[i].key, std::numeric_limits<double>::quiet_NaN()));
            gapOut_ = true;
        }
    }

    void put(qsizetype i, qsizetype& previous)
    {
        if (i == previous)
            return;
        out_->append(pts_[i]);
        previous = i;
    }

    void flush()
    {
        if (!open_)
            return;
        qsizetype previous = -1;
        put(first_, previous);
        put(std::min(loAt_, hiAt_), previous);
        put(std::max(loAt_, hiAt_), previous);
        put(last_, previous);
        open_ = false;
        gapOut_ = false;
    }

    const QCPGraphData* pts_;
    const SeriesSummary& s_;
    const QCPAxis* keyAxis_;
    QVector<QCPGraphData>* out_;
    bool open_ = false;
    bool gapOut_ = false;
    long col_ = 0;
    qsizetype first_ = 0, last_ = 0, loAt_ = 0, hiAt_ = 0;
    double lo_ = 0, hi_ = 0;
};

} // namespace

SummaryGraph::SummaryGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void SummaryGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                        const QCPGraphDataContainer::const_iterator& begin,
                                        const QCPGraphDataContainer::const_iterator& end) const
{
    drewFromSummary_ = false;
    const QCPAxis* keyAxis = mKeyAxis.data();
    const QCPGraphDataContainer::const_iterator all = mDataContainer->constBegin();
    const qsizetype n = mDataContainer->size();
    if (!lineData || !keyAxis || !enabled_ || !summary_ || summary_->size() != n || begin == end
        || keyAxis->scaleType() != QCPAxis::stLinear) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const qsizetype a = begin - all, b = end - all;
    const double columns = std::max(1.0, std::fabs(keyAxis->coordToPixel((end - 1)->key) - keyAxis->coordToPixel(begin->key)));
    const double perColumn = double(b - a) / columns;
    if (perColumn < 2) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    // Blocks of at most half a column; below 256 points a column the points
    // themselves go through the same columns (level -1).
    int L = -1;
    if (perColumn >= MinPointsPerColumn && summary_->levelCount() > 0)
        L = std::clamp(int(std::floor(std::log2(perColumn / 2))) - SeriesSummary::BaseShift, 0,
                       summary_->levelCount() - 1);
    lineData->clear();
    lineData->reserve(int(std::min<double>(4 * columns + 16, double(b - a))));
    ColumnLine(&*all, *summary_, keyAxis, lineData).cover(a, b, L);
    drewFromSummary_ = L >= 0;
}

} // namespace plotvane

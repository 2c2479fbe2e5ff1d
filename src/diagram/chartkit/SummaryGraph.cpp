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
    // `keys`: the time of the first point of every smallest block (or empty).
    ColumnLine(const QCPGraphData* pts, const SeriesSummary& s, const std::vector<double>& keys, const QCPAxis* keyAxis,
               QVector<QCPGraphData>* out)
        : pts_(pts), s_(s), keys_(keys.data()), keyCount_(qsizetype(keys.size())), keyAxis_(keyAxis), out_(out)
    {
        // The axis is linear: its pixel of a time, without a call a block.
        const QCPRange r = keyAxis->range();
        lower_ = r.lower;
        origin_ = keyAxis->coordToPixel(r.lower);
        scale_ = r.size() > 0 ? (keyAxis->coordToPixel(r.upper) - origin_) / r.size() : 0;
    }

    // Records [a, b) through blocks of at most level L, left to right.
    void cover(qsizetype a, qsizetype b, int L)
    {
        end_ = b;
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
    long columnOf(double key) const { return static_cast<long>(std::floor(origin_ + (key - lower_) * scale_)); }
    long column(qsizetype i) const { return columnOf(pts_[i].key); }
    // The column of a block's first point, and one that is not left of its
    // last point's: the next block's first when the table has it (a time
    // jump right after the block then sends it to its halves, which read
    // their points; nothing is drawn otherwise).
    long firstColumn(qsizetype first) const
    {
        const qsizetype k = first >> SeriesSummary::BaseShift;
        return k < keyCount_ ? columnOf(keys_[k]) : column(first);
    }
    long lastColumn(qsizetype last) const
    {
        const qsizetype k = (last + 1) >> SeriesSummary::BaseShift;
        return k < keyCount_ ? columnOf(keys_[k]) : column(last);
    }

    void block(int l, qsizetype p)
    {
        const SeriesSummary::Block& b = s_.block(l, p);
        const qsizetype size = SeriesSummary::blockSize(l);
        const qsizetype first = p * size, last = first + size - 1;
        // The blocks are read left to right, each at its two ends, thousands
        // of points apart: without a word ahead every one of them waits for
        // memory.
        if (last + PrefetchBlocks * size < end_)
            __builtin_prefetch(&pts_[last + PrefetchBlocks * size]);
        if (p + PrefetchBlocks < s_.blockCount(l))
            __builtin_prefetch(&s_.block(l, p + PrefetchBlocks));
        if (b.valid == 0) {
            gap(first);
            return;
        }
        long c0 = 0, c1 = 0;
        const bool whole = b.valid == size;
        if (whole) {
            c0 = firstColumn(first);
            c1 = lastColumn(last);
        }
        // A block with gaps, or one over more than one column, is looked at
        // more closely: its halves, down to the smallest blocks. The smallest
        // one over two columns counts to the one that holds its middle point,
        // which moves its points by a fraction of a column at the edge of a
        // run; one over more (a jump in time inside it) gives its points.
        if (!whole || c1 != c0) {
            if (l > 0) {
                block(l - 1, 2 * p);
                block(l - 1, 2 * p + 1);
                return;
            }
            if (!whole || std::labs(c1 - c0) > 1) { // (a reversed axis counts right to left)
                for (qsizetype i = first; i <= last; ++i)
                    point(i);
                return;
            }
        }
        run(first, last, c1 == c0 ? c0 : column(first + size / 2), b.min, b.minIndex, b.max, b.maxIndex);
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

    // The points of a column go out at the column's left edge, where the
    // toolkit's smoothed pen centres them on the column: the column is drawn
    // as one run there, and a block over two columns keeps all its
    // points in the column it counts to.
    void put(qsizetype i, qsizetype& previous, double key)
    {
        if (i == previous)
            return;
        out_->append(QCPGraphData(key, pts_[i].value));
        previous = i;
    }

    void flush()
    {
        if (!open_)
            return;
        const double key = keyAxis_->pixelToCoord(double(col_));
        qsizetype previous = -1;
        put(first_, previous, key);
        put(std::min(loAt_, hiAt_), previous, key);
        put(std::max(loAt_, hiAt_), previous, key);
        put(last_, previous, key);
        open_ = false;
        gapOut_ = false;
    }

    static constexpr qsizetype PrefetchBlocks = 6;

    const QCPGraphData* pts_;
    qsizetype end_ = 0;
    const SeriesSummary& s_;
    const double* keys_;
    qsizetype keyCount_;
    double lower_ = 0, origin_ = 0, scale_ = 0;
    const QCPAxis* keyAxis_;
    QVector<QCPGraphData>* out_;
    bool open_ = false;
    bool gapOut_ = false;
    long col_ = 0;
    qsizetype first_ = 0, last_ = 0, loAt_ = 0, hiAt_ = 0;
    double lo_ = 0, hi_ = 0;
};

// The pixels the toolkit's smoothed one-pixel stroke from (col, lo) to
// (col, hi) covers - it draws smoothed lines half a pixel down and right, so
// on pixel column col -: the rows between lo and hi + 1 (the pen's square
// ends), the two end rows in part.
void fillRun(QPainter* painter, int col, double lo, double hi, const QColor& color)
{
    const double top = lo, bottom = hi + 1;
    const int firstRow = int(std::floor(top)), lastRow = int(std::ceil(bottom)) - 1;
    auto part = [&](int row, double coverage) {
        QColor c = color;
        c.setAlphaF(float(color.alphaF() * std::clamp(coverage, 0.0, 1.0)));
        painter->fillRect(QRect(col, row, 1, 1), c);
    };
    if (firstRow == lastRow) {
        part(firstRow, bottom - top);
        return;
    }
    part(firstRow, firstRow + 1 - top);
    part(lastRow, bottom - lastRow);
    if (lastRow - firstRow > 1)
        painter->fillRect(QRect(col, firstRow + 1, 1, lastRow - firstRow - 1), color);
}

} // namespace

SummaryGraph::SummaryGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void SummaryGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                        const QCPGraphDataContainer::const_iterator& begin,
                                        const QCPGraphDataContainer::const_iterator& end) const
{
    drewFromSummary_ = false;
    byColumn_ = false;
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
    // A table that does not match the points (not kept in step) is not read.
    static const std::vector<double> none;
    const std::vector<double>& keys =
        blockKeys_ && qsizetype(blockKeys_->size()) == summary_->size() / SeriesSummary::BaseSize &&
                (blockKeys_->empty() || (blockKeys_->front() == all->key &&
                                         blockKeys_->back() == (all + (qsizetype(blockKeys_->size()) - 1) * SeriesSummary::BaseSize)->key))
            ? *blockKeys_
            : none;
    ColumnLine(&*all, *summary_, keys, keyAxis, lineData).cover(a, b, L);
    drewFromSummary_ = L >= 0;
    byColumn_ = keyAxis->orientation() == Qt::Horizontal;
}

void SummaryGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    paintedByColumn_ = false;
    const QPen pen = painter->pen();
    applyDefaultAntialiasingHint(painter);
    // Wide or patterned pens, an unsmoothed line, vector output (a PDF or the
    // printer) and a scaled painter get the toolkit's own stroke of the same
    // points.
    if (!byColumn_ || pen.style() != Qt::SolidLine || pen.widthF() > 1 || !painter->antialiasing() ||
        painter->modes().testFlag(QCPPainter::pmVectorized) || painter->transform().type() > QTransform::TxTranslate) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    if (pen.color().alpha() == 0)
        return;
    // Whole pixels: the runs lie on pixel columns, and an unsmoothed fill
    // of them is a plain memory fill.
    painter->setAntialiasing(false);
    // Rows far outside the plot are cut to it (a value can map to a huge
    // pixel coordinate); the joins are clipped by the painter.
    const QRect clip = clipRect().adjusted(-2, -2, 2, 2);
    QVector<QLineF> joins;
    joins.reserve(lines.size() / 2 + 1);
    bool joined = false;
    QPointF end;                              // the last point of the column before
    double endCol = 0, endLo = 0, endHi = 0; // and that column's run
    const qsizetype n = lines.size();
    qsizetype i = 0;
    while (i < n) {
        const QPointF& p = lines[i];
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) {
            joined = false; // a gap
            ++i;
            continue;
        }
        // The points of a column all lie on its left edge (see ColumnLine).
        const double col = std::round(p.x());
        double lo = p.y(), hi = p.y(), last = p.y();
        qsizetype j = i + 1;
        for (; j < n && std::isfinite(lines[j].x()) && std::isfinite(lines[j].y()) && std::round(lines[j].x()) == col; ++j) {
            last = lines[j].y();
            lo = std::min(lo, last);
            hi = std::max(hi, last);
        }
        const QPointF start(col, p.y());
        // A join between neighbouring columns whose two ends lie in both runs
        // covers no pixel the runs do not fill already (dense data: nearly
        // all of them).
        const bool covered = col == endCol + 1 && start.y() >= endLo && start.y() <= endHi && end.y() >= lo &&
                             end.y() <= hi;
        if (joined && !covered)
            joins.append(QLineF(end, start));
        end = QPointF(col, last);
        endCol = col;
        endLo = lo;
        endHi = hi;
        joined = true;
        if (col >= clip.left() && col <= clip.right() && hi >= clip.top() && lo <= clip.bottom())
            fillRun(painter, int(col), std::max(lo, double(clip.top())), std::min(hi, double(clip.bottom())), pen.color());
        i = j;
    }
    applyDefaultAntialiasingHint(painter);
    painter->drawLines(joins);
    paintedByColumn_ = true;
}

} // namespace plotvane

// The series summary against brute force over a table of series: range
// statistics, extra sums, appending in steps, the blocks a redraw reads, and
// the memory it may take.
#include "diagram/SeriesSummary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace plotvane;

namespace {

constexpr double Hole = 1e308;
constexpr double HoleAbove = 1e307;

struct Series {
    std::string name;
    std::vector<double> y;
};

std::vector<Series> seriesTable()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Series> t;
    auto make = [&](std::string name, int n, auto f) {
        Series s{std::move(name), std::vector<double>(size_t(n))};
        for (int i = 0; i < n; ++i)
            s.y[size_t(i)] = f(i);
        t.push_back(std::move(s));
    };
    make("empty", 0, [](int) { return 0.0; });
    make("one", 1, [](int) { return 3.5; });
    make("short noise", 127, [&](int) { return u(rng); });
    make("one block", 128, [&](int) { return u(rng); });
    make("noise", 5000, [&](int i) { return 20 + std::sin(i * 0.01) + u(rng); });
    make("steps", 3001, [](int i) { return double((i / 300) % 4); });
    make("flat, extremes tie", 2000, [](int) { return 7.0; });
    make("spikes of one point", 4099, [](int i) { return i % 997 == 0 ? 1e5 : (i % 1009 == 0 ? -1e5 : 1.0); });
    make("gaps", 4500, [&](int i) { return (i / 100) % 3 == 1 || i % 17 == 0 ? Hole : u(rng); });
    make("only gaps", 700, [](int) { return Hole; });
    make("gaps, NaN and infinity", 1500, [&](int i) {
        return i % 5 == 0 ? std::nan("") : i % 7 == 0 ? INFINITY : i % 11 == 0 ? 2e307 : u(rng);
    });
    // Large offset, small spread: a sum of squares would lose every digit.
    make("offset 1e9", 20000, [&](int i) { return 1e9 + 0.001 * (i % 10) + 1e-4 * u(rng); });
    return t;
}

bool gap(double v) { return !(std::isfinite(v) && v <= HoleAbove); }

struct Brute {
    qint64 valid = 0, gaps = 0;
    double min = 0, max = 0;
    qint64 minIndex = -1, maxIndex = -1;
    long double mean = 0, m2 = 0, sum2 = 0;
};

Brute brute(const std::vector<double>& y, qsizetype a, qsizetype b, double (*f)(double))
{
    Brute r;
    long double sum = 0;
    for (qsizetype i = a; i <= b; ++i) {
        const double v = y[size_t(i)];
        if (gap(v)) {
            ++r.gaps;
            continue;
        }
        if (r.valid == 0 || v < r.min) {
            r.min = v;
            r.minIndex = i;
        }
        if (r.valid == 0 || v > r.max) {
            r.max = v;
            r.maxIndex = i;
        }
        ++r.valid;
        sum += v;
        r.sum2 += f(v);
    }
    if (r.valid) {
        r.mean = sum / r.valid;
        for (qsizetype i = a; i <= b; ++i)
            if (!gap(y[size_t(i)]))
                r.m2 += (y[size_t(i)] - r.mean) * (y[size_t(i)] - r.mean);
    }
    return r;
}

double decay(double v) { return std::exp(-v * 1e-3); }

void expectSame(const RangeStats& s, const Brute& b, const std::string& where)
{
    ASSERT_EQ(s.valid, b.valid) << where;
    EXPECT_EQ(s.gaps, b.gaps) << where;
    if (b.valid == 0) {
        EXPECT_TRUE(std::isnan(s.min) && std::isnan(s.mean)) << where;
        EXPECT_EQ(s.minIndex, -1) << where;
        return;
    }
    EXPECT_EQ(s.min, b.min) << where;
    EXPECT_EQ(s.max, b.max) << where;
    EXPECT_EQ(s.minIndex, b.minIndex) << where;
    EXPECT_EQ(s.maxIndex, b.maxIndex) << where;
    const double scale = std::max({std::fabs(b.min), std::fabs(b.max), 1.0});
    EXPECT_NEAR(s.mean, double(b.mean), 1e-13 * scale) << where;
    // (A sum of squares of values near 1e9 would be off by far more than a
    // variance of 1e-5.)
    const double var = double(b.m2 / b.valid);
    EXPECT_NEAR(s.variance(), var, 1e-9 * var + 1e-20) << where;
    ASSERT_EQ(s.sums.size(), 1u);
    EXPECT_NEAR(s.sums[0], double(b.sum2), 1e-11 * std::max(1.0, double(b.sum2))) << where;
}

// Ranges at the block edges and random ones.
std::vector<std::pair<qsizetype, qsizetype>> ranges(qsizetype n, unsigned seed)
{
    std::vector<std::pair<qsizetype, qsizetype>> r = {{0, n - 1}, {-5, n + 5}, {3, 2}};
    const qsizetype B = SeriesSummary::BaseSize;
    for (qsizetype e : {B - 1, B, B + 1, 2 * B, 3 * B - 1, 8 * B + 3})
        if (e < n) {
            r.push_back({0, e});
            r.push_back({e, n - 1});
            r.push_back({e, e});
        }
    std::mt19937 rng(seed);
    for (int k = 0; k < 60 && n > 0; ++k) {
        std::uniform_int_distribution<qsizetype> d(0, n - 1);
        qsizetype a = d(rng), b = d(rng);
        r.push_back({std::min(a, b), std::max(a, b)});
    }
    return r;
}

} // namespace

TEST(SeriesSummary, RangeStatisticsMatchBruteForce)
{
    for (const Series& s : seriesTable()) {
        const qsizetype n = qsizetype(s.y.size());
        const ValueSource src = ValueSource::contiguous(s.y.data());
        SeriesSummary sum;
        sum.build(src, n, HoleAbove);
        EXPECT_EQ(sum.addSum(decay, src), 0);
        for (auto [a, b] : ranges(n, unsigned(n))) {
            const qsizetype ca = std::max<qsizetype>(a, 0), cb = std::min<qsizetype>(b, n - 1);
            const RangeStats st = sum.stats(a, b, src);
            const std::string where = s.name + " [" + std::to_string(a) + ", " + std::to_string(b) + "]";
            if (ca > cb) {
                EXPECT_EQ(st.valid + st.gaps, 0) << where;
                continue;
            }
            expectSame(st, brute(s.y, ca, cb, decay), where);
        }
    }
}

// The live trend appends a few points at a time; the summary must end as if
// built at once, through a source that stores the values interleaved with
// their times.
TEST(SeriesSummary, AppendingInStepsEqualsBuildingAtOnce)
{
    for (const Series& s : seriesTable()) {
        const qsizetype n = qsizetype(s.y.size());
        std::vector<double> xy(size_t(2 * n));
        for (qsizetype i = 0; i < n; ++i) {
            xy[size_t(2 * i)] = double(i);
            xy[size_t(2 * i + 1)] = s.y[size_t(i)];
        }
        const ValueSource src{xy.data() + 1, 2, nullptr};
        SeriesSummary grown;
        grown.build(src, std::min<qsizetype>(n, 5), HoleAbove);
        grown.addSum(decay, src);
        std::mt19937 rng(3);
        for (qsizetype have = grown.size(); have < n;) {
            have = std::min(n, have + std::uniform_int_distribution<qsizetype>(1, 300)(rng));
            grown.append(src, have);
        }
        ASSERT_EQ(grown.size(), n) << s.name;
        SeriesSummary whole;
        whole.build(src, n, HoleAbove);
        ASSERT_EQ(grown.levelCount(), whole.levelCount()) << s.name;
        for (int L = 0; L < whole.levelCount(); ++L) {
            ASSERT_EQ(grown.blockCount(L), whole.blockCount(L)) << s.name << " level " << L;
            for (qsizetype p = 0; p < whole.blockCount(L); ++p) {
                const auto &g = grown.block(L, p), &w = whole.block(L, p);
                ASSERT_TRUE(g.valid == w.valid && g.minIndex == w.minIndex && g.maxIndex == w.maxIndex
                            && (w.valid == 0 || (g.mean == w.mean && g.m2 == w.m2)))
                    << s.name << " level " << L << " block " << p;
            }
        }
        for (auto [a, b] : ranges(n, 11))
            if (std::max<qsizetype>(a, 0) <= std::min<qsizetype>(b, n - 1))
                expectSame(grown.stats(a, b, src), brute(s.y, std::max<qsizetype>(a, 0), std::min<qsizetype>(b, n - 1), decay),
                           s.name + " appended");
    }
}

// What a redraw reads: every block of every level describes exactly its
// records, and the blocks stay within 1/8 of the series' 16 bytes a point.
TEST(SeriesSummary, BlocksDescribeTheirRecordsWithinTheMemoryBudget)
{
    std::vector<double> y(300'000);
    std::mt19937 rng(5);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = i % 50'000 < 20 ? Hole : std::normal_distribution<double>(0, 1)(rng);
    const ValueSource src = ValueSource::contiguous(y.data());
    for (qsizetype n : {qsizetype(0), qsizetype(10), qsizetype(128), qsizetype(1000), qsizetype(300'000)}) {
        SeriesSummary s;
        s.build(src, n, HoleAbove);
        s.addSum(decay, src);
        // Below one block only the registered sum is held.
        EXPECT_LE(s.memoryBytes(), std::max<qsizetype>(n * 16 / 8, 64)) << n;
        for (int L = 0; L < s.levelCount(); ++L) {
            EXPECT_EQ(s.blockCount(L), n / SeriesSummary::blockSize(L)) << n << " level " << L;
            for (qsizetype p = 0; p < s.blockCount(L); p += 1 + p / 3) {
                const qsizetype a = p * SeriesSummary::blockSize(L), b = a + SeriesSummary::blockSize(L) - 1;
                const Brute br = brute(y, a, b, decay);
                const SeriesSummary::Block& k = s.block(L, p);
                ASSERT_EQ(k.valid, br.valid);
                EXPECT_EQ(k.minIndex, br.minIndex);
                EXPECT_EQ(k.maxIndex, br.maxIndex);
                EXPECT_NEAR(s.blockSum(0, L, p), double(br.sum2), 1e-9 * double(br.sum2));
            }
        }
    }
    // Appended one point at a time, with the slack of growing vectors.
    SeriesSummary grown;
    grown.build(src, 0, HoleAbove);
    grown.addSum(decay, src);
    for (qsizetype n = 1; n <= qsizetype(y.size()); ++n)
        grown.append(src, n);
    EXPECT_LE(grown.memoryBytes(), qsizetype(y.size()) * 16 / 8);
}

// A series kept in another order (a clock set back) is read through a
// record -> position table.
TEST(SeriesSummary, ReadsThroughAnOrderTable)
{
    std::vector<double> stored(1000);
    std::vector<int> order(1000);
    std::vector<double> records(1000);
    for (int r = 0; r < 1000; ++r) {
        order[size_t(r)] = (r * 37) % 1000; // a permutation
        records[size_t(r)] = std::cos(r * 0.1) + (r == 600 ? 9 : 0);
        stored[size_t(order[size_t(r)])] = records[size_t(r)];
    }
    const ValueSource src{stored.data(), 1, order.data()};
    SeriesSummary s;
    s.build(src, 1000, HoleAbove);
    s.addSum(decay, src);
    for (auto [a, b] : ranges(1000, 2))
        if (std::max<qsizetype>(a, 0) <= std::min<qsizetype>(b, 999))
            expectSame(s.stats(a, b, src), brute(records, std::max<qsizetype>(a, 0), std::min<qsizetype>(b, 999), decay),
                       "ordered");
    EXPECT_EQ(s.stats(0, 999, src).maxIndex, 600);
}

// Copying a series into the chart's points: the copy (two points at a time
// with its ranges gathered in lanes) must give what a plain walk over the
// points gives, at every length around the lane and block sizes.
#include "diagram/chartkit/PointCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double HoleAbove = 99999999.0;

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

struct Series {
    const char* name;
    std::vector<double> x, y;
};

// Times mostly ascending (one series steps back once, one has equal times),
// values with gaps of every kind the copy turns into NaN: NaN, both
// infinities, error markers above the hole limit; signed zeros.
std::vector<Series> seriesOfLength(int n)
{
    std::mt19937 rng(unsigned(n) * 7919u + 1u);
    std::uniform_real_distribution<double> u(-50, 50);
    std::vector<Series> all;
    Series noise{"noise with gaps", {}, {}};
    Series back{"clock set back", {}, {}};
    Series ties{"equal times, zeros, all gaps in a block", {}, {}};
    for (int i = 0; i < n; ++i) {
        noise.x.push_back(40000.0 + i / 1440.0);
        const unsigned pick = rng() % 10;
        noise.y.push_back(pick == 0 ? NaN : pick == 1 ? Inf : pick == 2 ? -Inf : pick == 3 ? 1e9 : u(rng));
        back.x.push_back(40000.0 + (i < n / 2 ? i : i - n / 3) / 1440.0);
        back.y.push_back(u(rng));
        ties.x.push_back(40000.0 + (i / 3) / 1440.0);
        ties.y.push_back(i >= nearest::BlockSize && i < 2 * nearest::BlockSize ? NaN : (i % 2 ? 0.0 : -0.0));
    }
    all.push_back(noise);
    all.push_back(back);
    all.push_back(ties);
    return all;
}

} // namespace

TEST(PointCopy, GivesWhatAPlainWalkGives)
{
    constexpr int B = nearest::BlockSize;
    for (const int n : {1, 2, 3, 4, 5, B - 1, B, B + 1, B + 2, 3 * B + 3, 1000}) {
        for (const Series& s : seriesOfLength(n)) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << n << " points");
            QVector<QCPGraphData> out;
            nearest::Envelope envelope;
            const PointCopy c = copyPoints(s.x.data(), s.y.data(), n, HoleAbove, out, envelope);

            ASSERT_EQ(out.size(), n);
            double xMin = Inf, xMax = -Inf, yMin = Inf, yMax = -Inf;
            for (int i = 0; i < n; ++i) {
                const double v = s.y[size_t(i)];
                const bool valid = std::isfinite(v) && v <= HoleAbove;
                ASSERT_EQ(out[i].key, s.x[size_t(i)]) << i;
                ASSERT_TRUE(sameBits(out[i].value, valid ? v : NaN)) << i;
                xMin = std::min(xMin, s.x[size_t(i)]);
                xMax = std::max(xMax, s.x[size_t(i)]);
                if (valid) {
                    yMin = std::min(yMin, v);
                    yMax = std::max(yMax, v);
                }
            }
            EXPECT_EQ(c.xMin, xMin);
            EXPECT_EQ(c.xMax, xMax);
            EXPECT_EQ(c.ascending, std::is_sorted(s.x.begin(), s.x.end()));
            if (yMin <= yMax) {
                EXPECT_EQ(c.yMin, yMin);
                EXPECT_EQ(c.yMax, yMax);
            } else {
                EXPECT_GT(c.yMin, c.yMax); // no valid value
            }

            nearest::Envelope walked;
            walked.build(out.constData(), n);
            ASSERT_EQ(envelope.min.size(), walked.min.size());
            for (size_t b = 0; b < walked.min.size(); ++b) {
                EXPECT_TRUE(sameBits(envelope.min[b], walked.min[b])) << "block " << b;
                EXPECT_TRUE(sameBits(envelope.max[b], walked.max[b])) << "block " << b;
            }
        }
    }
}

// The nearest-point search on its own, over plain points: it must agree with
// a look at every point, whatever the blocks it skips.
#include "diagram/chartkit/NearestPointSearch.h"

#include <cmath>
#include <limits>
#include <vector>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

struct Pt {
    double key;
    double value;
};

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct Fixture {
    std::vector<std::vector<Pt>> points;
    std::vector<nearest::Envelope> envelopes;
    std::vector<nearest::Series<Pt>> series;

    void finish()
    {
        envelopes.resize(points.size());
        for (size_t s = 0; s < points.size(); ++s) {
            envelopes[s].build(points[s].data(), std::ptrdiff_t(points[s].size()));
            series.push_back({points[s].data(), int(points[s].size()), &envelopes[s]});
        }
    }
};

} // namespace

TEST(NearestPointSearch, AgreesWithALookAtEveryPointInsideTheView)
{
    Fixture f;
    unsigned state = 11;
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) & 0xffff) / 65535.0;
    };
    for (int s = 0; s < 3; ++s) {
        std::vector<Pt> p(3000);
        for (int i = 0; i < 3000; ++i)
            p[size_t(i)] = {double(i), (i / 200) % 4 == 3 && s == 1 ? NaN : 20 * s + 10 * std::sin(i / 90.0) + 5 * noise()};
        f.points.push_back(std::move(p));
    }
    f.finish();
    // Keys 500..2000 across 800 pixels, values -10..60 across 400 pixels (up).
    const nearest::Mapping m{-500 * 800.0 / 1500, 800.0 / 1500, 400 + 10 * 400.0 / 70, -400.0 / 70, 500, 2000};
    for (int k = 0; k < 50; ++k) {
        const double px = noise() * 800, py = noise() * 400;
        double best = std::numeric_limits<double>::infinity();
        for (const auto& p : f.points)
            for (const Pt& q : p) {
                if (std::isnan(q.value) || q.key < 500 || q.key > 2000)
                    continue;
                const double dx = m.x0 + m.xs * q.key - px, dy = m.y0 + m.ys * q.value - py;
                best = std::min(best, dx * dx + dy * dy);
            }
        const nearest::Hit hit = nearest::search(m, f.series.data(), 3, px, py);
        ASSERT_TRUE(hit.found());
        EXPECT_NEAR(hit.distance2, best, 1e-6) << px << "," << py;
        const Pt& q = f.points[size_t(hit.series - 1)][size_t(hit.index)];
        EXPECT_FALSE(std::isnan(q.value));
        EXPECT_GE(q.key, 500);
        EXPECT_LE(q.key, 2000);
    }
}

TEST(NearestPointSearch, EqualDistanceGoesToTheLowerSeriesAndGapsAloneFindNothing)
{
    Fixture f;
    f.points = {{{0, NaN}, {1, NaN}}, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}};
    f.finish();
    const nearest::Mapping m{0, 100, 0, 10, 0, 1};
    const nearest::Hit hit = nearest::search(m, f.series.data(), 3, 0, 10);
    EXPECT_EQ(hit.series, 2);
    EXPECT_EQ(hit.index, 0);
    EXPECT_DOUBLE_EQ(hit.distance2, 0);
    EXPECT_FALSE(nearest::search(m, f.series.data(), 1, 0, 10).found());
}

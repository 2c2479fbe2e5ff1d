// A series as the measuring cursors read it: the figures of any range come
// from its summaries and must equal a walk over the same records.
#include "diagram/MeasureSeries.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace plotvane;

namespace {

struct Case {
    const char* name;
    double offset;
    double noise;
    QString unit;
};

} // namespace

TEST(MeasureSeries, FiguresOfAnyRangeEqualAWalk)
{
    const Case cases[] = {
        {"temperature with gaps", 20.0, 15.0, "°C"},
        {"values near 1e9", 1e9, 0.5, "mV"},
        {"kelvin", 300.0, 40.0, "K"},
    };
    const qsizetype n = 20000;
    for (const Case& c : cases) {
        QVector<double> x(n), y(n);
        unsigned state = 7;
        for (qsizetype i = 0; i < n; ++i) {
            state = state * 1664525u + 1013904223u;
            x[i] = 45000.0 + double(i) / 1440.0;
            y[i] = i % 211 == 5 ? 1e308 : c.offset + c.noise * std::sin(double(i) * 0.01) + ((state >> 9) % 1000) / 1000.0;
        }
        MeasureSeries s;
        s.setData(x, y, c.unit);
        s.setBand(Band{c.offset - c.noise / 2, c.offset + c.noise / 2});
        StatsOptions o;
        o.temperature = temperatureUnit(c.unit);
        o.band = s.band();
        const std::pair<qsizetype, qsizetype> ranges[] = {{0, n - 1}, {3, 3}, {5, 5}, {100, 355}, {127, 129},
                                                          {1000, 17777}, {0, 126}, {n - 300, n - 1}};
        for (auto [a, b] : ranges) {
            const RangeFigures f = s.figures(a, b);
            const RangeFigures w = walkRange(x.constData(), y.constData(), a, b, o);
            const double scale = std::max(1.0, std::fabs(c.offset));
            EXPECT_EQ(f.count, w.count) << c.name << " " << a << ":" << b;
            EXPECT_EQ(f.gaps, w.gaps) << c.name;
            EXPECT_EQ(f.minIndex, w.minIndex) << c.name;
            EXPECT_EQ(f.maxIndex, w.maxIndex) << c.name;
            EXPECT_EQ(f.minTime, w.minTime) << c.name;
            EXPECT_NEAR(f.mean, w.mean, 1e-12 * scale) << c.name << " " << a << ":" << b;
            EXPECT_NEAR(f.standardDeviation, w.standardDeviation, 1e-9 * std::max(1.0, w.standardDeviation)) << c.name;
            ASSERT_EQ(f.timeAbove.has_value(), w.timeAbove.has_value());
            EXPECT_NEAR(*f.timeAbove, *w.timeAbove, 1e-9) << c.name;
            EXPECT_NEAR(*f.timeBelow, *w.timeBelow, 1e-9) << c.name;
            ASSERT_EQ(f.meanKinetic.has_value(), w.meanKinetic.has_value()) << c.name;
            if (f.meanKinetic)
                EXPECT_NEAR(*f.meanKinetic, *w.meanKinetic, 1e-9) << c.name << " " << a << ":" << b;
        }
        // A new activation energy changes the kinetic figure as a walk with it does.
        s.setActivationEnergy(150.0);
        o.activationEnergyKJ = 150.0;
        const RangeFigures f = s.figures(10, 15000), w = walkRange(x.constData(), y.constData(), 10, 15000, o);
        if (w.meanKinetic)
            EXPECT_NEAR(*f.meanKinetic, *w.meanKinetic, 1e-9) << c.name;
    }
}

TEST(MeasureSeries, WhereTimesFallAmongTheRecords)
{
    MeasureSeries s;
    s.setData({1.0, 2.0, 4.0, 8.0}, {10.0, 1e308, 30.0, 40.0}, "°C");
    EXPECT_EQ(s.nearestRecord(2.9), 1);
    EXPECT_EQ(s.nearestRecord(3.1), 2);
    EXPECT_EQ(s.recordsBetween(5.0, 1.5), (std::pair<qsizetype, qsizetype>{1, 2}));
    EXPECT_EQ(s.recordsBetween(4.5, 5.0).second, s.recordsBetween(4.5, 5.0).first - 1); // none
    EXPECT_EQ(*s.valueAt(0.0), 10.0);  // before the first record: the first value
    EXPECT_FALSE(s.valueAt(3.0));      // record 2 holds a gap until 4
    EXPECT_EQ(*s.valueAt(100.0), 40.0);
    EXPECT_EQ(s.stepFrom(2.0, +1, 0.0), 2);
    EXPECT_EQ(s.stepFrom(2.0, +1, 3.0), 3); // at least 3 days on
    EXPECT_EQ(s.stepFrom(1.0, -1, 0.0), -1);
}

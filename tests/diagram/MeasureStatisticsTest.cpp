// Range figures of the measuring cursors and of `korvexlog-tool stats`.
// Kinetic temperatures are checked against figures worked out apart from this
// code (50-digit decimal arithmetic, or an exactly rounded sum of the terms).
#include "diagram/BandTimeIndex.h"
#include "diagram/MeasureStatistics.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

using namespace plotvane;

namespace {

constexpr double Hole = 1e308;

RangeFigures over(const std::vector<double>& y, const StatsOptions& o)
{
    std::vector<double> t(y.size());
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = 45000.0 + static_cast<double>(i) / 1440.0; // one a minute
    return walkRange(t.data(), y.data(), 0, static_cast<int64_t>(y.size()) - 1, o);
}

StatsOptions temperature(TemperatureUnit u, double kj = DefaultActivationEnergy)
{
    StatsOptions o;
    o.temperature = u;
    o.activationEnergyKJ = kj;
    return o;
}

} // namespace

TEST(MeasureStatistics, MeanKineticTemperatureMatchesWorkedFigures)
{
    struct Case {
        const char* name;
        std::vector<double> values;
        TemperatureUnit unit;
        double kj;
        double expected;
    } cases[] = {
        {"constant 25 degC", std::vector<double>(1000, 25.0), TemperatureUnit::Celsius, 83.144, 25.0},
        {"constant 5 degC, other energy", std::vector<double>(10, 5.0), TemperatureUnit::Celsius, 42.0, 5.0},
        {"20 and 30 degC", {20.0, 30.0}, TemperatureUnit::Celsius, 83.144, 26.259877711714727},
        {"five values", {20.0, 22.5, 25.0, 30.0, 40.0}, TemperatureUnit::Celsius, 83.144, 30.361073216089871},
        {"five values, 60 kJ/mol", {20.0, 22.5, 25.0, 30.0, 40.0}, TemperatureUnit::Celsius, 60.0,
         29.481367479625184},
        {"68 and 86 degF", {68.0, 86.0}, TemperatureUnit::Fahrenheit, 83.144, 79.267779881086509},
        {"kelvin", {250.0, 300.0, 350.0}, TemperatureUnit::Kelvin, 83.144, 337.13708239851366},
        // e^(-E/RT) is about e^-1245 at -80 degC: zero in a plain double sum.
        {"deep cold, 2000 kJ/mol", {-80.0, -70.0, -75.0}, TemperatureUnit::Celsius, 2000.0, -70.188312666663039},
    };
    for (const Case& c : cases) {
        const RangeFigures f = over(c.values, temperature(c.unit, c.kj));
        ASSERT_TRUE(f.meanKinetic.has_value()) << c.name;
        EXPECT_NEAR(*f.meanKinetic, c.expected, 1e-9) << c.name;
    }
}

TEST(MeasureStatistics, MeanKineticTemperatureOfTenMillionValuesFromMinus80To150)
{
    // Reference: math.fsum of the ten million terms, then the same formula.
    const int64_t n = 10'000'000;
    std::vector<double> y(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        y[static_cast<size_t>(i)] = -80.0 + 230.0 * static_cast<double>(i) / static_cast<double>(n - 1);
    const StatsOptions o = temperature(TemperatureUnit::Celsius);
    RangeAccumulator all;
    for (int64_t i = 0; i < n; ++i)
        all.addValue(y[static_cast<size_t>(i)], i, o);
    EXPECT_NEAR(fromKelvin(meanKineticKelvin(all.kinetic, n, o.activationEnergyKJ), TemperatureUnit::Celsius),
                107.60438640296735, 1e-9);

    // The same from blocks merged in order, as a block summary answers.
    RangeAccumulator merged, block;
    for (int64_t i = 0; i < n; ++i) {
        block.addValue(y[static_cast<size_t>(i)], i, o);
        if (i % 4096 == 4095 || i == n - 1) {
            merged.merge(block);
            block = RangeAccumulator();
        }
    }
    EXPECT_NEAR(meanKineticKelvin(merged.kinetic, n, o.activationEnergyKJ),
                meanKineticKelvin(all.kinetic, n, o.activationEnergyKJ), 1e-9);
}

TEST(MeasureStatistics, NoKineticTemperatureForOtherUnitsOrImpossibleValues)
{
    EXPECT_FALSE(over({1.0, 2.0}, StatsOptions()).meanKinetic);
    EXPECT_FALSE(over({1.0, -300.0}, temperature(TemperatureUnit::Celsius)).meanKinetic);
    EXPECT_EQ(temperatureUnit("°C"), TemperatureUnit::Celsius);
    EXPECT_EQ(temperatureUnit("°F"), TemperatureUnit::Fahrenheit);
    EXPECT_EQ(temperatureUnit("K"), TemperatureUnit::Kelvin);
    EXPECT_EQ(temperatureUnit("%rH"), TemperatureUnit::None);
    EXPECT_EQ(temperatureUnit("mK"), TemperatureUnit::None);
}

TEST(MeasureStatistics, MeanAndSpreadStayExactOnALargeOffset)
{
    // 1e9 + noise: a sum of squares would lose the noise entirely.
    const int n = 1'000'000;
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = 1e9 + 0.001 * static_cast<double>((int64_t(i) * 7919) % 1000 - 500);
    // Reference: two passes over the exact offsets from 1e9, in long double.
    long double s = 0;
    for (double v : y)
        s += static_cast<long double>(v - 1e9);
    const long double m = s / n;
    long double q = 0;
    for (double v : y)
        q += (static_cast<long double>(v - 1e9) - m) * (static_cast<long double>(v - 1e9) - m);
    const double sd = static_cast<double>(std::sqrt(q / (n - 1)));

    const RangeFigures f = over(y, StatsOptions());
    EXPECT_EQ(f.count, n);
    EXPECT_NEAR(f.mean - 1e9, static_cast<double>(m), 1e-6);
    EXPECT_NEAR(f.standardDeviation, sd, sd * 1e-9);

    // Merged halves of unequal size agree with the single pass.
    Moments a, b;
    for (int i = 0; i < n; ++i)
        (i < 1234 ? a : b).add(y[i]);
    a.merge(b);
    EXPECT_NEAR(a.standardDeviation(), sd, sd * 1e-9);
}

TEST(MeasureStatistics, GapsAreCountedAndLeftOutOfEveryFigure)
{
    StatsOptions o = temperature(TemperatureUnit::Celsius);
    o.band.high = 20.0;
    const RangeFigures f = over({Hole, 10.0, std::nan(""), 30.0, Hole, 20.0}, o);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.gaps, 3);
    EXPECT_DOUBLE_EQ(f.mean, 20.0);
    EXPECT_DOUBLE_EQ(f.standardDeviation, 10.0);
    EXPECT_DOUBLE_EQ(f.min, 10.0);
    EXPECT_EQ(f.minIndex, 1);
    EXPECT_DOUBLE_EQ(f.max, 30.0);
    EXPECT_EQ(f.maxIndex, 3);
    EXPECT_DOUBLE_EQ(f.maxTime, 45000.0 + 3.0 / 1440.0);
    ASSERT_TRUE(f.meanKinetic);
    EXPECT_GT(*f.meanKinetic, 20.0); // pulled towards the warm value
    EXPECT_LT(*f.meanKinetic, 30.0);

    const RangeFigures none = over({Hole, Hole}, o);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.gaps, 2);
    EXPECT_FALSE(none.meanKinetic);
    EXPECT_FALSE(none.hasValues());
}

TEST(MeasureStatistics, MinimumAndMaximumKeepTheirFirstRecord)
{
    const RangeFigures f = over({3.0, 1.0, 5.0, 1.0, 5.0}, StatsOptions());
    EXPECT_EQ(f.minIndex, 1);
    EXPECT_EQ(f.maxIndex, 2);
    Extremes a, b;
    a.add(1.0, 0);
    b.add(1.0, 7);
    a.merge(b);
    EXPECT_EQ(a.minIndex, 0);
}

TEST(MeasureStatistics, BandTimesHoldEachValueUntilTheNextRecord)
{
    // Records at irregular times (days); a gap breaks the time it would hold.
    const std::vector<double> t{0.0, 1.0, 3.0, 4.0, 4.5, 7.0, 10.0};
    const std::vector<double> y{5.0, 9.0, 10.0, Hole, 2.0, 9.0, 1.0};
    struct Case {
        int64_t first, last;
        std::optional<double> low, high;
        std::optional<double> above, below;
    } cases[] = {
        {0, 6, 3.0, 8.0, 1.0 + 2.0 + 3.0, 2.5},       // 9 for 2 d, 10 for 1 d, 9 for 3 d; 2 for 2.5 d
        {0, 6, std::nullopt, 8.0, 6.0, std::nullopt}, // only the upper end
        {0, 6, 3.0, std::nullopt, std::nullopt, 2.5},
        {2, 4, 3.0, 8.0, 1.0, 0.0},                   // the last record's value holds nothing in range
        {3, 3, 3.0, 8.0, 0.0, 0.0},
        {1, 2, 9.5, 9.5, 0.0, 2.0},                   // 9 for 2 d is below 9.5; 10 holds nothing
    };
    for (const Case& c : cases) {
        StatsOptions o;
        o.band.low = c.low;
        o.band.high = c.high;
        const RangeFigures f = walkRange(t.data(), y.data(), c.first, c.last, o);
        EXPECT_EQ(f.timeAbove, c.above) << c.first << ":" << c.last;
        EXPECT_EQ(f.timeBelow, c.below) << c.first << ":" << c.last;
    }
}

TEST(MeasureStatistics, TemperatureScalesConvertBothWays)
{
    for (TemperatureUnit u : {TemperatureUnit::Celsius, TemperatureUnit::Fahrenheit, TemperatureUnit::Kelvin})
        EXPECT_NEAR(fromKelvin(toKelvin(37.5, u), u), 37.5, 1e-12);
    EXPECT_NEAR(toKelvin(-40.0, TemperatureUnit::Fahrenheit), toKelvin(-40.0, TemperatureUnit::Celsius), 1e-12);
}

TEST(MeasureStatistics, BandTimeIndexAgreesWithTheWalkOnEveryKindOfRange)
{
    // Irregular steps, values around the band, a gap every 37 records.
    const int64_t n = 5000;
    std::vector<double> t(n), y(n);
    double now = 45000.0;
    for (int64_t i = 0; i < n; ++i) {
        t[size_t(i)] = now;
        now += (1 + (i * 13) % 5) / 1440.0;
        y[size_t(i)] = i % 37 == 5 ? Hole : 10.0 * std::sin(static_cast<double>(i) * 0.01) + ((i * 7) % 3);
    }
    const Band band{-4.0, 6.0};
    BandTimeIndex index;
    const BandTimeIndex::At time = [&](qsizetype i) { return t[size_t(i)]; };
    const BandTimeIndex::At value = [&](qsizetype i) { return y[size_t(i)]; };
    index.build(time, value, n, band);
    const std::pair<int64_t, int64_t> ranges[] = {{0, n - 1}, {0, 0},     {3, 4},      {100, 127}, {127, 129},
                                                  {128, 256}, {1, 4998}, {255, 4097}, {4990, n - 1}};
    for (auto [a, b] : ranges) {
        const BandTimes walked = walkBandTimes(t.data(), y.data(), a, b, band);
        const BandTimes indexed = index.query(time, value, a, b);
        EXPECT_NEAR(indexed.above, walked.above, 1e-9) << a << ":" << b;
        EXPECT_NEAR(indexed.below, walked.below, 1e-9) << a << ":" << b;
    }
    EXPECT_GT(walkBandTimes(t.data(), y.data(), 0, n - 1, band).above, 0.0);
}

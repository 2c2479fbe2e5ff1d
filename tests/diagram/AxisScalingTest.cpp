// Margins, grid precision, the automatic right grid, scroll-bar arithmetic
// and the zoom history.
#include "diagram/AxisScaling.h"
#include "diagram/ZoomHistory.h"

#include <gtest/gtest.h>

using namespace plotvane;

TEST(AxisScaling, MarginsAndPrecision)
{
    EXPECT_EQ(defaultMargin(20, 20), 1.0);
    EXPECT_DOUBLE_EQ(defaultMargin(0, 100), 5.0);
    EXPECT_DOUBLE_EQ(defaultMargin(100, 0), 5.0);

    struct Case {
        double interval, span;
        int precision;
    } cases[] = {{0.25, 10, 2}, {0.1234567, 10, 7}, {1, 10, 0}, {0.5, 10, 1}, {0.25, 0, 0}, {0.25, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(labelPrecision(c.interval, c.span), c.precision) << c.interval;
}

TEST(AxisScaling, AutomaticRightGridFollowsTheLeftIntervals)
{
    struct Case {
        double span, leftSpan, leftSpacing;
        double spacing;
        int precision;
    } cases[] = {
        {37, 10, 2, 5, 0},      // raw 7.4
        {0.9, 8, 2, 0.2, 1},    // raw 0.225
        {300, 10, 1, 20, -1},   // raw 30
        {1e-3, 4, 1, 2e-4, 4},  // raw 0.00025
    };
    for (const auto& c : cases) {
        const GridChoice g = autoRightGrid(c.span, c.leftSpan, c.leftSpacing);
        EXPECT_NEAR(g.spacing, c.spacing, c.spacing * 1e-9) << c.span;
        EXPECT_EQ(g.precision, c.precision) << c.span;
    }
    // Nothing to divide: no step at all, which the control hands to the
    // chart's automatic grid.
    EXPECT_EQ(autoRightGrid(0, 10, 1).spacing, 0);
    EXPECT_EQ(autoRightGrid(10, 0, 1).spacing, 0);
    EXPECT_GT(autoRightGrid(10, 10, 0).spacing, 0); // left spacing 0: one interval
}

TEST(AxisScaling, AutomaticGridIsOneTwoFive)
{
    for (double span : {0.37, 1.0, 7.3, 42.0, 1234.5, 1e6}) {
        const GridChoice g = autoGrid(span, 5);
        const double ticks = span / g.spacing;
        EXPECT_GE(ticks, 2) << span;
        EXPECT_LE(ticks, 12) << span;
        EXPECT_EQ(labelPrecision(g.spacing, span) <= g.precision, true) << span;
    }
}

TEST(AxisScaling, TimeScrollBar)
{
    // Data 0..30, view 10..20: a third of the bar.
    const ScrollState s = timeScroll(0, 30, 10, 20);
    EXPECT_DOUBLE_EQ(s.step, 30.0 / 30000);
    EXPECT_EQ(s.value, 10000);
    EXPECT_EQ(s.page, 10000);
    EXPECT_EQ(s.maximum, 20000);
    EXPECT_EQ(s.smallChange, 2000);

    // One time stamp only.
    const ScrollState one = timeScroll(5, 5, 5, 5);
    EXPECT_EQ(one.step, 1);
    EXPECT_EQ(one.page, 1);
    EXPECT_EQ(one.smallChange, 1);
    EXPECT_EQ(one.maximum, 30000);

    // A view reaching outside the data is clamped first.
    const ScrollState wide = timeScroll(0, 30, -10, 40);
    EXPECT_EQ(wide.value, 0);
    EXPECT_EQ(wide.page, 30000);
}

TEST(AxisScaling, LeftScrollBarReachesOverDataAndMargins)
{
    // Data 5..100, lower margin 5, upper margin 4.75, view 0..50.
    const ScrollState s = yScroll(5, 100, 5, 4.75, 0, 50);
    EXPECT_TRUE(s.enabled);
    EXPECT_DOUBLE_EQ(s.step, 104.75 / 30000);
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.page, int(roundEven(50 / s.step)));
    EXPECT_EQ(s.maximum, int(roundEven(30000 - 50 / s.step)));

    const ScrollState none = yScroll(1e308, 1e308, 1, 1, 1e308, 1e308);
    EXPECT_FALSE(none.enabled);
}

TEST(ZoomHistoryTest, FullHistoryDropsTheOldestLevelAboveZero)
{
    ZoomHistory h;
    h.level(0).t = {0, 100};
    for (int i = 1; i <= ZoomHistory::MaxLevel; ++i) {
        EXPECT_EQ(h.advance(), i);
        h.level(i).t = {double(i), 100.0 - i};
    }
    EXPECT_TRUE(h.isFull());
    EXPECT_EQ(h.advance(), ZoomHistory::MaxLevel);
    h.currentLevel().t = {21, 79};
    EXPECT_EQ(h.level(0).t.min, 0);      // the full view stays
    EXPECT_EQ(h.level(1).t.min, 2);      // level 1 dropped, the rest moved down
    EXPECT_EQ(h.level(19).t.min, 20);
    EXPECT_EQ(h.level(20).t.min, 21);
    EXPECT_EQ(h.level(99).t.min, 21);    // out-of-range levels are clamped
    h.setCurrent(-3);
    EXPECT_EQ(h.current(), 0);
}

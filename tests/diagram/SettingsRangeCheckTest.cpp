// The checks of the ranges entered in the settings dialog, on their own.
#include "diagram/SettingsRangeCheck.h"

#include "diagram/AxisScaling.h"
#include "diagram/DiagramTexts.h"
#include "diagram/frm_DiagrammSettings.h"

#include <gtest/gtest.h>

using namespace plotvane;

TEST(SettingsRangeCheck, MarginsRefusalsAndTheClampedTime)
{
    texts::setLanguageOffset(2000);
    AxisFacts axes[2];
    axes[0] = {10, 20, {9, 21}, "°C", 0.5, 0.5};
    axes[1] = {NoData, NoData, {0, 1}, "%rH", 1, 1};
    const struct {
        double ymin, ymax;
        int refusal;
        double lower, upper; // left margins after the check
        double shownMin, shownMax; // left entries after the check
    } cases[] = {
        {12, 18, 0, 0, 0, 12, 18},   // inside the data: no margins
        {5, 25, 0, 5, 5, 5, 25},     // beyond the data: margins to reach it
        {15, 15, 1503, 0.5, 0.5, 15, 15}, // empty
        {25, 5, 1504, 0, 0, 9, 21},  // reversed: back to the current level
    };
    for (const auto& c : cases) {
        SettingsHandOver h;
        h.Tmin = 100;
        h.Tmax = 300;
        h.Ymin[0] = c.ymin;
        h.Ymax[0] = c.ymax;
        const RangeCheck r = checkEnteredRanges(h, false, 150, 250, axes);
        EXPECT_EQ(r.refusal, c.refusal) << c.ymin << ".." << c.ymax;
        EXPECT_EQ(r.refusal == 0, r.message.isEmpty());
        EXPECT_DOUBLE_EQ(r.lower[0], c.lower);
        EXPECT_DOUBLE_EQ(r.upper[0], c.upper);
        EXPECT_DOUBLE_EQ(h.Ymin[0], c.shownMin);
        EXPECT_DOUBLE_EQ(h.Ymax[0], c.shownMax);
        EXPECT_DOUBLE_EQ(h.Tmin, 150);
        EXPECT_DOUBLE_EQ(h.Tmax, 250);
        EXPECT_DOUBLE_EQ(r.lower[1], 1); // the right axis is not checked with one group
    }
}

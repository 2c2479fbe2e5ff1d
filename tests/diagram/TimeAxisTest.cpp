// Title, label format, label step and positions of the time axis.
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <gtest/gtest.h>

using namespace plotvane;

namespace {

// Day number for a date and time of day, so each case can be written as a calendar date; the hour,
// minute and second give the fraction of the day.
double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return daynumber::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s)));
}

// Fixes the date and time patterns, the locale and the zone before each test, so the expected
// titles and label texts follow from these settings alone.
class TimeAxis : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegionalFormats f;
        f.shortDateFormat = "dd.MM.yyyy";
        f.longTimeFormat = "HH:mm:ss";
        f.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        // With these patterns the titles read like "14.03.2024", and with the English locale month
        // names read like "May 2024".
        regional::set(f);
        // UTC0 has no daylight part, so shown times equal stored times unless a test gives the
        // zone another rule or switches it.
        tz.setRule(*parsePosixTz("UTC0"));
    }

    // Every character 7 pixels wide; 800 pixels of plot give a capacity of
    // 10 long-time labels, 4 general-date labels and 9 short-date labels.
    TimeAxisLabels labels(double a, double b, TimeGridSettings grid = {})
    {
        return computeTimeAxis(a, b, grid, tz, 800, [](const QString& s) { return int(s.size()) * 7; });
    }

    // Passed to every computeTimeAxis call; a test may change its rule or deactivate it between
    // calls.
    TimeZoneFunctions tz;
};

} // namespace

// DateDiff counts unit boundaries crossed, not elapsed time: 0.2 seconds across a whole second
// counts 1, and 31 January to 1 February counts one month. The 'n' case crosses a minute boundary,
// and a later b than a gives a negative count.
TEST(DateDiffTest, CountsUnitBoundaries)
{
    struct Case {
        char unit;
        double a, b;
        qint64 expected;
    } cases[] = {
        {'s', at(2024, 3, 1, 10, 0, 0) + 0.9 / 86400, at(2024, 3, 1, 10, 0, 1) + 0.1 / 86400, 1},
        {'n', at(2024, 3, 1, 10, 0, 59), at(2024, 3, 1, 10, 1, 0), 1},
        {'h', at(2024, 3, 1, 10, 59), at(2024, 3, 1, 11, 0), 1},
        {'d', at(2024, 3, 1, 23, 59), at(2024, 3, 2, 0, 1), 1},
        {'m', at(2024, 1, 31), at(2024, 2, 1), 1},
        {'m', at(2023, 12, 20), at(2024, 6, 20), 6},
        {'y', at(2023, 12, 31, 23), at(2024, 1, 1), 1},
        {'s', at(2024, 3, 1, 10), at(2024, 3, 1, 9), -3600},
    };
    // The unit letter is streamed so a failure names its case.
    for (const auto& c : cases)
        EXPECT_EQ(DateDiff(c.unit, c.a, c.b), c.expected) << c.unit;
}

// Within one day the title is the date alone; the view from 10:00:00 to 10:00:45 starts and ends
// on 5-second marks, so both ends get labels.
TEST_F(TimeAxis, FortyFiveSecondsInFiveSecondSteps)
{
    const double a = at(2024, 3, 14, 10, 0, 0);
    const auto l = labels(a, a + 45 / 86400.0);
    ASSERT_TRUE(l.valid);
    EXPECT_EQ(l.title, "14.03.2024");
    EXPECT_EQ(l.format, TimeFormat::LongTime);
    EXPECT_EQ(l.capacity, 10);
    EXPECT_DOUBLE_EQ(l.step, 5 / 86400.0);
    EXPECT_EQ(l.positions.size(), 12); // E + 2
    EXPECT_TRUE(l.texts.contains("10:00:00"));
    EXPECT_TRUE(l.texts.contains("10:00:45"));
}

// Four hours over midnight: the title names both days, and the labels carry the date because the
// day changes.
TEST_F(TimeAxis, NightAcrossTwoDays)
{
    const auto l = labels(at(2024, 3, 14, 22), at(2024, 3, 15, 2));
    EXPECT_EQ(l.title, "14.03.2024 - 15.03.2024");
    EXPECT_EQ(l.format, TimeFormat::GeneralDate);
    EXPECT_EQ(l.capacity, 4);
    EXPECT_DOUBLE_EQ(l.step, 1 / 24.0);
    EXPECT_TRUE(l.texts.contains("14.03.2024 23:00"));
    EXPECT_TRUE(l.texts.contains("15.03.2024 01:00"));
}

// The same four night hours as the test above, but across a month end: the test expects long-time
// labels every 30 minutes instead of dated hourly labels.
TEST_F(TimeAxis, NightAcrossAMonthChangeKeepsLongTime)
{
    const auto l = labels(at(2024, 3, 31, 22), at(2024, 4, 1, 2));
    EXPECT_EQ(l.title, "31.03.2024 - 01.04.2024");
    EXPECT_EQ(l.format, TimeFormat::LongTime);
    EXPECT_DOUBLE_EQ(l.step, 30 / 1440.0);
    EXPECT_TRUE(l.texts.contains("23:30:00"));
}

// Ten days inside May: the title is the month, and two-day steps may land on even or odd days, so
// either text is accepted.
TEST_F(TimeAxis, TenDaysOfOneMonth)
{
    const auto l = labels(at(2024, 5, 3), at(2024, 5, 13));
    EXPECT_EQ(l.title, "May 2024");
    EXPECT_EQ(l.format, TimeFormat::ShortDate);
    EXPECT_DOUBLE_EQ(l.step, 2.0);
    EXPECT_TRUE(l.texts.contains("04.05.2024") || l.texts.contains("05.05.2024"));
}

// The view starts on 20 December, yet the first label is 1 January, the next whole month; the
// number of positions equals the capacity.
TEST_F(TimeAxis, MonthlyLabelsStartWithTheNextMonth)
{
    const auto l = labels(at(2023, 12, 20), at(2024, 6, 20));
    EXPECT_EQ(l.title, "December 2023 - June 2024");
    EXPECT_EQ(l.step, steps::Monthly);
    ASSERT_EQ(l.positions.size(), l.capacity);
    EXPECT_EQ(l.positions[0], at(2024, 1, 1));
    EXPECT_EQ(l.positions[1], at(2024, 2, 1));
    EXPECT_EQ(l.texts[0], "01.01.2024");
    EXPECT_EQ(l.texts[2], "01.03.2024");
}

// The first label is 1 January of the year before the view starts, so the reported step is the
// length of 2004.
TEST_F(TimeAxis, YearlyLabelsStartTheYearBefore)
{
    const auto l = labels(at(2005, 3, 15), at(2040, 1, 1));
    EXPECT_EQ(l.step, 366.0); // 2004 is a leap year
    ASSERT_GE(l.positions.size(), 2);
    EXPECT_EQ(l.positions[0], at(2004, 1, 1));
    EXPECT_EQ(l.positions[1], at(2005, 1, 1));
}

// Nine hours at a four-hour step: the test expects a capacity of 3 and five positions while the
// zone is deactivated.
TEST_F(TimeAxis, ManualFourHourStepOverNineHours)
{
    const TimeGridSettings fourHours{false, 4, 1};
    const double a = at(2024, 7, 1, 8), b = at(2024, 7, 1, 17);

    tz.setDeactivated(true);
    auto l = labels(a, b, fourHours);
    EXPECT_EQ(l.capacity, 3);
    EXPECT_EQ(l.positions.size(), 5); // E + 2

    // With the summer shift shown, the labels move to round displayed hours.
    tz.setRule(*parsePosixTz("CET-1CEST,M3.5.0,M10.5.0/3"));
    // In July the Berlin rule shifts the display by one hour. The positions then fall on whole
    // displayed hours that are multiples of four, which gives seven positions instead of five.
    tz.setDeactivated(false);
    l = labels(a, b, fourHours);
    EXPECT_EQ(l.positions.size(), 7); // E + 4
    for (int i = 0; i < l.positions.size(); ++i) {
        const QTime shown = daynumber::toDateTimeUtc(tz.ToDisplayTime(l.positions[i])).time();
        EXPECT_EQ(shown.minute(), 0);
        EXPECT_EQ(shown.hour() % 4, 0) << l.texts[i].toStdString();
        EXPECT_TRUE(l.texts[i].endsWith(":00:00"));
    }
}

// A one-minute step over ten years is enlarged to a whole number of minutes, so the label count
// stays within MaxManualLabels + 2 while the last label still reaches the end of the view.
TEST_F(TimeAxis, ManualStepLabelCountIsBounded)
{
    const TimeGridSettings oneMinute{false, 1, 0};
    const auto l = labels(at(2010, 1, 1), at(2020, 1, 1), oneMinute);
    EXPECT_LE(l.positions.size(), MaxManualLabels + 2);
    EXPECT_GE(l.positions.size(), 100);
    const double multiple = l.step / (1 / 1440.0);
    EXPECT_NEAR(multiple, std::round(multiple), 1e-6);
    EXPECT_GE(l.positions.back(), at(2019, 12, 1)); // still spans the view
}

// With 1e308 at either end the result is marked invalid.
TEST_F(TimeAxis, NoViewLeavesTheAxisAlone)
{
    EXPECT_FALSE(labels(1e308, 1e308).valid);
    EXPECT_FALSE(labels(at(2024, 1, 1), 1e308).valid);
}

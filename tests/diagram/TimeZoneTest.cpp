// Time-zone rule parsing and the display-time conversions with injected rules.
#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

// Same as the helper in the axis tests, but to the minute.
double at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return daynumber::fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi)));
}

// One hour as a fraction of a day, the unit of day numbers.
constexpr double Hour = 1.0 / 24.0;

// Central European rule: daylight time from the last Sunday of March at 02:00 to the last Sunday
// of October at 03:00, one hour ahead.
TimeZoneRule berlin()
{
    return *parsePosixTz("CET-1CEST,M3.5.0,M10.5.0/3");
}

} // namespace

// Biases are in minutes, and daylight ahead of standard is negative. Transition times keep hours
// past 24, and inputs the parser cannot express give no value.
TEST(TimeZoneRule, ParsesPosixRules)
{
    const TimeZoneRule b = berlin();
    EXPECT_EQ(b.standardBias, 0); // the offset from UTC plays no part
    EXPECT_EQ(b.daylightBias, -60);
    EXPECT_EQ(b.daylightStart.month, 3);
    EXPECT_EQ(b.daylightStart.occurrence, 5);
    EXPECT_EQ(b.daylightStart.minutesOfDay, 120);
    EXPECT_EQ(b.standardStart.month, 10);
    EXPECT_EQ(b.standardStart.minutesOfDay, 180);

    // The J forms count days of the year, not a weekday within a month.
    const auto half = parsePosixTz("<+0330>-3:30<+0430>,J79/24,J263/24");
    EXPECT_FALSE(half.has_value()); // Julian rules cannot be expressed

    // Lord Howe's daylight time is only half an hour ahead of its standard time (+10:30 to +11),
    // so the bias is -30.
    const auto lordHowe = parsePosixTz("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0");
    ASSERT_TRUE(lordHowe.has_value());
    EXPECT_EQ(lordHowe->daylightBias, -30);

    const auto utc = parsePosixTz("UTC0");
    ASSERT_TRUE(utc.has_value());
    EXPECT_FALSE(utc->hasDaylight());

    const auto israel = parsePosixTz("IST-2IDT,M3.4.4/26,M10.5.0");
    ASSERT_TRUE(israel.has_value());
    EXPECT_EQ(israel->daylightStart.weekday, 4);
    // 26 hours is kept as 1560 minutes, past the end of the day, not wrapped to the next day.
    EXPECT_EQ(israel->daylightStart.minutesOfDay, 26 * 60);

    // Rejected inputs: empty, zone names, a name without an offset, month 13, and a daylight name
    // with only one transition.
    for (const char* bad : {"", "Europe/Berlin", ":Europe/Berlin", "CET", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.5.0"})
        EXPECT_FALSE(parsePosixTz(bad).has_value()) << bad;
}

// The rule is taken from the POSIX string after the zeroed header. The same bytes marked "TZif"
// without the version digit give no rule, and neither does a file that does not exist.
TEST(TimeZoneRule, ReadsTheFooterOfAZoneFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zone");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray data("TZif2");
    data.append(QByteArray(60, '\0'));
    data.append("\nEST5EDT,M3.2.0,M11.1.0\n");
    f.write(data);
    f.close();
    const auto r = ruleFromZoneFile(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->daylightStart.month, 3);
    EXPECT_EQ(r->daylightStart.occurrence, 2);
    EXPECT_EQ(r->standardStart.month, 11);

    QFile v1(dir.filePath("v1"));
    ASSERT_TRUE(v1.open(QIODevice::WriteOnly));
    v1.write(QByteArray("TZif") + QByteArray(60, '\0') + "\nEST5EDT,M3.2.0,M11.1.0\n");
    v1.close();
    EXPECT_FALSE(ruleFromZoneFile(dir.filePath("v1")).has_value());
    EXPECT_FALSE(ruleFromZoneFile(dir.filePath("missing")).has_value());
}

// Skipped where the system has no zone data. The rule derived for 2024 must match the parsed
// Berlin string field for field.
TEST(TimeZoneRule, DerivesTheRuleFromQTimeZone)
{
    const QTimeZone zone("Europe/Berlin");
    if (!zone.isValid() || !zone.hasTransitions())
        GTEST_SKIP() << "no zone database";
    const TimeZoneRule r = ruleFromQTimeZone(zone, 2024);
    EXPECT_EQ(r.daylightBias, -60);
    EXPECT_EQ(r.daylightStart.month, 3);
    EXPECT_EQ(r.daylightStart.occurrence, 5);
    EXPECT_EQ(r.daylightStart.minutesOfDay, 120);
    EXPECT_EQ(r.standardStart.month, 10);
    EXPECT_EQ(r.standardStart.minutesOfDay, 180);
}

// Transition dates come back at midnight of the chosen day. Occurrence 5 means the last one:
// February 2026 has only four Saturdays (7, 14, 21, 28), so it gives the 28th.
TEST(TimeZoneRule, TransitionDates)
{
    EXPECT_EQ(transitionDate(2024, {3, 5, 0, 0}), at(2024, 3, 31));  // last Sunday
    EXPECT_EQ(transitionDate(2024, {10, 1, 0, 0}), at(2024, 10, 6)); // first Sunday
    EXPECT_EQ(transitionDate(2024, {3, 2, 0, 0}), at(2024, 3, 10));
    EXPECT_EQ(transitionDate(2024, {3, 4, 4, 0}), at(2024, 3, 28)); // fourth Thursday
    EXPECT_EQ(transitionDate(2026, {2, 5, 6, 0}), at(2026, 2, 28)); // last Saturday
}

class DisplayTime : public ::testing::Test {
protected:
    TimeZoneFunctions tz;
};

// Stored times are standard time, since standardBias is 0. On 31 March, 01:59 stays 01:59 and
// 02:01 shows 03:01. On 27 October, 01:59 shows 02:59 and 02:01 stays 02:01. Displayed 02:59 thus
// stands for two stored times, so that case is not converted back.
TEST_F(DisplayTime, AddsOnlyTheDaylightShiftInsideTheWindow)
{
    tz.setRule(berlin());
    struct Case {
        double t;
        double shown;
        bool reversible; // false inside the autumn hour that is shown twice
    } cases[] = {
        {at(2024, 1, 15, 12), at(2024, 1, 15, 12), true},
        {at(2024, 7, 1, 12), at(2024, 7, 1, 13), true},
        {at(2024, 3, 31, 1, 59), at(2024, 3, 31, 1, 59), true},
        {at(2024, 3, 31, 2, 1), at(2024, 3, 31, 3, 1), true},
        {at(2024, 10, 27, 1, 59), at(2024, 10, 27, 2, 59), false},
        {at(2024, 10, 27, 2, 1), at(2024, 10, 27, 2, 1), true},
        {at(2025, 7, 1, 0), at(2025, 7, 1, 1), true}, // another year: new window
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(tz.ToDisplayTime(c.t), c.shown, 1e-9) << c.t;
        if (c.reversible)
            EXPECT_NEAR(tz.FromDisplayTime(c.shown), c.t, 1e-9) << c.t;
    }
    // The daylight window is kept per year; the last case lies in 2025, so the window has moved to
    // that year.
    EXPECT_EQ(tz.window().year, 2024 + 1);
}

// Deactivated, only standardBias applies, and it is subtracted: a bias of 30 shows 12:00 as 11:30,
// while the Berlin rule's bias of 0 shows it unchanged.
TEST_F(DisplayTime, DeactivatedUsesTheStandardBiasOnly)
{
    TimeZoneRule r = berlin();
    tz.setRule(r);
    tz.setDeactivated(true);
    EXPECT_DOUBLE_EQ(tz.ToDisplayTime(at(2024, 7, 1, 12)), at(2024, 7, 1, 12));
    EXPECT_DOUBLE_EQ(tz.FromDisplayTime(at(2024, 7, 1, 12)), at(2024, 7, 1, 12));
    r.standardBias = 30;
    tz.setRule(r);
    EXPECT_NEAR(tz.ToDisplayTime(at(2024, 7, 1, 12)), at(2024, 7, 1, 11, 30), 1e-9);
}

TEST_F(DisplayTime, SouthernZoneShiftsAcrossTheYearEnd)
{
    // Sydney: daylight time from the first Sunday of October to the first
    // Sunday of April, so the window runs over the turn of the year.
    tz.setRule(*parsePosixTz("AEST-10AEDT,M10.1.0,M4.1.0/3"));
    EXPECT_NEAR(tz.ToDisplayTime(at(2024, 1, 15, 12)), at(2024, 1, 15, 13), 1e-9);
    EXPECT_NEAR(tz.ToDisplayTime(at(2024, 12, 24, 12)), at(2024, 12, 24, 13), 1e-9);
    EXPECT_NEAR(tz.ToDisplayTime(at(2024, 7, 1, 12)), at(2024, 7, 1, 12), 1e-9);
    EXPECT_NEAR(tz.FromDisplayTime(at(2024, 1, 15, 13)), at(2024, 1, 15, 12), 1e-9);
    // The window runs from October to April, so its start lies after its end within the year.
    EXPECT_GT(tz.window().start, tz.window().end);
}

// A rule without daylight passes times unchanged, and so does the no-data value 1e308 under a rule
// with daylight.
TEST_F(DisplayTime, ZoneWithoutDaylightAndNoDataPassThrough)
{
    tz.setRule(*parsePosixTz("UTC0"));
    EXPECT_DOUBLE_EQ(tz.ToDisplayTime(at(2024, 7, 1, 12)), at(2024, 7, 1, 12));
    tz.setRule(berlin());
    EXPECT_EQ(tz.ToDisplayTime(1e308), 1e308);
}

// InitTimeZone takes the rule from the source set beforehand and clears the deactivated switch, so
// July is again shown one hour ahead.
TEST_F(DisplayTime, InitTimeZoneReadsTheInjectedSourceAndResetsTheSwitch)
{
    tz.setDeactivated(true);
    tz.setRuleSource([] { return berlin(); });
    tz.InitTimeZone();
    EXPECT_FALSE(tz.deactivated());
    EXPECT_EQ(tz.rule().daylightBias, -60);
    EXPECT_NEAR(tz.ToDisplayTime(at(2024, 7, 1, 12)) - at(2024, 7, 1, 12), Hour, 1e-9);
}

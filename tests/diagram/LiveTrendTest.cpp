// The control's live-trend members: points appended at a series' end, and
// following the newest point in a time window with its pause and resume.

#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/LiveFollow.h"
#include "platform/DayNumber.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

using namespace plotvane;

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 1, 15), QTime(8, 0)));
constexpr double Second = 1.0 / 86400.0;

// n points every 10 s from record `first` (0-based): a slow sine, with a
// hole at every 50th record.
void points(int first, int n, QList<double>& x, QList<double>& y)
{
    x.resize(n);
    y.resize(n);
    for (int i = 0; i < n; ++i) {
        const int r = first + i;
        x[i] = T0 + r * 10 * Second;
        y[i] = r % 50 == 49 ? 1e308 : 20 + 5 * std::sin(r / 100.0);
    }
}

struct LiveTrend : ::testing::Test {
    ScriptedUi ui;
    Diagram d;

    void SetUp() override
    {
        d.resize(900, 600);
        QList<double> x, y;
        points(0, 720, x, y); // two hours
        ASSERT_TRUE(d.SeriesAdd("W", 0, 1, 1, int(x.size()), QVariant::fromValue(x), QVariant::fromValue(y), "°C",
                                "temp", false, 0, 0));
        d.ZoomAll();
    }
    bool append(int first, int n)
    {
        QList<double> x, y;
        points(first, n, x, y);
        return d.SeriesAppend(0, 1, 1, n, QVariant::fromValue(x), QVariant::fromValue(y));
    }
};

TEST_F(LiveTrend, AppendedPointsEqualTheWholeSeriesHandedOverAtOnce)
{
    ASSERT_TRUE(append(720, 1));
    ASSERT_TRUE(append(721, 30));
    EXPECT_FALSE(d.SeriesAppend(0, 1, 2, 1, QVariant::fromValue(QList<double>{T0}),
                                QVariant::fromValue(QList<double>{1.0}))); // no such series
    QVector<double> x, y;
    d.chart().seriesData(1, 1, x, y);
    QList<double> wx, wy;
    points(0, 751, wx, wy);
    ASSERT_EQ(x.size(), 751);
    for (int i = 0; i < 751; ++i) {
        ASSERT_EQ(x[i], wx[i]) << i;
        ASSERT_EQ(y[i], wy[i]) << i; // holes come back as the hole value
    }
    EXPECT_DOUBLE_EQ(d.DatenTmax().toDouble(), wx.back());
    // Not following and at the full view: the view takes in the new points.
    EXPECT_DOUBLE_EQ(d.AnsichtTmax().toDouble(), wx.back());
}

TEST_F(LiveTrend, FollowingShowsTheLastWindowAndMovesWithNewPoints)
{
    d.setFollowSpan(LiveFollow::Minutes10);
    EXPECT_TRUE(d.IsFollowing());
    EXPECT_TRUE(d.liveFollow()->followAction()->isVisible());
    const double end = T0 + 719 * 10 * Second;
    EXPECT_NEAR(d.AnsichtTmax().toDouble(), end, 1e-9);
    EXPECT_NEAR(d.AnsichtTmin().toDouble(), end - 600 * Second, 1e-9);
    // The Y view takes the window's values (both ends included), not the
    // whole series'.
    double lo = 1e9, hi = -1e9;
    for (int r = 659; r < 720; ++r)
        if (r % 50 != 49) {
            lo = std::min(lo, 20 + 5 * std::sin(r / 100.0));
            hi = std::max(hi, 20 + 5 * std::sin(r / 100.0));
        }
    EXPECT_NEAR(d.AnsichtYmin(1).toDouble(), lo - 0.05 * (hi - lo), 1e-6);
    EXPECT_NEAR(d.AnsichtYmax(1).toDouble(), hi + 0.05 * (hi - lo), 1e-6);

    append(720, 6);
    EXPECT_NEAR(d.AnsichtTmax().toDouble(), end + 60 * Second, 1e-9);
    EXPECT_NEAR(d.AnsichtTmin().toDouble(), end + 60 * Second - 600 * Second, 1e-9);

    // Span "all" from the toolbar's box.
    d.liveFollow()->spanBox()->setCurrentIndex(LiveFollow::All);
    emit d.liveFollow()->spanBox()->activated(LiveFollow::All);
    EXPECT_EQ(d.FollowSpan(), LiveFollow::All);
    EXPECT_NEAR(d.AnsichtTmin().toDouble(), T0, 1e-9);
}

TEST_F(LiveTrend, ClickOnTheChartPausesAndTheButtonResumes)
{
    d.setFollowSpan(LiveFollow::Hour);
    QSignalSpy changed(&d, &Diagram::FollowingChanged);
    QTest::mouseClick(d.chart().widget(), Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_FALSE(d.IsFollowing());
    EXPECT_FALSE(d.liveFollow()->followAction()->isChecked());
    EXPECT_GE(changed.count(), 1);
    const double tmax = d.AnsichtTmax().toDouble();
    append(720, 30);
    EXPECT_DOUBLE_EQ(d.AnsichtTmax().toDouble(), tmax); // the view stays where the user put it

    d.liveFollow()->followAction()->trigger();
    EXPECT_TRUE(d.IsFollowing());
    EXPECT_NEAR(d.AnsichtTmax().toDouble(), T0 + 749 * 10 * Second, 1e-9);

    d.setFollowSpan(-1);
    EXPECT_FALSE(d.IsFollowing());
    EXPECT_EQ(d.FollowSpan(), -1);
    EXPECT_FALSE(d.liveFollow()->followAction()->isVisible());
}

} // namespace

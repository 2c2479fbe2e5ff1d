// Views, margins, zoom history and scroll bars of the Diagram control.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DisplaySettings.h"
#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "platform/DayNumber.h"
#include "support/ScriptedUi.h"

#include <QScrollBar>
#include <QSettings>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 1, 15), QTime(8, 0)));
constexpr double Minute = 1.0 / 1440.0;

class DiagramZoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
        host.setWindowTitle("Diagram 1");
        d = new Diagram(&host);
        d->resize(900, 600);
    }

    bool add(const QString& unit, const QList<double>& y, double start = T0, short channel = 1)
    {
        QList<double> x(y.size());
        for (int i = 0; i < y.size(); ++i)
            x[i] = start + i * Minute;
        return d->SeriesAdd("Logger", 0, 1, channel, int(y.size()), QVariant::fromValue(x), QVariant::fromValue(y),
                            unit, unit, false, 0, 0);
    }

    QList<double> ramp(int n, double from, double to)
    {
        QList<double> y(n);
        for (int i = 0; i < n; ++i)
            y[i] = from + (to - from) * i / (n - 1);
        return y;
    }

    double v(const QVariant& x) { return x.toDouble(); }

    ScriptedUi ui;
    QWidget host;
    Diagram* d = nullptr;
};

} // namespace

TEST_F(DiagramZoom, FlatSeriesGetsAMarginOfOne)
{
    ASSERT_TRUE(add("°C", {20, 20, 20, 20}));
    EXPECT_TRUE(d->ZoomAll());
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), 19);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 21);
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    EXPECT_FALSE(d->ZoomedX());
}

TEST_F(DiagramZoom, SingleTimeStampSpansFourSeconds)
{
    ASSERT_TRUE(add("°C", {5}));
    d->ZoomAll();
    EXPECT_NEAR((v(d->AnsichtTmax()) - v(d->AnsichtTmin())) * 86400, 4, 1e-6);
    EXPECT_NEAR(v(d->AnsichtTmin()), T0 - 2 / 86400.0, 1e-9);
}

TEST_F(DiagramZoom, DataRangeWithMargins)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 100)));
    d->ZoomAll();
    EXPECT_DOUBLE_EQ(v(d->DatenYmin(1)), -5);
    EXPECT_DOUBLE_EQ(v(d->DatenYmin(3)), -5);
    EXPECT_DOUBLE_EQ(v(d->DatenYmax(1)), 105);
    EXPECT_DOUBLE_EQ(v(d->DatenTmin()), T0);
    EXPECT_DOUBLE_EQ(v(d->DatenTmax()), T0 + 10 * Minute);
    EXPECT_EQ(v(d->DatenYmin(2)), NoData);
}

TEST_F(DiagramZoom, ExplicitZoomClampsTheTimeAndWritesItBack)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 100)));
    d->ZoomAll();
    double tmin = T0 - 1, tmax = T0 + 10 * Minute + 1;
    EXPECT_TRUE(d->ZoomExplizit(1, tmin, tmax, 0, 10));
    EXPECT_DOUBLE_EQ(tmin, T0);
    EXPECT_DOUBLE_EQ(tmax, T0 + 10 * Minute);
    EXPECT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), 0);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 10);

    double a = T0 + 2 * Minute, b = T0 + 4 * Minute;
    EXPECT_TRUE(d->ZoomExplizit(1, a, b, 20, 30));
    EXPECT_TRUE(d->ZoomedX());
    EXPECT_EQ(d->CurrentZoomLevel(), 2);
    EXPECT_TRUE(d->ZoomZurueck());
    EXPECT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 10);
    EXPECT_FALSE(d->ZoomedX());
    d->ZoomZurueck();
    d->ZoomZurueck(); // at level 0: shows level 0 again
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), -5);

    double nan = qQNaN();
    EXPECT_FALSE(d->ZoomExplizit(1, nan, b, 0, 1));
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
}

TEST_F(DiagramZoom, ZoomBelowTheDataWidensTheMarginAndTheScrollBar)
{
    ASSERT_TRUE(add("°C", ramp(20, 5, 100)));
    d->ZoomAll();
    double a = T0, b = T0 + 19 * Minute;
    ASSERT_TRUE(d->ZoomExplizit(1, a, b, 0, 50));
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), 0);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 50);
    EXPECT_DOUBLE_EQ(d->lowerMargin(1), 5);
    // The left bar reaches from 0 to 100 plus the upper margin, view at the bottom.
    QScrollBar* bar = d->leftScrollBar();
    const double step = (100 + d->upperMargin(1)) / 30000;
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->pageStep(), int(std::nearbyint(50 / step)));

    // Scrolling the bar to its top end shows the top of the data range.
    bar->setValue(bar->maximum());
    EXPECT_NEAR(v(d->AnsichtYmax(1)), 100 + d->upperMargin(1), 0.01);
    EXPECT_NEAR(v(d->AnsichtYmax(1)) - v(d->AnsichtYmin(1)), 50, 0.01);
    EXPECT_EQ(d->CurrentZoomLevel(), 1); // scrolling keeps the history
}

TEST_F(DiagramZoom, TimeScrollBarPansTheTimeView)
{
    ASSERT_TRUE(add("°C", ramp(101, 0, 10)));
    d->ZoomAll();
    double a = T0, b = T0 + 10 * Minute;
    ASSERT_TRUE(d->ZoomExplizit(1, a, b, 0, 10));
    QScrollBar* bar = d->timeScrollBar();
    EXPECT_TRUE(bar->isVisibleTo(d));
    EXPECT_EQ(bar->pageStep(), 3000);
    bar->setValue(bar->maximum());
    EXPECT_NEAR(v(d->AnsichtTmax()), T0 + 100 * Minute, 1e-6);
    EXPECT_NEAR(v(d->AnsichtTmin()), T0 + 90 * Minute, 1e-6);
}

TEST_F(DiagramZoom, ExtendedZoomMayReachBeyondTheData)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 100)));
    d->ZoomAll();
    double a = T0, b = T0 + 10 * Minute;
    ASSERT_TRUE(d->ZoomExplizitErweitert(1, a, b, -50, 200));
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), -50);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 200);
    EXPECT_DOUBLE_EQ(d->lowerMargin(1), 50);
    EXPECT_DOUBLE_EQ(d->upperMargin(1), 100);
}

TEST_F(DiagramZoom, FullHistoryKeepsAcceptingZooms)
{
    ASSERT_TRUE(add("°C", ramp(100, 0, 99)));
    d->ZoomAll();
    for (int i = 1; i <= 25; ++i) {
        double a = T0 + i * Minute, b = T0 + (i + 50) * Minute;
        ASSERT_TRUE(d->ZoomExplizit(1, a, b, i, i + 10));
        EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), i);
        EXPECT_NEAR(v(d->AnsichtTmin()), a, 1e-9);
    }
    EXPECT_EQ(d->CurrentZoomLevel(), 20);
    EXPECT_FALSE(d->pSetZoom(1, 21));
    EXPECT_FALSE(d->pSetZoom(1, -1));
    d->ZoomZurueck();
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), 24); // the level below is the previous zoom
    EXPECT_TRUE(d->ZoomAll());
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    EXPECT_FALSE(d->pSetZoom(1, 3)); // stale levels are not shown
}

TEST_F(DiagramZoom, FixedPeriodShowsTheLatestDataOnEveryUpdate)
{
    ASSERT_TRUE(add("°C", ramp(30, 0, 29)));
    d->ZoomAll();
    d->setFixedPeriod(true, 10, 0); // 10 minutes
    for (int round = 0; round < 30; ++round) {
        const int n = 31 + round;
        QList<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = T0 + i * Minute;
            y[i] = i;
        }
        d->SeriesUpdate(0, 1, 1, n, QVariant::fromValue(x), QVariant::fromValue(QList<QList<double>>{y}));
        EXPECT_NEAR(v(d->AnsichtTmax()), x.back(), 1e-9);
        EXPECT_NEAR(v(d->AnsichtTmin()), x.back() - 10 * Minute, 1e-9);
    }
    EXPECT_EQ(d->CurrentZoomLevel(), 20);
}

TEST_F(DiagramZoom, UpdateWithoutFixedPeriodKeepsTheZoomLevel)
{
    ASSERT_TRUE(add("°C", ramp(30, 0, 29)));
    d->ZoomAll();
    double a = T0, b = T0 + 5 * Minute;
    d->ZoomExplizit(1, a, b, 0, 5);
    QList<double> x(40), y(40);
    for (int i = 0; i < 40; ++i) {
        x[i] = T0 + i * Minute;
        y[i] = i;
    }
    d->SeriesUpdate(0, 1, 1, 40, QVariant::fromValue(x), QVariant::fromValue(QList<QList<double>>{y}));
    EXPECT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_NEAR(v(d->AnsichtTmax()), x.back(), 1e-9); // full time range on the level
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), 5);
}

TEST_F(DiagramZoom, LeftGridPrecisionFollowsTheManualInterval)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 10)));
    d->setGrid_Y1auto(false);
    shared().grid.y1Interval = 0.25;
    d->ZoomAll();
    EXPECT_EQ(d->chart().labelPrecision(ChartAxis::Y), 2);
    EXPECT_DOUBLE_EQ(d->chart().gridSpacing(ChartAxis::Y), 0.25);
    shared().grid.y1Interval = 0.1234567;
    d->ZoomAll();
    EXPECT_EQ(d->chart().labelPrecision(ChartAxis::Y), 7);
    d->setGrid_Y1auto(true);
}

TEST_F(DiagramZoom, RightGridFollowsTheLeftAndStepZeroIsAutomatic)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 10)));
    ASSERT_TRUE(add("%rH", ramp(11, 40, 77), T0, 2));
    d->ZoomAll();
    const double spacing = d->chart().gridSpacing(ChartAxis::Y2);
    EXPECT_GT(spacing, 0);
    const double span = v(d->AnsichtYmax(2)) - v(d->AnsichtYmin(2));
    const double leftIntervals = (v(d->AnsichtYmax(1)) - v(d->AnsichtYmin(1))) / d->chart().gridSpacing(ChartAxis::Y);
    EXPECT_NEAR(span / spacing, leftIntervals, leftIntervals); // about as many intervals

    // A manual right interval of 0 cannot draw a grid; the chart's own
    // automatic step takes over instead of none or endless lines.
    d->setGrid_Y2auto(false);
    shared().grid.y2Interval = 0;
    EXPECT_TRUE(d->UpdateY2Grid());
    EXPECT_GT(d->chart().gridSpacing(ChartAxis::Y2), 0);
    EXPECT_LT(span / d->chart().gridSpacing(ChartAxis::Y2), 20);
    d->setGrid_Y2auto(true);
    shared().grid.y2Interval = 1;
}

TEST_F(DiagramZoom, RightAxisZoomLeavesTheLeftView)
{
    ASSERT_TRUE(add("°C", ramp(11, 0, 10)));
    ASSERT_TRUE(add("%rH", ramp(11, 40, 80), T0, 2));
    d->ZoomAll();
    const double leftMin = v(d->AnsichtYmin(1)), leftMax = v(d->AnsichtYmax(1));
    double a = T0, b = T0 + 5 * Minute;
    ASSERT_TRUE(d->ZoomExplizit(2, a, b, 50, 60));
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(2)), 50);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(2)), 60);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmin(1)), leftMin);
    EXPECT_DOUBLE_EQ(v(d->AnsichtYmax(1)), leftMax);
    EXPECT_EQ(d->zoomHistory().level(1).y1.min, d->zoomHistory().level(0).y1.min);
}

TEST_F(DiagramZoom, TimeAxisIsLabelledAfterZoom)
{
    ASSERT_TRUE(add("°C", ramp(600, 0, 10)));
    d->ZoomAll();
    EXPECT_FALSE(d->chart().axisTitle(ChartAxis::X).isEmpty());
    EXPECT_GE(d->chart().valueLabelPositions().size(), 3);
    double a = T0 + 60 * Minute, b = T0 + 60 * Minute + 40.0 / 86400;
    d->ZoomExplizit(1, a, b, 0, 10);
    const QStringList texts = d->chart().valueLabelTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0].count(':'), 2); // seconds shown at this zoom
}

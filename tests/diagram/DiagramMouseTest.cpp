// The mouse and keys on the chart: rubber-band zoom, cursor read-out with
// its markers, label placement, and the copy key. Driven by synthetic events
// on the offscreen platform; boxes and input boxes are scripted.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/TimeAxis.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "support/ScriptedUi.h"
#include "support/Shots.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

// The day number of the first sample at 09:00; with Minute as one 1440th of a day, sample i of a
// default series lies at T0 + i * Minute, e.g. i = 3 gives 09:03.
const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
constexpr double Minute = 1.0 / 1440.0;

// Each test gets a fresh 900x600 Diagram in a shown host widget, with the display store emptied
// first. The scripted ui member collects the boxes and input requests the control opens, and feeds
// back the inputs and answers a test queues.
class DiagramMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the store keeps settings saved by an earlier test from changing the defaults
        // this one starts from.
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
        // This title comes back as the title of error boxes, as LabelAddByMember checks.
        host.setWindowTitle("Diagram 1");
        d = new Diagram(&host);
        // Both host and diagram are sized before show, so the plot rectangle has its final
        // geometry before any pixel position is computed.
        host.resize(900, 600);
        d->resize(900, 600);
        host.show();
        // The time zone is off, so the times read out equal the clock times T0 was built from,
        // e.g. "09:03:00".
        d->setTimeZoneDeactivated(true);
        // The chart widget is the one that receives every synthetic mouse and key event below.
        chart = d->chart().widget();
    }

    // Adds a series on `channel`, which the tests set to 2 for the right axis. With no x given it
    // uses one sample per minute from T0. Returns SeriesAdd's result, so callers can assert on it.
    bool add(const QString& caption, const QString& unit, const QList<double>& y, QList<double> x = {},
             short channel = 1)
    {
        if (x.isEmpty())
            for (int i = 0; i < y.size(); ++i)
                x << T0 + i * Minute;
        return d->SeriesAdd(caption, 0, 1, channel, int(y.size()), QVariant::fromValue(x), QVariant::fromValue(y),
                            unit, "Temperature", false, 0, 0);
    }

    // Gives n values evenly from `from` to `to`, both ends included, e.g. ramp(61, 0, 60) gives 0,
    // 1, ..., 60, one per minute. n must be at least 2, because the step divides by n - 1.
    QList<double> ramp(int n, double from, double to)
    {
        QList<double> y(n);
        for (int i = 0; i < n; ++i)
            y[i] = from + (to - from) * i / (n - 1);
        return y;
    }

    // Builds a mouse event at widget position p, with the matching global position, and delivers
    // it synchronously. The chart has therefore handled it when send returns, and the next
    // assertion sees its effect.
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(p), QPointF(chart->mapToGlobal(p)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &e);
    }
    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonPress, p, b, b); }
    // A drag is a move with the left button held; a hover has no button held. That is how the
    // chart tells a band from a cursor read-out.
    void drag(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void hover(QPoint p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // After a release no button is held any more, so the buttons state is NoButton.
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) { send(QEvent::MouseButtonRelease, p, b, Qt::NoButton); }
    // Press, a move halfway, a move to the end, then release. The chart thus sees movement with
    // the button held before the release, as in a real drag.
    void dragZoom(QPoint from, QPoint to)
    {
        press(from);
        drag((from + to) / 2);
        drag(to);
        release(to);
    }

    // Maps data coordinates on group `group`'s axes to a chart pixel; toPoint rounds to whole
    // pixels.
    QPoint pixelOf(int group, double t, double v)
    {
        return d->chart().dataToPixel(group, QPointF(t, v)).toPoint();
    }
    // The area inside the axes, in chart widget coordinates.
    QRect plot() { return d->chart().plotRect(); }

    ScriptedUi ui;
    QWidget host;
    Diagram* d = nullptr;
    QWidget* chart = nullptr;
};

} // namespace

// Dragging from the centre to far outside the plot clamps the band's far corner to the view's
// ends. Level 1 starts at the full view's minimum time and value, and ends near the middle because
// the band began at the centre.
TEST_F(DiagramMouse, DragToFarOutsideEndsOnTheAxisEnds)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    // These are the full view's bounds from before the drag, the reference for the clamped ends.
    const double t0 = d->AnsichtTmin().toDouble(), y0 = d->AnsichtYmin(1).toDouble();
    const double t1 = d->AnsichtTmax().toDouble(), y1 = d->AnsichtYmax(1).toDouble();
    const QRect r = plot();
    // In widget coordinates y grows downwards, so (-4000, 9000) lies far left of and far below the
    // plot.
    dragZoom(r.center(), QPoint(-4000, 9000));
    ASSERT_EQ(d->CurrentZoomLevel(), 1);
    const ZoomLevel& lv = d->zoomHistory().level(1);
    // The tolerances are relative to each span, 1e-9 of its width, so they do not depend on the
    // data's magnitude.
    const double tEps = (t1 - t0) * 1e-9, yEps = (y1 - y0) * 1e-9;
    EXPECT_NEAR(lv.t.min, t0, tEps);
    EXPECT_NEAR(lv.y1.min, y0, yEps);
    EXPECT_GT(lv.t.max, t0 + (t1 - t0) * 0.4);
    EXPECT_LT(lv.t.max, t0 + (t1 - t0) * 0.6);
    EXPECT_NEAR(d->AnsichtTmin().toDouble(), t0, tEps);

    // The other corner: up and right, far away.
    d->ZoomAll();
    // Reading level 1 again works because ZoomAll returns the history to level 0, as the other
    // tests assert. (9000, -4000) lies far right and far above, so the top right corner is clamped
    // this time.
    dragZoom(r.center(), QPoint(9000, -4000));
    const ZoomLevel& up = d->zoomHistory().level(1);
    EXPECT_NEAR(up.t.max, t1, tEps);
    EXPECT_NEAR(up.y1.max, y1, yEps);
}

// A click without movement adds no level. Nor does a band of zero height or zero width, nor a
// press outside the plot rectangle.
TEST_F(DiagramMouse, ClickOrFlatBandMakesNoLevel)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    const QPoint c = plot().center();
    dragZoom(c, c);
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    dragZoom(c, c + QPoint(80, 0)); // no height
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    dragZoom(c, c + QPoint(0, 50)); // no width
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
    EXPECT_FALSE(d->chart().bandShown());
    // Outside the plot rectangle nothing starts.
    dragZoom(QPoint(2, 2), c);
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
}

// A band pressed on an edge of the plot and dragged outwards across it is
// flattened by the clamping: no level with a span of 0.
TEST_F(DiagramMouse, ABandFlattenedAtTheEdgeMakesNoLevel)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    const QRect r = plot();
    // left() + width() is one column past QRect::right(). A drag further right and down therefore
    // cannot widen the band past the clamped edge, and its width stays 0.
    const QPoint right(r.left() + r.width(), r.center().y());
    // top() is the first row inside the rectangle. Dragging upwards is clamped back to that row,
    // so the band's height is 0.
    const QPoint top(r.center().x(), r.top());
    const struct { const char* name; QPoint from, to; } cases[] = {
        {"right edge, dragged right and down", right, right + QPoint(200, 60)},
        {"top edge, dragged up and left", top, top + QPoint(-50, -200)},
    };
    for (const auto& c : cases) {
        // The case name is attached to every failure inside this loop iteration.
        SCOPED_TRACE(c.name);
        dragZoom(c.from, c.to);
        EXPECT_EQ(d->CurrentZoomLevel(), 0);
        EXPECT_FALSE(d->chart().bandShown());
    }
}

// The same rectangle is dragged from each of its four corners. The levels must be identical, with
// min below max, so the code has to order the corners itself.
TEST_F(DiagramMouse, AllFourDragDirectionsGiveTheSameLevel)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    const QRect r = plot();
    // Both corners lie well inside the plot: a at a quarter of the width and a third of the
    // height, b at three quarters and two thirds, so no clamping takes place.
    const QPoint a(r.left() + r.width() / 4, r.top() + r.height() / 3);
    const QPoint b(r.left() + r.width() * 3 / 4, r.top() + r.height() * 2 / 3);
    // The four drags: a to b, b to a, bottom left to top right, and top right to bottom left.
    const std::pair<QPoint, QPoint> drags[] = {
        {a, b}, {b, a}, {QPoint(a.x(), b.y()), QPoint(b.x(), a.y())}, {QPoint(b.x(), a.y()), QPoint(a.x(), b.y())}};
    std::vector<ZoomLevel> levels;
    for (const auto& [from, to] : drags) {
        d->ZoomAll();
        dragZoom(from, to);
        ASSERT_EQ(d->CurrentZoomLevel(), 1);
        levels.push_back(d->zoomHistory().level(1));
    }
    for (const ZoomLevel& lv : levels) {
        EXPECT_LT(lv.t.min, lv.t.max);
        EXPECT_LT(lv.y1.min, lv.y1.max);
        // EXPECT_DOUBLE_EQ allows only a few ULPs, so all four directions must map the same pixels
        // to the same values.
        EXPECT_DOUBLE_EQ(lv.t.min, levels[0].t.min);
        EXPECT_DOUBLE_EQ(lv.t.max, levels[0].t.max);
        EXPECT_DOUBLE_EQ(lv.y1.min, levels[0].y1.min);
        EXPECT_DOUBLE_EQ(lv.y1.max, levels[0].y1.max);
    }
}

// While ZoomY2 is checked, a band zooms the right axis only. The left axis view, and level 1's y1
// range, stay exactly as they were at level 0.
TEST_F(DiagramMouse, ZoomY2LeavesTheLeftViewAlone)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    ASSERT_TRUE(add("B", "%rH", ramp(61, 40, 80), {}, 2));
    d->ZoomAll();
    const double l0 = d->AnsichtYmin(1).toDouble(), l1 = d->AnsichtYmax(1).toDouble();
    const double r0 = d->AnsichtYmin(2).toDouble(), r1 = d->AnsichtYmax(2).toDouble();
    // The actions are found by object name. ZoomY2 is asserted enabled here, where a right-axis
    // series exists.
    QAction* y2 = d->findChild<QAction*>("ZoomY2");
    ASSERT_TRUE(y2->isEnabled());
    y2->trigger();
    EXPECT_TRUE(d->zoomsRightAxis());
    // Triggering ZoomY2 unchecks ZoomY1, so only one of them is in effect at a time.
    EXPECT_FALSE(d->findChild<QAction*>("ZoomY1")->isChecked());
    const QRect r = plot();
    dragZoom(r.center(), r.center() + QPoint(100, 60));
    ASSERT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(d->AnsichtYmin(1).toDouble(), l0);
    EXPECT_DOUBLE_EQ(d->AnsichtYmax(1).toDouble(), l1);
    // The band lies inside the view, so the right range narrows from both sides: its minimum rises
    // and its maximum falls.
    EXPECT_GT(d->AnsichtYmin(2).toDouble(), r0);
    EXPECT_LT(d->AnsichtYmax(2).toDouble(), r1);
    EXPECT_DOUBLE_EQ(d->zoomHistory().level(1).y1.min, d->zoomHistory().level(0).y1.min);
    // Back to the left axis.
    d->findChild<QAction*>("ZoomY1")->trigger();
    EXPECT_FALSE(d->zoomsRightAxis());
}

// Twenty band zooms fill the history. The next press shows the box at once, and the rest of that
// drag changes neither the level nor the view.
TEST_F(DiagramMouse, TheTwentyFirstZoomIsRefusedWithItsBox)
{
    // Each of the twenty drags takes the plot less a 5-pixel frame, so each level is a slightly
    // narrower part of the one before.
    ASSERT_TRUE(add("A", "°C", ramp(6001, 0, 6000)));
    d->ZoomAll();
    for (int i = 0; i < 20; ++i) {
        // The rectangle is read again on each round; the same pixels stand for a smaller data
        // range at each deeper level.
        const QRect r = plot();
        dragZoom(r.topLeft() + QPoint(5, 5), r.bottomRight() - QPoint(5, 5));
    }
    ASSERT_EQ(d->CurrentZoomLevel(), 20);
    const double tmin = d->AnsichtTmin().toDouble();
    const QRect r = plot();
    // The box comes on the press itself, before any movement: exactly one message, with only an OK
    // button.
    press(r.center());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Max 20 Zooms!");
    EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::Ok);
    // The rest of the refused drag draws no band and moves nothing.
    drag(r.center() + QPoint(50, 50));
    release(r.center() + QPoint(50, 50));
    EXPECT_EQ(d->CurrentZoomLevel(), 20);
    EXPECT_EQ(d->AnsichtTmin().toDouble(), tmin);
    EXPECT_FALSE(d->chart().bandShown());
}

// Hovering and dragging a band update only the overlays. afterReplot must not fire until the
// release zooms.
TEST_F(DiagramMouse, BandAndCursorMovesNeverReplotTheCurves)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    // Pending replots are flushed first, so the spy counts only those caused by what follows.
    d->redrawNow();
    QCoreApplication::processEvents();
    QSignalSpy replots(chart, SIGNAL(afterReplot()));
    const QRect r = plot();
    for (int i = 0; i < 10; ++i)
        hover(r.topLeft() + QPoint(10 + 30 * i, 20 + 15 * i));
    press(r.center());
    drag(r.center() + QPoint(40, 30));
    EXPECT_TRUE(d->chart().bandShown());
    // The band runs from the press point to the current pointer position, exactly in pixels.
    EXPECT_EQ(d->chart().bandRect(), QRect(r.center(), r.center() + QPoint(40, 30)));
    // While a band is dragged, pane 1 reads "zoom" and pane 5 "-". Pane 4 still ends in the
    // series' unit.
    EXPECT_EQ(d->statusText(1), "zoom");
    EXPECT_EQ(d->statusText(5), "-");
    EXPECT_TRUE(d->statusText(4).endsWith(QString::fromUtf8("°C")));
    drag(r.center() + QPoint(90, 70));
    QCoreApplication::processEvents();
    EXPECT_EQ(replots.count(), 0);
    release(r.center() + QPoint(90, 70));
    QCoreApplication::processEvents();
    // At least one replot, however many the zoom itself causes.
    EXPECT_GE(replots.count(), 1); // the zoom itself redraws
}

// The cursor read-out. Pane 1 shows the 1-based point number, 2 the date, 3 the time, 4 the value
// with its unit, and 5 the caption with quantity and unit. The markers sit at the nearest point's
// data coordinates.
TEST_F(DiagramMouse, CursorReadsTheNearestPointOfBothAxes)
{
    // Default regional formats fix how the number "3" and the date are written.
    regional::set(RegionalFormats{});
    ASSERT_TRUE(add("Left", "°C", ramp(11, 0, 10)));
    ASSERT_TRUE(add("Right", "%rH", ramp(11, 100, 50), {}, 2));
    d->ZoomAll();
    // Point 4 of the left series.
    hover(pixelOf(1, T0 + 3 * Minute, 3) + QPoint(1, 2));
    EXPECT_EQ(d->statusText(1), "4");
    EXPECT_EQ(d->statusText(2), formatTime(T0, TimeFormat::ShortDate));
    EXPECT_EQ(d->statusText(3), "09:03:00");
    EXPECT_EQ(d->statusText(4), QString::fromUtf8("3°C"));
    EXPECT_EQ(d->statusText(5), QString::fromUtf8("Left: Temperature [°C]"));
    // The X marker sits at the point's time and the Y marker at its value, not at the pointer.
    EXPECT_TRUE(d->chart().markerShown(Marker::X));
    EXPECT_DOUBLE_EQ(d->chart().markerPosition(Marker::X), T0 + 3 * Minute);
    EXPECT_DOUBLE_EQ(d->chart().markerPosition(Marker::Y), 3);

    // Point 9 of the right series: its marker height in left-axis units.
    hover(pixelOf(2, T0 + 8 * Minute, 60));
    EXPECT_EQ(d->statusText(1), "9");
    EXPECT_EQ(d->statusText(4), "60%rH");
    const double l0 = d->AnsichtYmin(1).toDouble(), l1 = d->AnsichtYmax(1).toDouble();
    const double r0 = d->AnsichtYmin(2).toDouble(), r1 = d->AnsichtYmax(2).toDouble();
    // The Y marker is drawn in left-axis units, so a right-axis value v maps through l0 + (v - r0)
    // * (l1 - l0) / (r1 - r0). If the right view were 50..100 and the left 0..10, then 60 would
    // give 10 * 10 / 50 = 2.
    EXPECT_NEAR(d->chart().markerPosition(Marker::Y), l0 + (60 - r0) * (l1 - l0) / (r1 - r0), 1e-9);
}

// Two groups whose points are drawn on the same pixels: the left group's
// point is read out, wherever around it the pointer is.
TEST_F(DiagramMouse, OnEqualDistanceTheLeftGroupsPointWins)
{
    regional::set(RegionalFormats{});
    ASSERT_TRUE(add("Left", "°C", ramp(11, 0, 10)));
    ASSERT_TRUE(add("Right", "%rH", ramp(11, 0, 10), {}, 2));
    ASSERT_EQ(d->NumGroups(), 2);
    d->ZoomAll();
    const QPointF left = d->chart().dataToPixel(1, QPointF(T0 + 4 * Minute, 4));
    // With identical values, both groups' pixels must coincide, or the tie this test is about
    // never arises.
    ASSERT_EQ(left, d->chart().dataToPixel(2, QPointF(T0 + 4 * Minute, 4))) << "the points must coincide";
    // Offsets at the point itself, to the lower right, and to the upper left. Each must read point
    // 5 in the left series' unit °C, never %rH.
    for (const QPoint off : {QPoint(0, 0), QPoint(2, 1), QPoint(-1, -2)}) {
        hover(left.toPoint() + off);
        EXPECT_EQ(d->statusText(1), "5");
        EXPECT_EQ(d->statusText(4), QString::fromUtf8("4°C")) << off.x() << "," << off.y();
    }
}

// Five records whose time goes back after record 3. Point numbers follow record order, not time
// order.
TEST_F(DiagramMouse, PointNumbersAreRecordNumbersWhenTheClockWentBack)
{
    // A manual logger whose clock was set back ten minutes after record 3.
    const QList<double> x = {T0, T0 + Minute, T0 + 2 * Minute, T0 - 10 * Minute, T0 - 9 * Minute};
    const QList<double> y = {1, 2, 3, 10, 11};
    ASSERT_TRUE(add("Manual", "°C", y, x));
    d->ZoomAll();
    // pointX and pointY take group, series and a 1-based record number. Record 4 keeps its time
    // and value unsorted.
    EXPECT_DOUBLE_EQ(d->chart().pointX(1, 1, 4), T0 - 10 * Minute);
    EXPECT_DOUBLE_EQ(d->chart().pointY(1, 1, 4), 10);
    QVector<double> bx, by;
    d->chart().seriesData(1, 1, bx, by);
    // seriesData returns the values in the order they were given.
    EXPECT_EQ(QList<double>(by.begin(), by.end()), y);

    // Record 4 lies earliest in time, left of record 1, yet it reads as "4", not as its rank by
    // time.
    hover(pixelOf(1, T0 - 10 * Minute, 10));
    EXPECT_EQ(d->statusText(1), "4");
    hover(pixelOf(1, T0 + Minute, 2));
    EXPECT_EQ(d->statusText(1), "2");

    // A label placed there is attached to record 4 and drawn at its point.
    ui.inputs.push_back(QString("set back"));
    d->LabelAddManually();
    press(pixelOf(1, T0 - 10 * Minute, 10));
    ASSERT_EQ(d->LabelCount(), 1);
    EXPECT_EQ(d->LabelPoint(1), 4);
    // The anchor is in data coordinates: record 4's own time and value.
    EXPECT_EQ(d->chart().labelAnchor(1), QPointF(T0 - 10 * Minute, 10));
}

// ToggleCursor turns the read-out off. Both markers hide at once and stay hidden through hovers
// and a zoom, and the status bar is hidden.
TEST_F(DiagramMouse, MarkersStayHiddenWhileTheCursorIsOff)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    const QRect r = plot();
    hover(r.center());
    EXPECT_TRUE(d->chart().markerShown(Marker::X));
    d->ToggleCursor();
    EXPECT_FALSE(d->chart().markerShown(Marker::X));
    EXPECT_FALSE(d->chart().markerShown(Marker::Y));
    hover(r.center() + QPoint(30, 0));
    EXPECT_FALSE(d->chart().markerShown(Marker::X));
    // Zooming with a band still works while the cursor is off.
    dragZoom(r.center(), r.center() + QPoint(100, 80));
    ASSERT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_FALSE(d->chart().markerShown(Marker::X));
    hover(r.center());
    EXPECT_FALSE(d->chart().markerShown(Marker::X));
    EXPECT_TRUE(d->statusBar()->isHidden());
}

// Each press in add mode ends the mode and emits LabelsChanged once, whether it adds, cancels,
// declines or edits; the spy's count rises by one per press.
TEST_F(DiagramMouse, PlacingAndEditingLabels)
{
    regional::set(RegionalFormats{});
    // Quarter steps, so the suggested text shows a value with two decimals, 3.75.
    ASSERT_TRUE(add("A", "°C", {1.25, 2.5, 3.75, 5}));
    d->ZoomAll();
    QSignalSpy changed(d, &Diagram::LabelsChanged);
    // This is the third point: index 2, at 09:02 with value 3.75.
    const QPoint p3 = pixelOf(1, T0 + 2 * Minute, 3.75);

    // Cancelled input: no label, but the event.
    d->findChild<QAction*>("LabelAdd")->trigger();
    EXPECT_TRUE(d->labelAddMode());
    press(p3);
    EXPECT_EQ(d->LabelCount(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(d->labelAddMode());
    EXPECT_FALSE(d->findChild<QAction*>("LabelAdd")->isChecked());
    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Add Data Label");
    EXPECT_EQ(ui.inputRequests[0].prompt, "Enter label text:");
    // The suggested text is the point's date, time and value with its unit.
    EXPECT_EQ(ui.inputRequests[0].initial, formatTime(T0, TimeFormat::ShortDate) + QString::fromUtf8(" 09:02:00, 3.75°C"));

    ui.inputs.push_back(QString("peak"));
    // LabelAddManually enters the same add mode as the action.
    d->LabelAddManually();
    press(p3);
    ASSERT_EQ(d->LabelCount(), 1);
    EXPECT_EQ(d->LabelText(1), "peak");
    EXPECT_EQ(d->LabelGroup(1), 1);
    EXPECT_EQ(d->LabelSeries(1), 1);
    // LabelPoint is the 1-based record number, 3 for index 2.
    EXPECT_EQ(d->LabelPoint(1), 3);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(d->findChild<QAction*>("LabelRemove")->isEnabled());

    // Again on the labelled point: the edit question; No keeps the text.
    ui.answers.push_back(ui::Answer::No);
    d->LabelAddManually();
    press(p3);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Point is already labelled:\n'peak'\nEdit label?");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Question);
    EXPECT_EQ(ui.messages[0].title, "Add Data Label");
    EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(d->LabelText(1), "peak");
    EXPECT_EQ(d->LabelCount(), 1);
    EXPECT_FALSE(d->labelAddMode());
    EXPECT_EQ(changed.count(), 3);

    // Yes and a new text.
    ui.answers.push_back(ui::Answer::Yes);
    ui.inputs.push_back(QString("new peak"));
    d->LabelAddManually();
    press(p3);
    EXPECT_EQ(d->LabelText(1), "new peak");
    EXPECT_EQ(ui.inputRequests.back().title, "Edit Data Label");
    EXPECT_EQ(ui.inputRequests.back().prompt, "Enter new label text:");
    EXPECT_EQ(ui.inputRequests.back().initial, "peak");
    EXPECT_EQ(d->LabelCount(), 1);
    EXPECT_EQ(changed.count(), 4) << "the host hears of the edited text";
}

// LabelAdd called from code. An empty text adds nothing yet returns true, and two labels on one
// point are both kept. No LabelsChanged signal is emitted and no box is shown.
TEST_F(DiagramMouse, LabelAddByMember)
{
    ASSERT_TRUE(add("A", "°C", {1, 2, 3, 4}));
    QSignalSpy changed(d, &Diagram::LabelsChanged);
    EXPECT_TRUE(d->LabelAdd(1, 1, 2, ""));
    EXPECT_EQ(d->LabelCount(), 0);
    EXPECT_TRUE(d->LabelAdd(1, 1, 2, "x"));
    EXPECT_TRUE(d->LabelAdd(1, 1, 2, "y"));
    EXPECT_EQ(d->LabelCount(), 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(ui.messages.empty());
    // labelPointExists checks a record without adding anything; point 4 is the last of four.
    EXPECT_TRUE(d->labelPointExists(1, 1, 4));

    // No such point, series or group: false, and the box says why. A caller
    // that asks first is told the same without a box.
    const struct { short group, series; int point; } missing[] = {{1, 1, 5}, {1, 1, 0}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}};
    for (const auto& m : missing) {
        SCOPED_TRACE(QString("%1/%2/%3").arg(m.group).arg(m.series).arg(m.point).toStdString());
        ui.messages.clear();
        EXPECT_FALSE(d->labelPointExists(m.group, m.series, m.point));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(d->LabelAdd(m.group, m.series, m.point, "z"));
        ASSERT_EQ(ui.messages.size(), 1u);
        // The box's title is the host window title set in SetUp.
        EXPECT_EQ(ui.messages[0].text, "Error 9\nSubscript out of range");
        EXPECT_EQ(ui.messages[0].title, "Diagram 1");
        EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::Ok);
    }
    EXPECT_EQ(d->LabelCount(), 2);
}

// A label is tied to its record, so it moves with new values, hides while the value is a gap, and
// shows again once it is a number.
TEST_F(DiagramMouse, LabelFollowsItsPointThroughUpdates)
{
    ASSERT_TRUE(add("A", "°C", {1, 2, 3, 4}));
    ASSERT_TRUE(d->LabelAdd(1, 1, 3, "third"));
    EXPECT_EQ(d->chart().labelAnchor(1), QPointF(T0 + 2 * Minute, 3));
    QList<double> x = {T0, T0 + Minute, T0 + 5 * Minute, T0 + 6 * Minute};
    // Record 3 moves to minute 5 with value 7.5, and the label's anchor follows it there.
    d->SeriesUpdate(0, 1, 1, 4, QVariant::fromValue(x), QVariant::fromValue(QList<QList<double>>{{1, 2, 7.5, 4}}));
    EXPECT_EQ(d->chart().labelAnchor(1), QPointF(T0 + 5 * Minute, 7.5));
    EXPECT_TRUE(d->chart().labelVisible(1));
    // Drawn there: the text box's near corner 20 pixels beside the point as
    // the chart shows it now (left and below of the box, or mirrored).
    d->ZoomAll();
    const QPointF p = d->chart().dataToPixel(1, QPointF(T0 + 5 * Minute, 7.5));
    const QRectF box = d->chart().labelTextRect(1);
    ASSERT_FALSE(box.isEmpty());
    // Taking the smaller distance to either side accepts a box on either side of the point, 20
    // pixels away with 1.5 of slack for rounding.
    EXPECT_NEAR(std::min(std::abs(box.left() - p.x()), std::abs(box.right() - p.x())), 20, 1.5);
    EXPECT_NEAR(std::min(std::abs(box.top() - p.y()), std::abs(box.bottom() - p.y())), 20, 1.5);
    // The point becomes a gap: the label is not drawn (and never at 0).
    d->SeriesUpdate(0, 1, 1, 4, QVariant::fromValue(x), QVariant::fromValue(QList<QList<double>>{{1, 2, 1e308, 4}}));
    EXPECT_FALSE(d->chart().labelVisible(1));
    EXPECT_EQ(d->LabelCount(), 1);
    d->SeriesUpdate(0, 1, 1, 4, QVariant::fromValue(x), QVariant::fromValue(QList<QList<double>>{{1, 2, 6, 4}}));
    EXPECT_TRUE(d->chart().labelVisible(1));
}

// Labels are drawn inside the plot area only: not while their point is out
// of the view (it would land on the axis labels), and a text that would cross
// the edge goes to the other side of its point.
TEST_F(DiagramMouse, LabelsStayInsideThePlotArea)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    // The right axis with its title narrows the plot area on the right.
    ASSERT_TRUE(add("B", "%rH", ramp(61, 80, 20), {}, 2)); // a right axis with its title
    d->ZoomAll();
    ASSERT_TRUE(d->LabelAdd(1, 1, 2, "near the left edge"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 61, "the last point, at the right edge"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 31, "in the middle"));
    const QRectF area = d->chart().plotRect();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(d->chart().labelVisible(i));
        const QRectF box = d->chart().labelTextRect(i);
        // The area is widened by one pixel on each side to allow for rounding of the box's edges.
        EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(box)) << box.left() << "," << box.top() << " "
                                                                   << box.width() << "x" << box.height();
    }
    d->chart().redrawNow();
    // Keeps a picture of the host under this name.
    shots::save(&host, QStringLiteral("plotvane-labels-right-title-en"));
    // The time view from the 10th minute on: point 2 is left of it.
    double from = T0 + 10 * Minute, to = T0 + 60 * Minute;
    ASSERT_TRUE(d->ZoomExplizit(1, from, to, 0, 60));
    EXPECT_FALSE(d->chart().labelVisible(1));
    // A hidden label has an empty text rectangle.
    EXPECT_TRUE(d->chart().labelTextRect(1).isEmpty());
    EXPECT_TRUE(d->chart().labelVisible(3));
    // Back in view: drawn again.
    d->ZoomAll();
    EXPECT_TRUE(d->chart().labelVisible(1));
}

// A narrower chart moves a label to the side where its text fits, in the
// very redraw that narrows it: the box drawn is the whole box, not one cut
// off at the plot's edge.
TEST_F(DiagramMouse, ALabelDrawnAfterAResizeIsWhole)
{
    ASSERT_TRUE(add("A", "°C", ramp(61, 0, 60)));
    d->ZoomAll();
    ASSERT_TRUE(d->LabelAdd(1, 1, 45, "a text of some length"));
    d->chart().redrawNow();
    d->resize(520, 600);
    // The resize asks for a redraw, which runs here before the grab.
    QCoreApplication::processEvents(); // the redraw the resize asks for
    const QImage img = chart->grab().toImage();
    QRect drawn;
    // The union of all pixels of exactly this colour, which the test takes to be the label box's
    // fill, gives the bounds of what was drawn.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 225))
                drawn |= QRect(x, y, 1, 1);
    const QRectF box = d->chart().labelTextRect(1);
    ASSERT_FALSE(box.isEmpty());
    // The box is shrunk by one pixel on each side, so a box touching the plot's border still
    // passes.
    EXPECT_TRUE(plot().contains(box.toAlignedRect().adjusted(1, 1, -1, -1)));
    EXPECT_NEAR(drawn.width(), box.width(), 3) << "drawn from " << drawn.left() << " to " << drawn.right();
}

// Both value-axis titles read from bottom to top. A title that starts with
// heavy letters and ends in dots has its ink mostly at its start, so the
// start is where the weight lies: at the bottom of each title's strip.
TEST_F(DiagramMouse, RightAxisTitleReadsLikeTheLeftOne)
{
    ASSERT_TRUE(add("A", "WWW........", ramp(11, 0, 10)));
    ASSERT_TRUE(add("B", "MMM........", ramp(11, 5, 1), {}, 2));
    d->chart().redrawNow();
    const QImage img = chart->grab().toImage();
    const QRect area = d->chart().plotRect();
    // A pixel counts as dark when its grey level is below 100 of 255.
    const auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    const auto columnInked = [&](int x) {
        // Only rows from the plot's top to its bottom are searched, so anything above or below the
        // plot is not counted.
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (dark(x, y))
                return true;
        return false;
    };
    // The outermost run of inked columns on one side is that side's title;
    // returns how far its ink's weight lies below the middle of its extent.
    const auto weightBelowMiddle = [&](int from, int step, int until) {
        int x = from;
        // Blank columns are skipped until ink is found, or until the plot's edge stops the scan.
        while (x != until && !columnInked(x))
            x += step;
        int top = img.height(), bottom = -1, n = 0;
        double sumY = 0;
        // All dark pixels of the consecutive inked columns are summed.
        for (; x != until && columnInked(x); x += step)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (dark(x, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    sumY += y;
                    ++n;
                }
        // A positive result means the weight lies below the middle, since y grows downwards. With
        // no ink at all the result is 0.
        return n ? sumY / n - (top + bottom) / 2.0 : 0.0;
    };
    // The left title is scanned from x = 0 rightwards to the plot, the right title from the last
    // column leftwards.
    const double left = weightBelowMiddle(0, 1, area.left());
    const double right = weightBelowMiddle(img.width() - 1, -1, area.right());
    EXPECT_GT(left, 3) << "left title: its first letters at the bottom";
    EXPECT_GT(right, 3) << "right title: read the same way as the left one";
}

// Switching symbols on shows the shapes configured in the shared table. Off shows shape 1 on both,
// and on again restores them. Each switch emits SymbolsChanged, so three in all.
TEST_F(DiagramMouse, SymbolsOffThenOnRestoresTheConfiguredShapes)
{
    ASSERT_TRUE(add("A", "°C", {1, 2, 3}));
    ASSERT_TRUE(add("B", "°C", {1, 2, 4}, {}, 2));
    // The table's entries [0][0] and [0][1] are the ones symbolShape(1, 1) and symbolShape(1, 2)
    // read back below.
    shared().curves[0][0].symbolShape = 5;
    shared().curves[0][1].symbolShape = 12;
    QSignalSpy changed(d, &Diagram::SymbolsChanged);
    d->SetSymbole(true);
    EXPECT_EQ(d->chart().symbolShape(1, 1), 5);
    EXPECT_EQ(d->chart().symbolShape(1, 2), 12);
    d->ToggleSymbole();
    EXPECT_EQ(d->chart().symbolShape(1, 1), 1);
    EXPECT_EQ(d->chart().symbolShape(1, 2), 1);
    EXPECT_FALSE(d->IsShowingSymbols());
    d->ToggleSymbole();
    EXPECT_EQ(d->chart().symbolShape(1, 1), 5);
    EXPECT_EQ(d->chart().symbolShape(1, 2), 12);
    EXPECT_EQ(changed.count(), 3);
    // shared() outlives the test, so its defaults are put back; otherwise later tests would see
    // shapes 5 and 12.
    shared().curves[0][0] = defaultCurveStyle(1, 1);
    shared().curves[0][1] = defaultCurveStyle(1, 2);
}

// Ctrl+C on the chart puts a pixmap of exactly the chart widget's size on the clipboard.
TEST_F(DiagramMouse, CtrlCCopiesTheChartPicture)
{
    ASSERT_TRUE(add("A", "°C", {1, 2, 3}));
    // Clearing first means any pixmap found afterwards came from the key press.
    QApplication::clipboard()->clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
    QCoreApplication::sendEvent(chart, &key);
    const QPixmap copied = QApplication::clipboard()->pixmap();
    EXPECT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), chart->size());
}

// nearestPoint is compared with a brute-force search over every point of three series, at 60
// pseudo-random pointer positions.
TEST_F(DiagramMouse, NearestPointAgreesWithASearchOfEveryPoint)
{
    // Noisy series with gaps, so that the block envelope and the early stop
    // of the search are both exercised.
    unsigned state = 7;
    // A linear congruential generator with the fixed seed 7, so every run uses the same data and
    // positions. It returns 16 bits of the state scaled to 0..1.
    auto noise = [&state] {
        state = state * 1664525u + 1013904223u;
        return ((state >> 8) & 0xffff) / 65535.0;
    };
    const int n = 5000;
    for (short s = 1; s <= 3; ++s) {
        QList<double> y(n);
        for (int i = 0; i < n; ++i)
            y[i] = (i / 300) % 5 == 4 && s == 2 ? 1e308 : 10 * s + 8 * std::sin(i / 200.0 + s) + 3 * noise();
        ASSERT_TRUE(add(QString("S%1").arg(s), "°C", y, {}, s));
    }
    d->ZoomAll();
    // The view runs from minute 1000 to 2500, with values 0..45.
    double a = T0 + 1000 * Minute, b = T0 + 2500 * Minute;
    d->ZoomExplizit(1, a, b, 0, 45);
    const ChartKit& kit = d->chart();
    const QRect r = plot();
    for (int k = 0; k < 60; ++k) {
        const QPoint p(r.left() + int(noise() * r.width()), r.top() + int(noise() * r.height()));
        double bestD = std::numeric_limits<double>::infinity();
        for (int s = 1; s <= 3; ++s)
            for (int i = 1; i <= n; ++i) {
                const double t = kit.pointX(1, s, i), v = kit.pointY(1, s, i);
                // The brute force skips gaps and times outside the view. It bounds only time, so
                // points above or below the value range still count.
                if (v == HoleValue || t < a || t > b)
                    continue;
                const QPointF q = kit.dataToPixel(1, QPointF(t, v));
                bestD = std::min(bestD, std::hypot(q.x() - p.x(), q.y() - p.y()));
            }
        const NearestPoint found = kit.nearestPoint(1, p);
        ASSERT_TRUE(found.found());
        // Two points can lie equally near, so only the distance must match exactly. The second
        // check confirms the point returned really lies at that distance.
        EXPECT_NEAR(found.distance, bestD, 1e-6) << p.x() << "," << p.y();
        const QPointF q = kit.dataToPixel(1, QPointF(kit.pointX(1, found.series, found.point),
                                                     kit.pointY(1, found.series, found.point)));
        EXPECT_NEAR(std::hypot(q.x() - p.x(), q.y() - p.y()), bestD, 1e-6);
    }
}

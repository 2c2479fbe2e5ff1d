// The measuring cursors on a diagram's chart, driven by synthetic mouse and
// key events on the offscreen platform, and the panel's copy text.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/MeasurePanel.h"
#include "diagram/MeasureTool.h"
#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
constexpr double Minute = 1.0 / 1440.0;

class MeasureCursors : public ::testing::Test {
protected:
    void SetUp() override
    {
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
        d = new Diagram(&host);
        host.resize(900, 600);
        d->resize(900, 600);
        host.show();
        d->setTimeZoneDeactivated(true);
        // 101 records a minute apart: value = 2 * record number; the 3rd of
        // every 10 is a gap.
        QList<double> x, y;
        for (int i = 0; i <= 100; ++i) {
            x << T0 + i * Minute;
            y << (i % 10 == 3 ? 1e308 : 2.0 * i);
        }
        d->SeriesAdd("Logger", 1, 1, 1, int(x.size()), QVariant::fromValue(x), QVariant::fromValue(y), "°C",
                     "Temperature", false, 0, 0);
        d->ZoomAll();
        chart = d->chart().widget();
        panel = d->measurePanel();
        tool = &d->measureTool();
    }

    double record(int i) const { return T0 + i * Minute; }
    QPoint pixel(int i, double value) const
    {
        return d->chart().dataToPixel(1, QPointF(record(i), value)).toPoint();
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(p), QPointF(chart->mapToGlobal(p)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(chart, &e);
    }
    void dragCursor(QPoint from, QPoint to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QCoreApplication::sendEvent(chart, &e);
    }
    QPoint cursorPixel(MeasureTool::Cursor c) const
    {
        return QPoint(d->chart().dataToPixel(1, QPointF(tool->time(c), 0)).toPoint().x(),
                      d->chart().plotRect().center().y());
    }

    ScriptedUi ui;
    QWidget host;
    Diagram* d = nullptr;
    QWidget* chart = nullptr;
    MeasurePanel* panel = nullptr;
    MeasureTool* tool = nullptr;
};

} // namespace

TEST_F(MeasureCursors, StartAtAThirdAndTwoThirdsOnRecords)
{
    QAction* button = d->findChild<QAction*>("Measure");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "measure with two cursors on/off");
    const int chartHeight = chart->height();
    button->trigger();
    EXPECT_TRUE(d->IsMeasuring());
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_LT(chart->height(), chartHeight) << "the panel takes its room under the chart";
    EXPECT_EQ(panel->geometry().top(), d->timeScrollBar()->geometry().bottom() + 1);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(33), 1e-9);
    EXPECT_NEAR(tool->time(MeasureTool::B), record(67), 1e-9);
    ASSERT_EQ(tool->rows().size(), 1u);
    const MeasureRow& r = tool->rows()[0];
    EXPECT_EQ(r.figures.count + r.figures.gaps, 35); // records 33..67
    EXPECT_EQ(r.figures.gaps, 4);                    // 33, 43, 53, 63
    EXPECT_FALSE(r.valueA);                          // record 33 is a gap
    EXPECT_DOUBLE_EQ(*r.valueB, 134.0);
    button->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(chart->height(), chartHeight);
}

TEST_F(MeasureCursors, DragSnapsToTheNearestRecordAndClampsAtThePlotEdge)
{
    tool->setOn(true);
    // Drop A two pixels off record 50 (value 100).
    dragCursor(cursorPixel(MeasureTool::A), pixel(50, 100) + QPoint(2, 0));
    EXPECT_NEAR(tool->time(MeasureTool::A), record(50), 1e-9);
    EXPECT_EQ(tool->active(), MeasureTool::A);
    // Far past the right edge: B ends on the last record.
    dragCursor(cursorPixel(MeasureTool::B), QPoint(5000, pixel(100, 200).y()));
    EXPECT_NEAR(tool->time(MeasureTool::B), record(100), 1e-9);
    EXPECT_EQ(tool->active(), MeasureTool::B);
    // A press away from both lines is not the tool's: A and B stay.
    send(QEvent::MouseButtonPress, pixel(10, 20), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, pixel(10, 20), Qt::NoButton);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(50), 1e-9);
}

TEST_F(MeasureCursors, KeysMoveTheActiveCursorAndTabSwitches)
{
    tool->setOn(true);
    key(Qt::Key_Right);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(34), 1e-9);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(32), 1e-9);
    key(Qt::Key_Tab);
    EXPECT_EQ(tool->active(), MeasureTool::B);
    // Shift: one screen column; with 101 records across hundreds of
    // columns that is still the next record.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(tool->time(MeasureTool::B), record(68), 1e-9);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(32), 1e-9);
    // Zoomed out so that a column spans several records, Shift jumps them.
    d->chart().setView(ChartAxis::X, record(0) - 2000 * Minute, record(100) + 2000 * Minute);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_GT(tool->time(MeasureTool::B), record(69) - 1e-9);
}

namespace {

// What a widget was asked to repaint.
class PaintedRegion : public QObject {
public:
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

} // namespace

TEST_F(MeasureCursors, AMoveRepaintsTheStripsTheCursorLeavesAndEntersOnly)
{
    tool->setOn(true);
    auto* overlay = chart->findChild<QWidget*>("MeasureOverlay");
    ASSERT_TRUE(overlay);
    PaintedRegion painted;
    overlay->installEventFilter(&painted);
    for (const bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed ? "zoomed in" : "all data");
        if (zoomed)
            d->chart().setView(ChartAxis::X, record(20), record(60));
        tool->setTime(MeasureTool::A, record(40));
        QApplication::processEvents();
        const QPoint from = cursorPixel(MeasureTool::A);
        painted.region = QRegion();
        tool->setTime(MeasureTool::A, record(45));
        QApplication::processEvents();
        const QPoint to = cursorPixel(MeasureTool::A);
        ASSERT_GT(to.x() - from.x(), 25) << "the strips must not overlap for this test";
        EXPECT_TRUE(painted.region.contains(from)) << "the old line stays on the screen";
        EXPECT_TRUE(painted.region.contains(to));
        EXPECT_FALSE(painted.region.contains(QPoint(d->chart().plotRect().left() + 1, from.y())));
    }
}

TEST_F(MeasureCursors, AAfterBSwapsTheSignOfDeltaAndDifferences)
{
    tool->setOn(true);
    tool->setTime(MeasureTool::A, record(80));
    tool->setTime(MeasureTool::B, record(20));
    const MeasureRow r = tool->rows()[0];
    EXPECT_DOUBLE_EQ(*r.valueB - *r.valueA, 40.0 - 160.0);
    EXPECT_TRUE(tool->title().contains("Span: -01:00:00")) << tool->title().toStdString();
    EXPECT_EQ(measureCells(r)[ColDifference], "-120");
    EXPECT_EQ(r.figures.count + r.figures.gaps, 61);
}

TEST_F(MeasureCursors, CursorsStayInDataTimeThroughZoomAndNewData)
{
    tool->setOn(true);
    tool->setTime(MeasureTool::A, record(40));
    tool->setTime(MeasureTool::B, record(60));
    const int before = cursorPixel(MeasureTool::A).x();
    double from = record(30), to = record(70), ymin = 0, ymax = 200;
    d->ZoomExplizit(1, from, to, ymin, ymax);
    EXPECT_NEAR(tool->time(MeasureTool::A), record(40), 1e-9);
    EXPECT_NE(cursorPixel(MeasureTool::A).x(), before);
    // New data for the series: same times, values now 1 each.
    QList<double> x, y;
    for (int i = 0; i <= 100; ++i) {
        x << record(i);
        y << 1.0;
    }
    QList<QList<double>> rows{y};
    d->SeriesUpdate(1, 1, 1, int(x.size()), QVariant::fromValue(x), QVariant::fromValue(rows));
    tool->seriesChanged();
    EXPECT_NEAR(tool->time(MeasureTool::A), record(40), 1e-9);
    EXPECT_EQ(tool->rows()[0].figures.gaps, 0);
    EXPECT_DOUBLE_EQ(tool->rows()[0].figures.mean, 1.0);
}

TEST_F(MeasureCursors, PanelCopiesTabSeparatedTextWithAHeadingLine)
{
    tool->setOn(true);
    tool->setTime(MeasureTool::A, record(10));
    tool->setTime(MeasureTool::B, record(12));
    tool->setBand(1, 1, Band{std::nullopt, 21.0});
    panel->table()->setFocus();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(panel->table(), &copy);
    const QStringList lines = QApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].split('\t'), measureHeadings());
    const QStringList cells = lines[1].split('\t');
    ASSERT_EQ(cells.size(), MeasureColumnCount);
    EXPECT_EQ(cells[ColSeries], "Logger: Temperature [°C]");
    EXPECT_EQ(cells[ColValueA], "20");
    EXPECT_EQ(cells[ColValueB], "24");
    EXPECT_EQ(cells[ColDifference], "4");
    EXPECT_EQ(cells[ColCount], "3");
    EXPECT_EQ(cells[ColGaps], "0");
    EXPECT_EQ(cells[ColMean], "22");
    EXPECT_EQ(cells[ColStdDev], "2");
    EXPECT_EQ(cells[ColBandHigh], "21");
    EXPECT_EQ(cells[ColTimeAbove], "00:01:00"); // 22 holds from record 11 to 12
    EXPECT_EQ(cells[ColTimeBelow], "");
    EXPECT_FALSE(cells[ColMkt].isEmpty());
    EXPECT_EQ(lines[0].split('\t')[ColMkt], "MKT");
}

TEST_F(MeasureCursors, BandTypedIntoThePanelCounts)
{
    tool->setOn(true);
    tool->setTime(MeasureTool::A, record(10));
    tool->setTime(MeasureTool::B, record(20));
    panel->table()->item(0, ColBandLow)->setText("25");
    ASSERT_TRUE(tool->band(1, 1).low);
    EXPECT_DOUBLE_EQ(*tool->band(1, 1).low, 25.0);
    // 20, 22, 24 hold below 25 for 3 minutes (13 is a gap).
    EXPECT_EQ(measureCells(tool->rows()[0])[ColTimeBelow], "00:03:00");
}

// The panel asks for the minimum's and maximum's times at every move; each
// answer must follow the display time and the regional formats of the moment.
TEST(MeasureReadout, TimeTextsFollowTheDisplayTimeAndTheRegionalFormats)
{
    TimeZoneFunctions& tz = timeZone();
    const TimeZoneRule rule = tz.rule();
    const bool deactivated = tz.deactivated();
    const RegionalFormats formats = regional::formats();
    tz.setRule(*parsePosixTz("CET-1CEST,M3.5.0,M10.5.0/3"));
    RegionalFormats f;
    regional::set(f);
    for (int i = 0; i < 2; ++i) {
        tz.setDeactivated(true);
        EXPECT_EQ(displayedTimeText(T0).toStdString(), "06.05.2024 09:00:00");
        tz.setDeactivated(false);
        EXPECT_EQ(displayedTimeText(T0).toStdString(), "06.05.2024 10:00:00") << "summer time";
    }
    f.shortDateFormat = "yyyy-MM-dd";
    regional::set(f);
    EXPECT_EQ(displayedTimeText(T0).toStdString(), "2024-05-06 10:00:00");
    f.longTimeFormat = "h:mm AP";
    regional::set(f);
    EXPECT_EQ(displayedTimeText(T0).toStdString(), "2024-05-06 10:00 AM");
    EXPECT_EQ(displayedTimeText(T0 + 0.5).toStdString(), "2024-05-06 10:00 PM");
    regional::set(formats);
    tz.setRule(rule);
    tz.setDeactivated(deactivated);
}

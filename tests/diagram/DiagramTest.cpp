// The Diagram control through its public members: series model, zoom and
// the control's texts. Messages are caught by the scripted UI services.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include <QSettings>
#include "diagram/TimeZone.h"
#include "platform/DayNumber.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 1, 15), QTime(8, 0)));
constexpr double Minute = 1.0 / 1440.0;

QVariant times(int n, double start = T0)
{
    QList<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = start + i * Minute;
    return QVariant::fromValue(x);
}

QVariant values(std::initializer_list<double> v)
{
    return QVariant::fromValue(QList<double>(v));
}

QVariant ramp(int n, double from, double to)
{
    QList<double> y(n);
    for (int i = 0; i < n; ++i)
        y[i] = from + (to - from) * i / std::max(1, n - 1);
    return QVariant::fromValue(y);
}

class DiagramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every control writes its switches and styles at its end; each test
        // starts from an empty store.
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
        host.setWindowTitle("Diagram 1");
        d = new Diagram(&host);
        host.resize(800, 600);
        d->resize(800, 600);
    }

    // Adds a series of n points one minute apart with values from..to.
    bool add(const QString& caption, const QString& unit, const QString& kind = "Temperature", int n = 10,
             double from = 0, double to = 9, short module = 1, short channel = 1, double start = T0)
    {
        return d->SeriesAdd(caption, 0, module, channel, n, times(n, start), ramp(n, from, to), unit, kind,
                            false, 0, 0);
    }

    ScriptedUi ui;
    QWidget host;
    Diagram* d = nullptr;
};

} // namespace

TEST_F(DiagramTest, GroupsByUnitAndRefusesAThirdUnit)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    EXPECT_EQ(d->NumGroups(), 1);
    EXPECT_EQ(d->chart().axisTitle(ChartAxis::Y), "°C");
    EXPECT_FALSE(d->chart().axisShown(ChartAxis::Y2));

    ASSERT_TRUE(add("Logger A", "%rH", "Humidity"));
    EXPECT_EQ(d->NumGroups(), 2);
    EXPECT_EQ(d->chart().axisTitle(ChartAxis::Y2), "%rH");
    EXPECT_TRUE(d->chart().axisShown(ChartAxis::Y2));
    ASSERT_TRUE(add("Logger B", "°C"));
    EXPECT_EQ(d->NumSeries(1).toInt(), 2);
    EXPECT_EQ(d->legendTextOf(1, 2), "Logger B: Temperature [°C]");

    EXPECT_FALSE(add("Logger C", "hPa", "Pressure"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "Only two different Y-Axes can be shown simultaneously! Curve could not be displayed: Logger C Pressure");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(ui.messages[0].title, "Diagram 1");
    EXPECT_EQ(d->NumSeries(1).toInt(), 2);
    EXPECT_EQ(d->NumSeries(2).toInt(), 1);
    EXPECT_EQ(d->chart().legendTexts(1).size() + d->chart().legendTexts(2).size(), 3);

    // Units compare exactly.
    EXPECT_FALSE(add("Logger D", "°c"));
}

TEST_F(DiagramTest, DuplicateIsTheSameSourceKindAndTimeSpan)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    EXPECT_FALSE(add("Logger A", "°C"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Curve is already displayed: Logger A Temperature"));

    EXPECT_TRUE(add("Logger A", "°C", "Temperature", 11));                          // other last stamp
    EXPECT_TRUE(add("Logger A", "°C", "Temperature", 10, 0, 9, 1, 1, T0 + Minute)); // other first stamp
    EXPECT_TRUE(add("Logger A", "°C", "Dew point"));                               // other kind
    EXPECT_EQ(d->NumSeries(1).toInt(), 4);
}

TEST_F(DiagramTest, SixteenthSeriesOfAGroupIsRefused)
{
    for (int i = 1; i <= 15; ++i)
        ASSERT_TRUE(add(QString("Logger %1").arg(i), "°C"));
    EXPECT_FALSE(add("Logger 16", "°C"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Maximum of allowed curves of the refering Y-Axis is reached!"));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(d->NumSeries(1).toInt(), 15);
    EXPECT_TRUE(add("Logger 16", "%rH", "Humidity"));
    EXPECT_EQ(d->NumSeries(2).toInt(), 1);
}

TEST_F(DiagramTest, RefusesArraysThatDoNotHoldThePoints)
{
    EXPECT_FALSE(d->SeriesAdd("A", 0, 1, 1, 0, times(0), values({}), "°C", "T", false, 0, 0));
    EXPECT_FALSE(d->SeriesAdd("A", 0, 1, 1, 5, times(4), ramp(5, 0, 1), "°C", "T", false, 0, 0));
    EXPECT_FALSE(d->SeriesAdd("A", 0, 1, 1, 5, times(5), ramp(3, 0, 1), "°C", "T", false, 0, 0));
    EXPECT_FALSE(d->SeriesAdd("A", 0, 1, 1, 2, values({T0, qQNaN()}), values({1, 2}), "°C", "T", false, 0, 0));
    EXPECT_FALSE(d->SeriesAdd("A", 0, 1, 1, 2, QVariant(), QVariant(), "°C", "T", false, 0, 0));
    EXPECT_EQ(d->NumGroups(), 0);
    EXPECT_TRUE(ui.messages.empty());

    // A QVariantList works as well as a QList<double>.
    const QVariantList x{T0, T0 + Minute}, y{1.5, 2.5};
    EXPECT_TRUE(d->SeriesAdd("A", 0, 1, 1, 2, x, y, "°C", "T", false, 0, 0));
    EXPECT_EQ(d->chart().pointY(1, 1, 2), 2.5);
}

TEST_F(DiagramTest, RecordMembersAreRangeChecked)
{
    ASSERT_TRUE(add("Logger A", "°C", "Temperature", 10, 0, 9, 7, 3));
    EXPECT_EQ(d->QuellModul(1, 1).toInt(), 7);
    EXPECT_EQ(d->QuellKanal(1, 1).toInt(), 3);
    EXPECT_EQ(d->QuellFormart(1, 1).toInt(), 0);
    for (auto [g, k] : {std::pair{1, 16}, {1, 0}, {0, 1}, {3, 1}, {1, 2}, {2, 1}}) {
        EXPECT_FALSE(d->QuellModul(g, k).isValid()) << g << "," << k;
        EXPECT_FALSE(d->QuellKanal(g, k).isValid());
        EXPECT_FALSE(d->QuellFormart(g, k).isValid());
    }
    EXPECT_EQ(d->NumSeries(0).toInt(), 0);
    EXPECT_EQ(d->NumSeries(3).toInt(), 0);
    EXPECT_FALSE(d->AnsichtYmin(3).isValid());
    EXPECT_FALSE(d->AnsichtYmax(0).isValid());
    EXPECT_TRUE(d->LabelText(1).isEmpty());
    EXPECT_EQ(d->LabelGroup(-1), 0);
    EXPECT_FALSE(d->LabelAdd(1, 2, 1, "x"));
    EXPECT_FALSE(d->LabelAdd(1, 1, 11, "x"));
    EXPECT_TRUE(d->LabelAdd(1, 1, 3, ""));
    EXPECT_EQ(d->LabelCount(), 0);
    EXPECT_TRUE(d->LabelAdd(1, 1, 3, "peak"));
    EXPECT_TRUE(d->LabelAdd(1, 1, 3, "peak"));
    EXPECT_EQ(d->LabelCount(), 2);
    EXPECT_EQ(d->LabelText(2), "peak");
    EXPECT_EQ(d->LabelPoint(1), 3);
}

TEST_F(DiagramTest, DeletingTheLastLeftSeriesMovesTheRightGroupLeft)
{
    ASSERT_TRUE(add("Logger A", "°C", "Temperature", 10, 10, 20));
    ASSERT_TRUE(add("Logger A", "%rH", "Humidity", 10, 40, 60, 1, 2));
    ASSERT_TRUE(add("Logger B", "%rH", "Humidity", 12, 30, 70, 2, 2));
    d->ZoomAll();

    EXPECT_TRUE(d->SeriesDelete(1, 1));
    EXPECT_EQ(d->NumGroups(), 1);
    EXPECT_EQ(d->NumSeries(1).toInt(), 2);
    EXPECT_EQ(d->NumSeries(2).toInt(), 0);
    EXPECT_EQ(d->chart().axisTitle(ChartAxis::Y), "%rH");
    EXPECT_FALSE(d->chart().axisShown(ChartAxis::Y2));
    EXPECT_FALSE(d->rightScrollBar()->isVisibleTo(d));
    EXPECT_EQ(d->QuellModul(1, 2).toInt(), 2);
    EXPECT_EQ(d->chart().pointCount(1, 2), 12);
    EXPECT_EQ(d->chart().legendTexts(1), QStringList({"Logger A: Humidity [%rH]", "Logger B: Humidity [%rH]"}));
    EXPECT_TRUE(d->chart().legendTexts(2).isEmpty());
    EXPECT_EQ(d->DatenYmin(1).toDouble() + d->lowerMargin(1), 30);

    // A new unit now opens the right axis again.
    EXPECT_TRUE(add("Logger A", "°C", "Temperature", 10, 10, 20));
    EXPECT_EQ(d->NumGroups(), 2);
}

TEST_F(DiagramTest, DeleteShiftsLaterSeriesDownAndRefusesBadIndexes)
{
    ASSERT_TRUE(add("A", "°C", "T", 5, 0, 1, 1, 1));
    ASSERT_TRUE(add("B", "°C", "T", 6, 0, 1, 2, 1));
    ASSERT_TRUE(add("C", "°C", "T", 7, 0, 1, 3, 1));

    EXPECT_TRUE(d->SeriesDelete(1, 5)); // nothing there, series remain
    EXPECT_EQ(d->NumSeries(1).toInt(), 3);
    EXPECT_FALSE(d->SeriesDelete(1, 0));
    EXPECT_FALSE(d->SeriesDelete(1, -2));
    EXPECT_FALSE(d->SeriesDelete(0, 1));
    EXPECT_FALSE(d->SeriesDelete(3, 1));
    EXPECT_EQ(d->NumSeries(1).toInt(), 3);

    EXPECT_TRUE(d->SeriesDelete(1, 1));
    EXPECT_EQ(d->QuellModul(1, 1).toInt(), 2);
    EXPECT_EQ(d->QuellModul(1, 2).toInt(), 3);
    EXPECT_EQ(d->chart().pointCount(1, 1), 6);
    EXPECT_EQ(d->chart().pointCount(1, 2), 7);
    EXPECT_FALSE(d->QuellModul(1, 3).isValid());
    EXPECT_TRUE(d->SeriesDelete(1, 2));
    EXPECT_FALSE(d->SeriesDelete(1, 1)); // the last one: nothing left
    EXPECT_EQ(d->NumGroups(), 0);
}

TEST_F(DiagramTest, DeleteWithLabelsAsksFirst)
{
    ASSERT_TRUE(add("A", "°C"));
    ASSERT_TRUE(add("B", "°C"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 2, "note"));
    ui.answers.push_back(ui::Answer::Cancel);
    EXPECT_TRUE(d->SeriesDelete(1, 1));
    EXPECT_EQ(d->NumSeries(1).toInt(), 2);
    EXPECT_EQ(d->LabelCount(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Removing a curve will remove all data labels, too!");
    EXPECT_EQ(ui.messages[0].title, "Remove Series From Diagram");

    EXPECT_TRUE(d->SeriesDelete(1, 1));
    EXPECT_EQ(d->NumSeries(1).toInt(), 1);
    EXPECT_FALSE(d->HasLabels());
}

TEST_F(DiagramTest, UpdateTurnsOnlyErrorMarkersIntoGapsForDeviceData)
{
    // A conductivity channel of a device window (format 0) and one of a
    // data file (format 1) from the same source numbers.
    ASSERT_TRUE(d->SeriesAdd("Device", 0, 4, 2, 3, times(3), values({1, 2, 3}), "µS/cm", "Cond.", false, 0, 0));
    ASSERT_TRUE(d->SeriesAdd("File", 1, 4, 2, 3, times(3), values({1, 2, 3}), "µS/cm", "Cond.", false, 0, 0));
    const QList<QList<double>> y{{0, 0, 0, 0}, {13056.5, 150000000, 1e308, 42}};
    EXPECT_FALSE(d->SeriesUpdate(0, 4, 2, 4, times(4), QVariant::fromValue(y)));
    EXPECT_EQ(d->chart().pointCount(1, 1), 4);
    EXPECT_EQ(d->chart().pointY(1, 1, 1), 13056.5);
    EXPECT_EQ(d->chart().pointY(1, 1, 2), HoleValue);
    EXPECT_EQ(d->chart().pointY(1, 1, 3), HoleValue);
    EXPECT_EQ(d->chart().pointCount(1, 2), 3); // other format: untouched

    EXPECT_FALSE(d->SeriesUpdate(1, 4, 2, 4, times(4), QVariant::fromValue(y)));
    EXPECT_EQ(d->chart().pointY(1, 2, 2), 150000000);
    EXPECT_EQ(d->chart().pointY(1, 2, 3), HoleValue);
    EXPECT_EQ(d->DatenYmax(1).toDouble() - d->upperMargin(1), 150000000);

    // Rows and lengths that don't exist change nothing.
    EXPECT_FALSE(d->SeriesUpdate(0, 4, 3, 4, times(4), QVariant::fromValue(y)));
    EXPECT_FALSE(d->SeriesUpdate(0, 4, 2, 9, times(9), QVariant::fromValue(y)));
    EXPECT_FALSE(d->SeriesUpdate(0, 4, 2, 0, times(0), QVariant::fromValue(y)));
    EXPECT_EQ(d->chart().pointCount(1, 1), 4);
}

TEST_F(DiagramTest, VersionString)
{
    EXPECT_TRUE(Diagram::versionText(2, 0, 0).endsWith(".ocx V2.0"));
    EXPECT_TRUE(Diagram::versionText(1, 2, 1).endsWith(".ocx V1.2.1"));
    EXPECT_TRUE(d->VersionString().startsWith("Plotvane.ocx V"));
}

TEST_F(DiagramTest, CreationResetsTheSharedSwitches)
{
    d->setTimeZoneDeactivated(true);
    d->setGrid_Y1auto(false);
    d->setGrid_Tauto(false);
    Diagram second(&host);
    EXPECT_FALSE(d->TimeZoneDeactivated());
    EXPECT_TRUE(d->Grid_Y1auto());
    EXPECT_TRUE(d->Grid_Tauto());
    EXPECT_FALSE(second.Ladefehler().toBool());
    EXPECT_TRUE(second.IsShowingCursor());
    EXPECT_FALSE(second.IsShowingLegend());
    EXPECT_FALSE(second.IsShowingSymbols());
}

TEST_F(DiagramTest, SwitchesRaiseTheirEvents)
{
    QSignalSpy cursor(d, &Diagram::CursorChanged), legend(d, &Diagram::LegendChanged),
        symbols(d, &Diagram::SymbolsChanged);
    ASSERT_TRUE(add("A", "°C"));
    d->ToggleCursor();
    d->ToggleLegende();
    d->SetSymbole(true);
    EXPECT_EQ(cursor.count(), 1);
    EXPECT_EQ(legend.count(), 1);
    EXPECT_EQ(symbols.count(), 1);
    EXPECT_FALSE(d->IsShowingCursor());
    EXPECT_TRUE(d->IsShowingLegend());
    EXPECT_TRUE(d->IsShowingSymbols());
    EXPECT_GT(d->chart().symbolShape(1, 1), 1);
    d->ToggleSymbole();
    EXPECT_EQ(d->chart().symbolShape(1, 1), 1);
    d->ToggleSymbole();
    EXPECT_GT(d->chart().symbolShape(1, 1), 1);
}

TEST(DiagramTexts, EveryLanguageHasEveryText)
{
    QSet<int> german;
    for (int n = 1000; n < 2000; ++n)
        if (texts::hasEntry(n))
            german.insert(n - 1000);
    ASSERT_GT(german.size(), 80);
    for (int offset : {2000, 3000, 4000, 5000})
        for (int n : german)
            EXPECT_FALSE(texts::entry(offset + n).isEmpty()) << offset + n;
    // Translations, not copies of the English block.
    int differ = 0;
    for (int n : german)
        differ += texts::entry(3000 + n) != texts::entry(2000 + n);
    EXPECT_GT(differ, german.size() * 3 / 4);
}

TEST_F(DiagramTest, SetLanguageSwitchesTooltipsAndMessages)
{
    d->SetLanguage(1000);
    EXPECT_EQ(d->findChild<QAction*>("ZoomBack")->toolTip(), QString::fromUtf8("Zoom zurück"));
    ASSERT_TRUE(add("A", "°C"));
    EXPECT_FALSE(add("A", "°C"));
    EXPECT_TRUE(ui.lastMessage()->text.startsWith(QString::fromUtf8("Meßreihe ist bereits enthalten: ")));
    d->SetLanguage(5000);
    EXPECT_EQ(d->findChild<QAction*>("Legend")->toolTip(), QString::fromUtf8("légende oui/non"));
    d->SetLanguage(2000);
    EXPECT_EQ(d->findChild<QAction*>("Settings")->toolTip(), "settings");
}

TEST_F(DiagramTest, PrintsIntoTheGivenMillimetreRectangle)
{
    const QRect r = Diagram::printRect(600, 600, 20, 30, 170, 100);
    EXPECT_EQ(r, QRect(472, 732, 4016, 2339));

    ASSERT_TRUE(add("Logger A", "°C", "Temperature", 100, 0, 50));
    d->ZoomAll();
    // A 100 dpi page: 1 mm is about 3.9 pixels.
    QImage page(800, 600, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);
    page.setDotsPerMeterY(3937);
    page.fill(Qt::white);
    QPainter painter(&page);
    EXPECT_FALSE(d->PrintToDestination(&painter, 20, 30, 150, 100));
    painter.end();
    const QRect target = Diagram::printRect(100, 100, 20, 30, 150, 100);
    int inside = 0, outside = 0;
    QRect painted;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                ++(target.contains(x, y) ? inside : outside);
                painted |= QRect(x, y, 1, 1);
            }
    EXPECT_TRUE(target.contains(painted)) << painted.x() << "," << painted.y() << " " << painted.width() << "x"
                                          << painted.height() << " in " << target.x() << "," << target.y() << " "
                                          << target.width() << "x" << target.height();
    EXPECT_GT(inside, 1000);
    EXPECT_GT(painted.width(), target.width() * 9 / 10); // the chart fills its rectangle
    EXPECT_GT(painted.height(), target.height() * 9 / 10);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(ui.messages.empty());
}

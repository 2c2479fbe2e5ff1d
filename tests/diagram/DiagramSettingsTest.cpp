// The control's settings: the store across control lifetimes, reading it
// under another regional setting, and the settings dialog's checks and
// results.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramShared.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/NumberText.h"
#include "diagram/frm_DiagrammSettings.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace plotvane;

namespace {

// Midnight as a day number; fill adds hourly points, so hour h lies at T0 + h / 24.
const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));

// A fresh process: the shared table and grid as at start.
void resetShared()
{
    // The shared state is process-wide and outlives each Diagram. This puts back a default
    // SharedState and the default style for both groups and every slot, as at start.
    shared() = SharedState{};
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k)
            shared().curves[g - 1][k - 1] = defaultCurveStyle(g, k);
}

// The store and shared table are reset before and after each test. Diagrams are created on demand
// by make(), so one test can end a control and create another to see what the first left in the
// store.
class DiagramSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        openDisplayStore()->clear();
        resetShared();
        regional::set(RegionalFormats{});
        texts::setLanguageOffset(2000);
        host.setWindowTitle("Diagram 1");
    }
    void TearDown() override
    {
        // Resetting again afterwards means no later test inherits this one's stored keys or table.
        openDisplayStore()->clear();
        resetShared();
    }

    // Each call creates a new Diagram on the same host, with the time zone off. Destroying the
    // returned pointer ends that control's lifetime, which these tests rely on to save settings.
    std::unique_ptr<Diagram> make()
    {
        auto d = std::make_unique<Diagram>(&host);
        d->resize(900, 600);
        d->setTimeZoneDeactivated(true);
        return d;
    }

    // One day of hourly values 10..33 on the left axis.
    void fill(Diagram& d)
    {
        QList<double> x(24), y(24);
        for (int i = 0; i < 24; ++i) {
            x[i] = T0 + i / 24.0;
            y[i] = 10 + i;
        }
        ASSERT_TRUE(d.SeriesAdd("Logger", 0, 1, 1, 24, QVariant::fromValue(x), QVariant::fromValue(y), "°C",
                                "Temperature", false, 0, 0));
        // After ZoomAll the view covers all 24 points, and the history is at level 0.
        d.ZoomAll();
    }

    // Queues a dialog session: `edit` fills in fields, then OK is pressed.
    void answerDialog(std::function<void(QDialog*)> edit)
    {
        ui.dialogHandlers.push_back([edit](QDialog* dlg) {
            edit(dlg);
            dlg->findChild<QPushButton*>("btn_Ok")->click();
            return dlg->result();
        });
    }
    // Finds a line edit by object name; it gives null if no such box exists.
    static QLineEdit* box(QDialog* dlg, const char* name) { return dlg->findChild<QLineEdit*>(name); }

    ScriptedUi ui;
    QWidget host;
};

} // namespace

// readNumber accepts either decimal separator, surrounding spaces and an exponent, and refuses
// empty text, letters, a grouped "1,234.5" and "inf". numberText writes with the current regional
// separator.
TEST(NumberText, ReadsEitherDecimalSeparator)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"2.5", 2.5}, {"2,5", 2.5}, {" -0,125 ", -0.125}, {"1e3", 1000}, {"8421504", 8421504},
                 {"", std::nullopt}, {"abc", std::nullopt}, {"1,234.5", std::nullopt}, {"inf", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(readNumber(c.text), c.value) << c.text;

    RegionalFormats comma;
    comma.decimalSeparator = ',';
    regional::set(comma);
    EXPECT_EQ(numberText(0.25), "0,25");
    // Written with a comma and read back, 1234.5678 comes back as the very same double.
    EXPECT_EQ(readNumber(numberText(1234.5678)), 1234.5678);
    regional::set(RegionalFormats{});
    EXPECT_EQ(numberText(0.25), "0.25");
}

// With no stored keys the defaults apply: cursor on, legend and symbols off, grid pattern 2,
// colour 8421504 and width 1 on both axes, automatic grid intervals, and a fixed period that is
// off with count 1.
TEST_F(DiagramSettings, FirstRunWithoutStoredKeysGivesTheDefaults)
{
    auto d = make();
    // Ladefehler being false means loading reported no error.
    EXPECT_FALSE(d->Ladefehler().toBool());
    EXPECT_TRUE(d->IsShowingCursor());
    EXPECT_FALSE(d->IsShowingLegend());
    EXPECT_FALSE(d->IsShowingSymbols());
    for (ChartAxis a : {ChartAxis::X, ChartAxis::Y}) {
        const GridLineStyle g = d->chart().gridStyle(a);
        EXPECT_EQ(g.pattern, 2);
        EXPECT_EQ(g.color, 8421504u);
        EXPECT_EQ(g.width, 1);
    }
    EXPECT_TRUE(d->Grid_Tauto());
    EXPECT_TRUE(d->Grid_Y1auto());
    EXPECT_TRUE(d->Grid_Y2auto());
    EXPECT_FALSE(d->fixedPeriod());
    EXPECT_EQ(d->fixedPeriodCount(), 1);
}

// Settings made in one control reach the next through the store. The legend is written at once, as
// "-1" for on; the rest is there after the first control ends.
TEST_F(DiagramSettings, RoundTripThroughTheStoreAcrossTwoLifetimes)
{
    {
        auto d = make();
        fill(*d);
        d->findChild<QAction*>("Legend")->trigger(); // saved at once
        EXPECT_EQ(openDisplayStore()->value("Buttons/Legend").toString(), "-1");
        d->ToggleCursor();
        d->SetSymbole(true);
        // Styles, grid and fixed period through the dialog.
        answerDialog([](QDialog* dlg) {
            dlg->findChild<QRadioButton*>("opt_Range(2)")->setChecked(true);
            box(dlg, "txb_T_Range")->setText("12");
            dlg->findChild<QComboBox*>("cmb_T_Range")->setCurrentIndex(1);
            dlg->findChild<QComboBox*>("cmb_Grid_Pattern_T")->setCurrentIndex(3);
            box(dlg, "txb_Grid_Width_Y1")->setText("2");
            box(dlg, "txb_Grid_Interval_Y1")->setText("0.25");
            dlg->findChild<QComboBox*>("cmb_Line_Y1")->setCurrentIndex(2);
            dlg->findChild<QComboBox*>("cmb_Line_Pattern_Y1")->setCurrentIndex(4);
            dlg->findChild<QComboBox*>("cmb_Symbol_Pattern_Y2")->setCurrentIndex(7); // shape 9
        });
        d->DialogSettings();
        EXPECT_TRUE(d->fixedPeriod());
    }
    const auto store = openDisplayStore();
    // Key names end in the group digit followed by a two-digit slot: Pattern103 is group 1 slot 3,
    // Pattern201 is group 2 slot 1. Pattern boxes store their index plus one: 3 gives "4" and 4
    // gives "5".
    EXPECT_EQ(store->value("Buttons/Cursor").toString(), "0");
    EXPECT_EQ(store->value("Lines/Pattern103").toString(), "5");
    EXPECT_EQ(store->value("Symbols/Pattern201").toString(), "9");
    EXPECT_EQ(store->value("Grid/Pattern_X").toString(), "4");
    EXPECT_EQ(store->value("Zoom/T_Range_Count").toString(), "12");

    // The table is reset, so the values checked next can only have come from the store.
    resetShared();
    auto d = make();
    EXPECT_FALSE(d->IsShowingCursor());
    EXPECT_TRUE(d->IsShowingLegend());
    EXPECT_TRUE(d->IsShowingSymbols());
    EXPECT_EQ(shared().curves[0][2].linePattern, 5);
    EXPECT_EQ(d->chart().style(1, 3).linePattern, 5);
    EXPECT_EQ(shared().curves[1][0].symbolShape, 9);
    EXPECT_EQ(d->chart().gridStyle(ChartAxis::X).pattern, 4);
    EXPECT_EQ(d->chart().gridStyle(ChartAxis::Y).width, 2);
    EXPECT_DOUBLE_EQ(shared().grid.y1Interval, 0.25);
    EXPECT_EQ(d->fixedPeriodCount(), 12);
    EXPECT_EQ(d->fixedPeriodUnit(), 1);
    // Count and unit of the fixed period are loaded, but the period itself starts off.
    EXPECT_FALSE(d->fixedPeriod()); // the period itself is off at creation
    // Symbols were on: the saved shape of slot 1 comes back.
    EXPECT_EQ(d->chart().symbolShape(1, 1), 2);
}

// Decimals written under a comma locale, or junk values, still load without an error or a box.
// Junk falls back to the key's default, or to off for a switch.
TEST_F(DiagramSettings, AStoreFromAnotherRegionOrWithBadValuesStillLoads)
{
    {
        const auto store = openDisplayStore();
        // "0,25" and "1.5" are both read, since either separator is accepted, as in readNumber.
        store->setValue("Grid/Y1_Grid_Count", "0,25"); // written under a comma locale
        store->setValue("Grid/Y2_Grid_Count", "1.5");
        store->setValue("Lines/Width101", "thick");   // no number: that key's default
        store->setValue("Lines/Color102", "255");
        store->setValue("Buttons/Legend", "yes");     // no number: off
        store->setValue("Buttons/Cursor", "0");
    }
    RegionalFormats comma;
    comma.decimalSeparator = ',';
    regional::set(comma);
    auto d = make();
    EXPECT_FALSE(d->Ladefehler().toBool());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_DOUBLE_EQ(shared().grid.y1Interval, 0.25);
    EXPECT_DOUBLE_EQ(shared().grid.y2Interval, 1.5);
    EXPECT_EQ(d->chart().style(1, 1).lineWidth, defaultCurveStyle(1, 1).lineWidth);
    EXPECT_EQ(d->chart().style(1, 2).lineColor, 255u);
    EXPECT_FALSE(d->IsShowingLegend());
    EXPECT_FALSE(d->IsShowingCursor());
    // Ending the control writes the store back, now with the current comma separator.
    d.reset();
    // Written back with this user's separator.
    EXPECT_EQ(openDisplayStore()->value("Grid/Y2_Grid_Count").toString(), "1,5");
}

// Ymin 20 and Ymax 15 are swapped into 15..20, and one new level is made.
TEST_F(DiagramSettings, EnteredYRangeIsOrderedAndMakesALevel)
{
    auto d = make();
    fill(*d);
    answerDialog([](QDialog* dlg) {
        // With no right-axis series, the dialog opens on option 0 with the right-axis zoom panel
        // hidden.
        EXPECT_TRUE(dlg->findChild<QRadioButton*>("opt_Range(0)")->isChecked());
        EXPECT_TRUE(dlg->findChild<QGroupBox*>("pan_Y2zoom")->isHidden());
        box(dlg, "txb_Ymin(1)")->setText("20");
        box(dlg, "txb_Ymax(1)")->setText("15");
    });
    d->DialogSettings();
    EXPECT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(d->AnsichtYmin(1).toDouble(), 15);
    EXPECT_DOUBLE_EQ(d->AnsichtYmax(1).toDouble(), 20);
}

// Equal Y values bring a warning. The dialog opens again still holding 7 and 7, and the second
// handler cancels, so nothing zooms.
TEST_F(DiagramSettings, EqualYValuesAreRefusedAndTheDialogReopensWithThem)
{
    auto d = make();
    fill(*d);
    answerDialog([](QDialog* dlg) {
        box(dlg, "txb_Ymin(1)")->setText("7");
        box(dlg, "txb_Ymax(1)")->setText("7");
    });
    QString reopened;
    // The second queued handler receives the reopened dialog.
    ui.dialogHandlers.push_back([&reopened](QDialog* dlg) {
        reopened = box(dlg, "txb_Ymin(1)")->text() + "/" + box(dlg, "txb_Ymax(1)")->text();
        return int(QDialog::Rejected);
    });
    d->DialogSettings();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The entered Y-values must be different, please enter new values!");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(reopened, "7/7");
    EXPECT_EQ(d->CurrentZoomLevel(), 0);
}

// Each case puts one bad value in one box. OK shows exactly one box titled Settings and keeps the
// dialog open, with that box's tab current and the box focused. 0 and 10000 both lie outside what
// the T range box accepts.
TEST_F(DiagramSettings, OkChecksStopAtTheFirstBadBox)
{
    auto d = make();
    fill(*d);
    const struct {
        const char* option; // option button to select
        const char* name;
        const char* text;
        const char* message;
        int tab;
    } cases[] = {
        {"opt_Range(0)", "txb_Ymax(1)", "x", "Invalid input of number!", 0},
        {"opt_Range(1)", "txb_XminDate", "31.12.1989", "Invalid input of date!", 0},
        {"opt_Range(1)", "txb_XmaxTime", "25:61", "Invalid input of time!", 0},
        {"opt_Range(2)", "txb_T_Range", "0", "Invalid input of number!", 0},
        {"opt_Range(2)", "txb_T_Range", "10000", "Invalid input of number!", 0},
        {"opt_Range(0)", "txb_Grid_Interval_T", "0", "Invalid input of number!", 1},
        {"opt_Range(0)", "txb_Grid_Width_T", "", "Invalid input of number!", 1},
        {"opt_Range(0)", "txb_Symbol_Width_Y2", "big", "Invalid input of number!", 2},
    };
    for (const auto& c : cases) {
        ui.messages.clear();
        bool accepted = true;
        size_t shownBeforeClosing = 0;
        QString focused;
        int tab = -1;
        ui.dialogHandlers.push_back([&](QDialog* dlg) {
            // The dialog is shown and activated so that focus is real and focusWidget can report
            // it.
            dlg->show();
            dlg->activateWindow();
            QApplication::processEvents();
            dlg->findChild<QRadioButton*>(c.option)->setChecked(true);
            dlg->findChild<QCheckBox*>("chk_Grid_Auto_T")->setChecked(false); // the interval box is enabled
            box(dlg, c.name)->setText(c.text);
            dlg->findChild<QPushButton*>("btn_Ok")->click();
            // The count is taken right after the click, so it covers only the box shown by OK.
            shownBeforeClosing = ui.messages.size();
            accepted = dlg->result() == QDialog::Accepted;
            tab = dlg->findChild<QTabWidget*>("Register")->currentIndex();
            // Pending events run so that the focus change has taken effect before it is read.
            QApplication::processEvents();
            if (QWidget* f = dlg->focusWidget())
                focused = f->objectName();
            dlg->hide();
            // Rejecting ends the session without applying anything.
            return int(QDialog::Rejected);
        });
        d->DialogSettings();
        EXPECT_FALSE(accepted) << c.name << " " << c.text;
        ASSERT_EQ(shownBeforeClosing, 1u) << c.name;
        EXPECT_EQ(ui.messages[0].text, c.message) << c.name;
        EXPECT_EQ(ui.messages[0].title, "Settings");
        EXPECT_EQ(tab, c.tab) << c.name;
        EXPECT_EQ(focused, c.name);
        EXPECT_EQ(d->CurrentZoomLevel(), 0);
    }
}

// The right grid's interval is checked whenever the right axis is in use,
// whatever tab is showing when OK is pressed.
TEST_F(DiagramSettings, RightGridIntervalIsCheckedOnEveryTab)
{
    auto d = make();
    fill(*d);
    QList<double> x(24), y(24);
    for (int i = 0; i < 24; ++i) {
        x[i] = T0 + i / 24.0;
        y[i] = 40 + i;
    }
    ASSERT_TRUE(d->SeriesAdd("Logger", 0, 2, 1, 24, QVariant::fromValue(x), QVariant::fromValue(y), "%rH",
                             "Humidity", false, 0, 0));
    // With 2 as the third argument, the series lands in group 2, the right axis.
    ASSERT_EQ(d->chart().seriesCount(2), 1) << "on the right axis";
    for (int shown : {0, 1, 2}) {
        SCOPED_TRACE(shown);
        ui.messages.clear();
        bool accepted = true;
        int tab = -1;
        QString focused;
        ui.dialogHandlers.push_back([&](QDialog* dlg) {
            dlg->show();
            dlg->activateWindow();
            QApplication::processEvents();
            dlg->findChild<QCheckBox*>("chk_Grid_Auto_Y2")->setChecked(false);
            box(dlg, "txb_Grid_Interval_Y2")->setText("0");
            dlg->findChild<QTabWidget*>("Register")->setCurrentIndex(shown);
            dlg->findChild<QPushButton*>("btn_Ok")->click();
            accepted = dlg->result() == QDialog::Accepted;
            tab = dlg->findChild<QTabWidget*>("Register")->currentIndex();
            QApplication::processEvents();
            if (QWidget* f = dlg->focusWidget())
                focused = f->objectName();
            dlg->hide();
            return int(QDialog::Rejected);
        });
        d->DialogSettings();
        EXPECT_FALSE(accepted);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Invalid input of number!");
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(focused, "txb_Grid_Interval_Y2");
    }
    // The refused dialog applied nothing, so the right grid is still automatic.
    EXPECT_TRUE(d->Grid_Y2auto()) << "nothing was taken over";
}

// Option 0 shows the full range, option 1 a from-to range, option 2 a fixed period.
TEST_F(DiagramSettings, TimeRangeOptions)
{
    auto d = make();
    fill(*d);
    double a = T0 + 0.25, b = T0 + 0.5;
    // The view is 06:00 to 12:00 with values 10..30, as level 1.
    d->ZoomExplizit(1, a, b, 10, 30);
    ASSERT_EQ(d->CurrentZoomLevel(), 1);
    // "all": the full range, whatever the date boxes hold.
    answerDialog([](QDialog* dlg) {
        // With this zoom, the dialog opens on from-to, its boxes showing the view's start: T0 +
        // 0.25 is 06:00:00.
        EXPECT_TRUE(dlg->findChild<QRadioButton*>("opt_Range(1)")->isChecked());
        EXPECT_EQ(box(dlg, "txb_XminDate")->text(), "01.02.2024");
        EXPECT_EQ(box(dlg, "txb_XminTime")->text(), "06:00:00");
        box(dlg, "txb_XminDate")->setText("nonsense");
        // Choosing all ignores the junk left in the date box. The view becomes T0 to the last
        // point at 23:00, T0 + 23 / 24, as level 2.
        dlg->findChild<QRadioButton*>("opt_Range(0)")->setChecked(true);
    });
    d->DialogSettings();
    EXPECT_EQ(d->CurrentZoomLevel(), 2);
    EXPECT_DOUBLE_EQ(d->AnsichtTmin().toDouble(), T0);
    EXPECT_DOUBLE_EQ(d->AnsichtTmax().toDouble(), T0 + 23 / 24.0);

    // From-to, entered the wrong way round.
    answerDialog([](QDialog* dlg) {
        dlg->findChild<QRadioButton*>("opt_Range(1)")->setChecked(true);
        box(dlg, "txb_XminDate")->setText("01.02.2024");
        box(dlg, "txb_XminTime")->setText("12:00:00");
        box(dlg, "txb_XmaxDate")->setText("01.02.2024");
        box(dlg, "txb_XmaxTime")->setText("03:00:00");
    });
    d->DialogSettings();
    EXPECT_NEAR(d->AnsichtTmin().toDouble(), T0 + 3 / 24.0, 1e-9);
    EXPECT_NEAR(d->AnsichtTmax().toDouble(), T0 + 0.5, 1e-9);

    // A fixed period of 2 hours ends where the view ends.
    answerDialog([](QDialog* dlg) {
        dlg->findChild<QRadioButton*>("opt_Range(2)")->setChecked(true);
        box(dlg, "txb_T_Range")->setText("2");
        dlg->findChild<QComboBox*>("cmb_T_Range")->setCurrentIndex(1);
    });
    d->DialogSettings();
    EXPECT_TRUE(d->fixedPeriod());
    EXPECT_NEAR(d->AnsichtTmin().toDouble(), T0 + 10 / 24.0, 1e-9);
    EXPECT_NEAR(d->AnsichtTmax().toDouble(), T0 + 0.5, 1e-9);
}

// The boxes show fewer decimals than the view's bounds. An OK without changes must not take the
// rounded text as new values, so no level is added and the bounds stay exact.
TEST_F(DiagramSettings, OkWithoutChangesMakesNoLevel)
{
    auto d = make();
    fill(*d);
    // A view whose bounds have more decimals than the boxes show.
    double a = T0 + 0.123456789, b = T0 + 0.7654321;
    d->ZoomExplizit(1, a, b, 11.123456789, 29.987654321);
    const double ymin = d->AnsichtYmin(1).toDouble(), tmin = d->AnsichtTmin().toDouble();
    answerDialog([](QDialog*) {});
    d->DialogSettings();
    EXPECT_EQ(d->CurrentZoomLevel(), 1);
    EXPECT_DOUBLE_EQ(d->AnsichtYmin(1).toDouble(), ymin);
    EXPECT_DOUBLE_EQ(d->AnsichtTmin().toDouble(), tmin);
}

// A colour picked and then cancelled already sits in the shared table, but is not drawn. The next
// OK, even without changes, applies it.
TEST_F(DiagramSettings, ACancelledColourIsCarriedByTheNextOk)
{
    auto d = make();
    fill(*d);
    const quint32 before = d->chart().style(1, 1).lineColor;
    // The queued colour answers the colour picker that the button opens.
    ui.colors.push_back(QColor(10, 20, 30));
    ui.dialogHandlers.push_back([](QDialog* dlg) {
        dlg->findChild<QPushButton*>("btn_Line_Color_Y1")->click();
        return int(QDialog::Rejected);
    });
    d->DialogSettings();
    EXPECT_EQ(d->chart().style(1, 1).lineColor, before);
    // rgbCode packs the three components into the same code the table stores.
    EXPECT_EQ(shared().curves[0][0].lineColor, rgbCode(10, 20, 30));
    answerDialog([](QDialog*) {});
    d->DialogSettings();
    EXPECT_EQ(d->chart().style(1, 1).lineColor, rgbCode(10, 20, 30));
}

// The end of the control saves the style table, so a colour chosen in a
// cancelled dialog reaches the store and the next control draws it.
TEST_F(DiagramSettings, ACancelledColourIsCarriedToTheEndOfTheControl)
{
    const quint32 chosen = rgbCode(10, 20, 30);
    {
        auto d = make();
        fill(*d);
        ui.colors.push_back(QColor(10, 20, 30));
        ui.dialogHandlers.push_back([](QDialog* dlg) {
            dlg->findChild<QPushButton*>("btn_Line_Color_Y1")->click();
            return int(QDialog::Rejected);
        });
        d->DialogSettings();
        ASSERT_NE(d->chart().style(1, 1).lineColor, chosen) << "not drawn before an OK";
    }
    // Lines/Color101 is group 1, slot 1.
    EXPECT_EQ(openDisplayStore()->value("Lines/Color101").toUInt(), chosen);
    resetShared();
    auto d = make();
    fill(*d);
    EXPECT_EQ(d->chart().style(1, 1).lineColor, chosen);
}

// Switching symbols off remembers the shapes drawn; doing it again while they
// are off (the switch twice, or the dialog's OK) must not overwrite them with
// "no symbol", which the end of the control would then save.
TEST_F(DiagramSettings, SymbolShapesSwitchedOffTwiceAreStillRemembered)
{
    {
        auto d = make();
        fill(*d);
        shared().curves[0][0].symbolShape = 5;
        d->SetSymbole(true);
        ASSERT_EQ(d->chart().symbolShape(1, 1), 5);
        // The first switch off remembers shape 5. The second switch off and the OK, both while
        // symbols are already off, must keep it.
        d->SetSymbole(false);
        d->SetSymbole(false);
        answerDialog([](QDialog*) {});
        d->DialogSettings();
        EXPECT_EQ(d->chart().symbolShape(1, 1), 1);
        // Shapes are saved only while symbols are on; the table's shape
        // differs, so that the saved one shows where it came from.
        shared().curves[0][0].symbolShape = 9;
        d->SetSymbole(true);
    }
    // Shape 5, not the table's 9, was saved.
    EXPECT_EQ(openDisplayStore()->value("Symbols/Shape101").toInt(), 5);
    resetShared();
    auto d = make();
    // The new control starts with symbols on, as stored, and draws the stored shape 5 in slot 1.
    ASSERT_TRUE(d->IsShowingSymbols());
    EXPECT_EQ(d->chart().symbolShape(1, 1), 5);
}

// Twenty explicit zooms fill the history, each narrower by 0.001 day at both ends. A level from
// the dialog is then refused with the box, and the history stays at 20.
TEST_F(DiagramSettings, AFullHistoryRefusesTheDialogsLevel)
{
    auto d = make();
    fill(*d);
    for (int i = 0; i < 20; ++i) {
        double a = T0 + i * 0.001, b = T0 + 0.9 - i * 0.001;
        d->ZoomExplizit(1, a, b, 10, 30);
    }
    ASSERT_EQ(d->CurrentZoomLevel(), 20);
    answerDialog([](QDialog* dlg) { box(dlg, "txb_Ymin(1)")->setText("12"); });
    d->DialogSettings();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Max 20 Zooms!");
    EXPECT_EQ(d->CurrentZoomLevel(), 20);
}

// A right press on the chart opens the settings dialog. dialogsShown records its object name.
TEST_F(DiagramSettings, RightClickOnTheChartOpensTheDialog)
{
    auto d = make();
    fill(*d);
    QWidget* chart = d->chart().widget();
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(100, 100), chart->mapToGlobal(QPointF(100, 100)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &e);
    ASSERT_EQ(ui.dialogsShown.size(), 1u);
    EXPECT_EQ(ui.dialogsShown[0], "frm_DiagrammSettings");
}

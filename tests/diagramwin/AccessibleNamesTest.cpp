// Every window a user meets, walked as a screen reader meets it: the device
// windows of a pH meter and a Multilogger on the demo bus (every tab), the
// dialogs their menus open, a live-trend diagram with its measuring panel,
// the chart's own dialogs, the interface and language dialogs and the main
// window's toolbar. A control without a name fails here with its class and
// object name.

#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicelink/frm_ConfigCom.h"
#include "devicelink/frm_QDMOeffnen.h"
#include "devicewindow/PcRecording.h"
#include "devicewindow/frm_PcAufzeichnung.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "diagram/frm_DiagrammLoeschen.h"
#include "diagram/frm_LabelsLoeschen.h"
#include "diagramwin/frm_Diagramm.h"
#include "diagramwin/frm_DiagrammOeffnen.h"
#include "logger/LoggerDialogs.h"
#include "logger/frm_QDMLoggerStoppen.h"
#include "ordalink/DemoBus.h"
#include "recording/PcRecorder.h"
#include "recording/RecordClock.h"
#include "recording/RecordingFiles.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/frm_ConfigSprache.h"
#include "shell/Texts.h"
#include "support/AccessibleWalk.h"
#include "DemoDesk.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kMulti = 3; // Multilogger: a logger with four channels
constexpr int16_t kPh = 10;   // pH meter, no logger

// Declared early because Walk::run takes it before its definition below.
struct AccessibleNames;

// One test parameter: id becomes the test name in the instantiation below, name is what PrintTo
// shows, and run drives the fixture through the windows.
struct Walk {
    const char* id; // the test's name
    const char* name;
    std::function<void(AccessibleNames&)> run;
};

// Lets gtest print a parameter by its name, not as raw bytes, in test listings and failures.
void PrintTo(const Walk& w, std::ostream* os)
{
    *os << w.name;
}

// Each test gets a fresh demo desk (main window, demo bus, scripted UI, clocks) from SetUp and
// releases it in TearDown.
struct AccessibleNames : ::testing::TestWithParam<Walk>, DemoDesk {
    QStringList walked;   // what the walk has seen, to prove it saw it
    QStringList nameless; // "<where>: <control>"

    void SetUp() override { setUpDesk(); }
    void TearDown() override { tearDownDesk(); }

    // The window as it is, then every page of each tab widget in it (the
    // page in front is put back).
    void walk(const QString& where, QWidget* root)
    {
        // Recorded first, so a walk that reaches nothing leaves the list empty and fails the test.
        walked << where;
        // The same control can be found again on each tab page, so an entry already listed is not
        // added twice.
        const auto collect = [&] {
            // Tool bars show and hide their widgets when they lay out.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const QString& n : accessiblewalk::nameless(root))
                if (!nameless.contains(where + QStringLiteral(": ") + n))
                    nameless << where + QStringLiteral(": ") + n;
        };
        collect();
        // Hidden tab widgets are skipped; the front page was covered by the first collect, and
        // disabled or hidden tabs are left alone.
        for (QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible())
                continue;
            const int front = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i) || i == front)
                    continue;
                tabs->setCurrentIndex(i);
                walked << where + QStringLiteral(" tab ") + tabs->tabText(i);
                collect();
            }
            // Restores the page that was in front before the walk.
            tabs->setCurrentIndex(front);
        }
    }
    // A modal dialog that `command` opens: shown for the walk (the scripted
    // services never show it), then `finish` answers it.
    void walkDialog(const QString& where, const std::function<void()>& command,
                    std::function<int(QDialog*)> finish = {})
    {
        // Captured by reference, so the handler must not outlive this call; it is cleared as soon
        // as the command returns.
        bool opened = false;
        // Every dialog the command opens is shown, walked and answered. Without a finish it is
        // rejected, so nothing it would apply takes effect.
        ui.dialogHandlers.push_back([this, where, finish, &opened](QDialog* d) {
            opened = true;
            d->show();
            walk(where, d);
            const int r = finish ? finish(d) : int(QDialog::Rejected);
            d->hide();
            return r;
        });
        command();
        ui.dialogHandlers.clear();
        // When the dialog never appeared, the last message the scripted UI got is added, since it
        // often says why.
        EXPECT_TRUE(opened) << where.toStdString() << " did not open"
                            << (ui.messages.empty() ? std::string() : ": " + ui.messages.back().text.toStdString());
    }
    // Opens a device window through the main window as the device list would, by its list text and
    // bus address. The result is null if that slot is not a device window; otherwise the fixture's
    // clock drives its recording.
    frm_QDM* open(int16_t address)
    {
        const int slot = mdi->OpenDeviceWindow(devicesearch::listText(address, demo->instrument(address)->identity), address);
        auto* w = dynamic_cast<frm_QDM*>(registry().device(slot));
        if (w)
            w->setRecordingClock(&clock);
        return w;
    }
    // Returns the first registered diagram that is a frm_Diagramm, or null.
    frm_Diagramm* firstDiagram() const
    {
        for (int i = 1; i < registry().diagramCount(); ++i)
            if (auto* d = dynamic_cast<frm_Diagramm*>(registry().diagram(i)))
                return d;
        return nullptr;
    }
};


// Built once and shared by ValuesIn and every instance, so each Walk must stay valid for the whole
// run.
const std::vector<Walk>& walks()
{
    static const std::vector<Walk> all = {
        {"MainWindow", "main window", [](AccessibleNames& t) {
             t.mdi->setTexts(); // as at the program's start
             t.walk(QStringLiteral("main window"), t.mdi.get());
             // The about box opens through the same dialog handler as any modal dialog.
             t.walkDialog(QStringLiteral("about box"), [&t] { t.mdi->showAbout(); });
         }},
        {"PhMeter", "pH meter window", [](AccessibleNames& t) {
             frm_QDM* w = t.open(kPh);
             // An ASSERT here ends only this lambda, but the failure still fails the test.
             ASSERT_NE(w, nullptr);
             t.walk(QStringLiteral("pH meter"), w);
         }},
        {"MultiloggerAndLoggerDialogs", "Multilogger window and its logger dialogs", [](AccessibleNames& t) {
             frm_QDM* w = t.open(kMulti);
             ASSERT_NE(w, nullptr);
             t.walk(QStringLiteral("Multilogger"), w);
             // Each menu item is looked up by its object name and triggered, and the dialog it
             // opens is walked.
             for (const char* item : {"mnu_MStart", "mnu_MLesen"})
                 t.walkDialog(QString::fromLatin1(item), [w, item] { w->menuItem(QString::fromLatin1(item))->trigger(); });
             // With one logger these two act without asking which; shown here
             // as they are when several loggers are open.
             logger::frm_QDMLoggerStoppen stop(t.mdi.get());
             stop.Form_Load();
             stop.show();
             t.walk(QStringLiteral("stop logger"), &stop);
             logger::frm_QDMLoggerLoeschen clear(t.mdi.get());
             clear.Form_Load();
             clear.show();
             t.walk(QStringLiteral("clear logger"), &clear);
         }},
        {"RecordOnPcAndLiveTrend", "Record on PC dialog and live trend", [](AccessibleNames& t) {
             frm_QDM* w = t.open(kMulti);
             ASSERT_NE(w, nullptr);
             // The finish sets a 10-second interval with the live trend, presses OK and returns
             // the result. A dialog of another class is rejected, and the check below then fails.
             t.walkDialog(QStringLiteral("Record on PC"), [w] { w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger(); },
                          [](QDialog* d) {
                 auto* dlg = dynamic_cast<devicewindow::frm_PcAufzeichnung*>(d);
                 if (!dlg)
                     return int(QDialog::Rejected);
                 dlg->txb_Intervall->setValue(10);
                 dlg->chk_LiveTrend->setChecked(true);
                 dlg->btn_Ok->click();
                 return dlg->result();
             });
             ASSERT_TRUE(w->PcAufzeichnungLaeuft());
             // The fixture's clock and the demo bus clock both move on by one 10-second interval
             // before the recorder polls.
             t.clock.advanceMs(10000);
             t.demo->clock().advanceSeconds(10);
             w->pcRecording()->recorder()->poll();
             t.walk(QStringLiteral("Multilogger recording"), w);
             t.walkDialog(QStringLiteral("print dialog"), [w] { w->menuItem(QStringLiteral("mnu_DDrucken"))->trigger(); });
             t.walkDialog(QStringLiteral("export settings"), [w] { w->menuItem(QStringLiteral("mnu_DExport"))->trigger(); });
             // The live trend window that recording with chk_LiveTrend opened.
             frm_Diagramm* d = t.firstDiagram();
             ASSERT_NE(d, nullptr);
             t.walk(QStringLiteral("live trend"), d);
             // The measuring panel adds controls, so the same window is walked a second time.
             d->Diagram1->ToggleMeasure();
             t.walk(QStringLiteral("live trend measuring"), d);
             t.walkDialog(QStringLiteral("chart settings"), [d] { d->Diagram1->DialogSettings(); });
         }},
        {"SeriesPicker", "series picker", [](AccessibleNames& t) {
             t.open(kPh);
             frm_DiagrammOeffnen dlg(true, 0, t.mdi.get());
             dlg.show();
             t.walk(QStringLiteral("series picker"), &dlg);
         }},
        {"ChartRemoveDialogs", "chart's remove-series and remove-labels dialogs", [](AccessibleNames& t) {
             // One unit per entry list, index for index.
             const QString units[2] = {QStringLiteral("°C"), QStringLiteral("%rH")};
             const QStringList entries[2] = {{QStringLiteral("Logger 1 Temperature")}, {QStringLiteral("Logger 1 Humidity")}};
             frm_DiagrammLoeschen series(units, entries, t.mdi.get());
             series.show();
             t.walk(QStringLiteral("remove series"), &series);
             frm_LabelsLoeschen labels({QStringLiteral("peak"), QStringLiteral("start")}, t.mdi.get());
             labels.show();
             t.walk(QStringLiteral("remove labels"), &labels);
         }},
        {"InterfaceAndLanguageDialogs", "interface and language dialogs", [](AccessibleNames& t) {
             t.walkDialog(QStringLiteral("interface dialog"), [&t] { ShowInterfaceDialog(t.mdi.get()); });
             t.walkDialog(QStringLiteral("language dialog"), [&t] { ShowLanguageDialog(t.mdi.get()); });
         }},
        {"SearchDialog", "search dialog", [](AccessibleNames& t) {
             // The search dialog is walked, then unloadInstance is called on it.
             t.walkDialog(QStringLiteral("search dialog"), [&t] { frm_QDMOeffnen::Show(t.mdi.get()); });
             frm_QDMOeffnen::unloadInstance();
         }},
    };
    return all;
}

// Passes only if the walk saw at least one window and no control lacked a name; the failure lists
// every nameless control with its place.
TEST_P(AccessibleNames, EveryControlHasANameForTheScreenReader)
{
    GetParam().run(*this);
    EXPECT_FALSE(walked.isEmpty());
    EXPECT_TRUE(nameless.isEmpty()) << nameless.join(QLatin1Char('\n')).toStdString();
}

// Each test is named by the Walk's id.
INSTANTIATE_TEST_SUITE_P(Windows, AccessibleNames, ::testing::ValuesIn(walks()),
                         [](const ::testing::TestParamInfo<Walk>& p) { return std::string(p.param.id); });

// The walk itself: a button without text or tip, a line edit without label, a
// tab without text and a combo box with only its item are reported; named and
// labelled ones are not.
TEST(AccessibleWalk, ReportsNamelessControlsAndTabs)
{
    // A probe with known cases: four controls are nameless (bare button, bare line edit, a combo
    // box with only an item, a tab without text). The rest are named by text, accessible name,
    // buddy label or tab text.
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("Probe"));
    auto* named = new QPushButton(QStringLiteral("&Ok"), &probe);
    auto* tipped = new QPushButton(&probe);
    tipped->setToolTip(QStringLiteral("Follow"));
    tipped->setAccessibleName(QStringLiteral("Follow"));
    auto* bare = new QPushButton(&probe);
    bare->setObjectName(QStringLiteral("btn_Bare"));
    auto* edit = new QLineEdit(&probe);
    edit->setObjectName(QStringLiteral("txb_Bare"));
    auto* unitBox = new QComboBox(&probe); // speaks "seconds", yet nameless
    unitBox->setObjectName(QStringLiteral("cmb_Bare"));
    unitBox->addItem(QStringLiteral("seconds"));
    auto* labelled = new QComboBox(&probe);
    labelled->addItem(QStringLiteral("hours"));
    auto* label = new QLabel(QStringLiteral("&Unit"), &probe);
    // The buddy label's text names the combo box, so it is not reported.
    label->setBuddy(labelled);
    auto* tabs = new QTabWidget(&probe);
    tabs->addTab(new QWidget, QStringLiteral("Data"));
    // This tab has no text; it is reported by its index, which counts from 0, as "tab 1".
    tabs->addTab(new QWidget, QString());
    tabs->tabBar()->setObjectName(QStringLiteral("bar"));
    auto* layout = new QVBoxLayout(&probe);
    // All controls go into a layout so they are visible once the probe is shown.
    for (QWidget* w : {static_cast<QWidget*>(named), static_cast<QWidget*>(tipped), static_cast<QWidget*>(bare),
                       static_cast<QWidget*>(edit), static_cast<QWidget*>(tabs), static_cast<QWidget*>(unitBox),
                       static_cast<QWidget*>(label), static_cast<QWidget*>(labelled)})
        layout->addWidget(w);
    probe.show();
    const QStringList found = accessiblewalk::nameless(&probe);
    // The count of exactly 4 also shows that named controls and the label itself are not reported.
    EXPECT_EQ(found.size(), 4) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("btn_Bare")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("txb_Bare")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("tab 1 of QTabBar bar")).size() == 1);
    EXPECT_TRUE(found.filter(QStringLiteral("cmb_Bare")).size() == 1);
}

} // namespace

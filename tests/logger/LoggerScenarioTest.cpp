// The logger as a user drives it: the main window and real device windows on
// the demo bus's built-in instruments, the logger dialogs answered through
// the scripted UI services. With KORVEX_SHOTS set to a folder, pictures of
// the windows are saved there along the way.

#include "LoggerFixture.h"

#include "data/DataGridView.h"
#include "devicewindow/frm_QDM.h"
#include "logger/LoggerDialogs.h"
#include "logger/frm_QDMLoggerLesen.h"
#include "logger/frm_QDMLoggerStarten.h"
#include "logger/frm_QDMLoggerStoppen.h"
#include "shell/MainWindow.h"
#include "shell/frm_WaitProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace loggertest;

namespace {

void shot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KORVEX_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

template <class D>
std::function<int(QDialog*)> handle(std::function<void(D&)> f)
{
    return [f](QDialog* d) {
        auto* dlg = dynamic_cast<D*>(d);
        EXPECT_NE(dlg, nullptr) << qPrintable(d->objectName());
        if (dlg) {
            dlg->show();
            ui::services().processEvents();
            f(*dlg);
        }
        return int(d->result());
    };
}

void tickOnly(logger::LoggerDialogBase& d, const QString& caption)
{
    for (QCheckBox* c : d.chk_QDM)
        c->setChecked(c->text() == caption);
}

} // namespace

class LoggerScenario : public LoggerTest {
protected:
    void SetUp() override
    {
        LoggerTest::SetUp();
        texts::setLanguageOffset(2000);
        appState().ErrorPrefix = QStringLiteral("Error ");
        auto demo = std::make_unique<ordalink::DemoBus>();
        demo->clock().setRunning(false);
        demo->OLOpenCom(1, 4800, 8);
        demo_ = demo.get();
        ordalink::install(std::move(demo));
        appState().ComPort = 1;
        ShellHooks& h = shellHooks();
        h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
        h.loggerStart = [](QWidget* p) { logger::LoggerStarten(p); };
        h.loggerStop = [](QWidget* p) { logger::LoggerStoppen(p); };
        h.loggerRead = [](QWidget* p) { logger::LoggerLesen(p); };
        h.loggerClear = [](QWidget* p) { logger::LoggerLoeschen(p); };
        h.closeLoggerDialogs = [] { logger::closeLoggerDialogs(); };
        mdi_ = std::make_unique<MDI>();
        mdi_->resize(1400, 900);
        mdi_->show();
        appState().InterfaceOpen = true;
        mdi_->QDM_Aktiv = -1;
    }
    void TearDown() override
    {
        mdi_.reset();
        shellHooks() = ShellHooks{};
        registry().reset();
        ordalink::install(nullptr);
    }

    frm_QDM* openWindow(const QString& name, int16_t address)
    {
        const int slot = mdi_->OpenDeviceWindow(name, address);
        ui::services().processEvents();
        return dynamic_cast<frm_QDM*>(registry().DeviceWindows[static_cast<size_t>(slot)].data());
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            mdi_->timerTick();
    }

    std::unique_ptr<MDI> mdi_;
    ordalink::DemoBus* demo_ = nullptr;
};

TEST_F(LoggerScenario, StartWatchStopReadStoreRecordingsClear)
{
    frm_QDM* th = openWindow("TH-Logger", 1);
    frm_QDM* multi = openWindow("Multilogger", 3);
    frm_QDM* hand = openWindow("Handlogger", 8);
    ASSERT_TRUE(th && multi && hand);
    ASSERT_TRUE(th->IsLogger() && th->IsAktiv());
    ticks(2);
    shot(mdi_.get(), "01_three_loggers");

    // Restart the TH logger cyclically every 2 s; the restart question is
    // answered with OK.
    ui_.answers = {ui::Answer::Ok};
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerStarten>([&](logger::frm_QDMLoggerStarten& d) {
        EXPECT_EQ(d.listedCount(), 3);
        tickOnly(d, th->windowTitle());
        d.opt_Logger[1]->click();
        d.txb_Zykluszeit->setText(QStringLiteral("2 s"));
        shot(&d, "02_start_dialog");
        d.btn_Ok->click();
    }));
    mdi_->LoggerStarten();
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(th->loggerState().LoggerZykluszeit, 2);
    EXPECT_EQ(th->Info_Datensaetze(), 1) << "the first record is taken at the start";

    demo_->clock().advanceSeconds(61);
    ticks(8);
    EXPECT_EQ(th->Info_Datensaetze(), 31) << "then one every 2 s";
    EXPECT_TRUE(th->lbl_Datensaetze->text().startsWith(QStringLiteral("31 ")));
    shot(th, "03_recording_grows");

    // Stop it (the manual logger also counts as recording: untick it).
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerStoppen>([&](logger::frm_QDMLoggerStoppen& d) {
        shot(&d, "04_stop_dialog");
        tickOnly(d, th->windowTitle());
        d.btn_Ok->click();
    }));
    mdi_->LoggerStoppen();
    EXPECT_FALSE(th->IsAktiv());
    EXPECT_EQ(th->lbl_LoggerZustand[0]->text(), texts::T(1709));

    // Read it out: progress, then the grid.
    bool progressSeen = false;
    ui_.onProcessEvents = [&] {
        if (frm_WaitProgress* wp = frm_WaitProgress::instance(); wp->isVisible() && !progressSeen) {
            progressSeen = true;
            shot(wp, "05_progress");
        }
    };
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerLesen>([&](logger::frm_QDMLoggerLesen& d) {
        shot(&d, "05_read_dialog");
        tickOnly(d, th->windowTitle());
        d.btn_Ok->click();
    }));
    mdi_->LoggerLesen();
    ui_.onProcessEvents = nullptr;
    EXPECT_EQ(th->Datensaetze(), 31);
    EXPECT_EQ(th->Register->currentIndex(), frm_QDM::TabDaten);
    EXPECT_EQ(registry().DeviceSlot[static_cast<size_t>(th->MyIndex())].Unsaved, -1);
    th->showNormal();
    shot(th, "06_read_grid");

    // Manual logger: start manual recording (a manual logger waiting for key
    // presses is asked nothing and keeps its records), two key presses with
    // L-Ids and one record from the program, then a read-out showing the
    // L-Id texts.
    ui_.messages.clear();
    ui_.answers = {ui::Answer::Ok};
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerStarten>([&](logger::frm_QDMLoggerStarten& d) {
        tickOnly(d, hand->windowTitle());
        d.opt_Logger[0]->click();
        d.btn_Ok->click();
    }));
    mdi_->LoggerStarten();
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(demo_->instrument(8)->logger.manual.size(), 25u);
    demo_->clock().advanceSeconds(30);
    ASSERT_TRUE(demo_->pressStoreKey(8, 2));
    demo_->clock().advanceSeconds(30);
    ASSERT_TRUE(demo_->pressStoreKey(8, 4));
    hand->menuItem(QStringLiteral("mnu_MStore"))->trigger();
    ticks(8);
    const int manualCount = static_cast<int>(demo_->instrument(8)->logger.manual.size());
    EXPECT_EQ(hand->Info_Datensaetze(), manualCount);
    ui_.answers = {ui::Answer::Yes};
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerLesen>([&](logger::frm_QDMLoggerLesen& d) {
        tickOnly(d, hand->windowTitle());
        d.btn_Ok->click();
    }));
    mdi_->LoggerLesen();
    const kxdata::MeasurementDataSet& hd = hand->dataSet();
    ASSERT_EQ(hd.P_Daten_Datensaetze(), manualCount);
    EXPECT_EQ(hd.DatenKanalzahl(), 3);
    EXPECT_EQ(hd.Daten_Y(3, manualCount - 1), 4.0);
    EXPECT_EQ(hd.ZusLoggerKanal1Text(4).trimmed(), QStringLiteral("Zulauf"));
    shot(hand, "07_manual_with_lids");

    // Multi-recording logger: the recordings tab, then a double click on the
    // third recording reads it.
    emit multi->Register->tabBarClicked(frm_QDM::TabAufzeichnungen);
    ASSERT_EQ(multi->grd_Aufzeichnungen->rowCount(), 3);
    shot(multi, "08_recordings_tab");
    emit multi->grd_Aufzeichnungen->cellDoubleClicked(2, 0);
    EXPECT_EQ(multi->Datensaetze(), 200);
    EXPECT_EQ(multi->loggerState().GeleseneAufzeichnung, 2);
    shot(multi, "09_third_recording");
    emit multi->Register->tabBarClicked(frm_QDM::TabAufzeichnungen);
    EXPECT_EQ(multi->grd_Aufzeichnungen->selectionModel()->selectedRows().value(0).row(), 2);

    // Clear the multi-recording logger.
    ui_.messages.clear();
    ui_.answers = {ui::Answer::Ok};
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerLoeschen>([&](logger::frm_QDMLoggerLoeschen& d) {
        shot(&d, "10_clear_dialog");
        tickOnly(d, multi->windowTitle());
        d.btn_Ok->click();
    }));
    mdi_->LoggerLoeschen();
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_EQ(ui_.messages[0].text, texts::T(1741));
    EXPECT_EQ(multi->loggerState().Aufzeichnungen, 0);
    EXPECT_FALSE(multi->loggerState().AufzeichnungGelesen);
    shot(multi, "11_cleared");
    EXPECT_FALSE(appState().LoggerDialogOpen);
    EXPECT_FALSE(appState().ReadoutRunning);
}

TEST_F(LoggerScenario, CancelAndPulledPlugDuringReadout)
{
    frm_QDM* th = openWindow("TH-Logger", 1);
    ASSERT_TRUE(th);
    // Stop the running recording first (the read-out would ask).
    logger::LoggerStop(*th);
    ASSERT_EQ(th->Info_Datensaetze(), 3000);
    demo_->setLatencyMs(1); // let the progress dialog pass events within the read

    // Cancel after some blocks: only complete blocks stay.
    ui_.onProcessEvents = [&] {
        if (ui_.processEventsCalls == 3) {
            shot(frm_WaitProgress::instance(), "05_progress");
            frm_WaitProgress::instance()->cancelButton()->click();
        }
    };
    mdi_->LoggerLesen();
    const int32_t kept = th->Datensaetze();
    shot(th, "12_cancelled_read");
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 3000);
    EXPECT_EQ(kept % 120, 0);
    EXPECT_DOUBLE_EQ(th->dataSet().LoggerdatenStopp, th->dataSet().Daten_T(kept));

    // Pull the plug during the next read-out: it ends with a message.
    ui_.messages.clear();
    ui_.processEventsCalls = 0;
    ui_.answers = {ui::Answer::No}; // keep the unsaved data unsaved, read anyway
    ui_.onProcessEvents = [&] {
        if (ui_.processEventsCalls == 3)
            demo_->instrument(1)->pullPlug();
    };
    mdi_->LoggerLesen();
    ui_.onProcessEvents = nullptr;
    ASSERT_FALSE(ui_.messages.empty());
    EXPECT_TRUE(ui_.lastMessage()->text.contains(QStringLiteral("-23"))) << qPrintable(ui_.lastMessage()->text);
    EXPECT_EQ(th->Datensaetze() % 120, 0);
    shot(th, "13_plug_pulled");

    // The window keeps working: the timer finds the instrument lost.
    demo_->instrument(1)->plugIn();
    ticks(2);
    EXPECT_FALSE(appState().ReadoutRunning);
}

// The plug goes after the read-out asked for the logger status and before
// the first block: the read-out is refused with text 1703 and the data read
// before stay in the window, to be saved.
TEST_F(LoggerScenario, PlugPulledBeforeTheFirstBlockKeepsTheDataReadBefore)
{
    frm_QDM* th = openWindow("TH-Logger", 1);
    ASSERT_TRUE(th);
    logger::LoggerStop(*th);
    mdi_->LoggerLesen();
    ASSERT_EQ(th->Datensaetze(), 3000);
    const double lastValue = th->dataSet().Daten_Y(1, 3000);

    ui_.messages.clear();
    ui_.answers = {ui::Answer::No}; // don't save first, read anyway
    // The read dialog asks for the status once, the read-out once more.
    demo_->instrument(1)->pullPlugAfter(229, 2);
    mdi_->LoggerLesen();
    ASSERT_TRUE(demo_->instrument(1)->unplugged) << "the plug was pulled during the read-out";
    size_t lost = 0;
    for (const auto& m : ui_.messages) {
        EXPECT_FALSE(m.text.contains(QStringLiteral("-23"))) << qPrintable(m.text);
        lost += m.text == texts::T(1703);
    }
    EXPECT_EQ(lost, 1u);
    EXPECT_EQ(th->Datensaetze(), 3000);
    EXPECT_TRUE(th->dataSet().DatenVorhanden);
    EXPECT_EQ(th->dataSet().Daten_Y(1, 3000), lastValue);
    EXPECT_FALSE(th->dataGrid->isHidden());
    EXPECT_EQ(registry().DeviceSlot[static_cast<size_t>(th->MyIndex())].Unsaved, -1);
    EXPECT_EQ(th->Basisadresse(), 0);
    EXPECT_TRUE(th->pic_Uhr->isHidden());
    EXPECT_FALSE(appState().ReadoutRunning);
    shot(th, "14_plug_pulled_data_kept");

    // The timer leaves the window and its data alone.
    QPointer<frm_QDM> alive = th;
    ticks(3);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_EQ(th->Datensaetze(), 3000);
    EXPECT_EQ(lost, 1u);
}

// Switching a manual logger off or to cyclic mode erases its records: both
// are asked first, and Cancel leaves the records where they are.
TEST_F(LoggerScenario, ManualLoggerIsAskedBeforeItsRecordsAreErased)
{
    frm_QDM* hand = openWindow("Handlogger", 8);
    ASSERT_TRUE(hand);
    const auto& memory = demo_->instrument(8)->logger.manual;
    ASSERT_EQ(memory.size(), 25u);
    using D = logger::frm_QDMLoggerStarten;
    const struct {
        int option;
        int text;
        int title;
    } cases[] = {{2, 1731, 1454}, {1, 1721, 1319}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        ui_.messages.clear();
        ui_.answers = {ui::Answer::Cancel};
        bool shownAgain = false;
        ui_.dialogHandlers.push_back(handle<D>([&](D& d) {
            d.opt_Logger[c.option]->click();
            if (c.option == 1)
                d.txb_Zykluszeit->setText(QStringLiteral("10 s"));
            if (c.option == 2)
                shot(&d, "15_deactivate_manual_logger");
            d.btn_Ok->click();
        }));
        ui_.dialogHandlers.push_back(handle<D>([&](D& d) {
            shownAgain = true;
            d.btn_Cancel->click();
        }));
        mdi_->LoggerStarten();
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].text, texts::T(c.text));
        EXPECT_EQ(ui_.messages[0].title, hand->windowTitle() + QStringLiteral(": ") + texts::T(c.title));
        EXPECT_EQ(ui_.messages[0].buttons, ui::Buttons::OkCancel);
        EXPECT_TRUE(shownAgain);
        EXPECT_EQ(memory.size(), 25u);
        EXPECT_TRUE(demo_->instrument(8)->logger.on);
        EXPECT_FALSE(demo_->instrument(8)->logger.cyclic);
    }

    // Manual again keeps the records and asks nothing.
    ui_.messages.clear();
    ui_.dialogHandlers.push_back(handle<D>([&](D& d) {
        d.opt_Logger[0]->click();
        d.btn_Ok->click();
    }));
    mdi_->LoggerStarten();
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(memory.size(), 25u);

    // OK to the question: the logger goes off with its records.
    ui_.answers = {ui::Answer::Ok};
    ui_.dialogHandlers.push_back(handle<D>([&](D& d) {
        d.opt_Logger[2]->click();
        d.btn_Ok->click();
    }));
    mdi_->LoggerStarten();
    EXPECT_EQ(ui_.messages.size(), 1u);
    EXPECT_FALSE(demo_->instrument(8)->logger.on);
    EXPECT_TRUE(memory.empty());
    EXPECT_TRUE(hand->LoggerDeaktiviert());
}

// While the start dialog waits for the user the timer goes on: clocks move,
// and a lost instrument closes its window and the dialog.
TEST_F(LoggerScenario, StartDialogLeavesTheTimerRunning)
{
    frm_QDM* th = openWindow("TH-Logger", 1);
    frm_QDM* hand = openWindow("Handlogger", 8);
    ASSERT_TRUE(th && hand);
    QPointer<frm_QDM> handAlive = hand;
    bool closedByTick = false;
    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerStarten>([&](logger::frm_QDMLoggerStarten& d) {
        EXPECT_FALSE(appState().LoggerDialogOpen);
        const int16_t before = th->EchtzeitZaehler();
        ticks(1);
        EXPECT_NE(th->EchtzeitZaehler(), before) << "the clock was refreshed";
        demo_->instrument(8)->pullPlug();
        ticks(1);
        closedByTick = d.isHidden();
        if (!closedByTick)
            d.btn_Cancel->click();
    }));
    mdi_->LoggerStarten();
    EXPECT_TRUE(closedByTick);
    EXPECT_FALSE(appState().LoggerDialogOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(handAlive.isNull());
    EXPECT_TRUE(ui_.hasMessageContaining(texts::T(1703)));
    EXPECT_TRUE(demo_->instrument(1)->logger.recording()) << "nothing was started or stopped";
}

// A lost multi-recording logger leaves no list behind to read from, and no
// command of its window reaches the bus.
TEST_F(LoggerScenario, LostInstrumentLeavesNothingToCommand)
{
    frm_QDM* multi = openWindow("Multilogger", 3);
    ASSERT_TRUE(multi);
    emit multi->Register->tabBarClicked(frm_QDM::TabAufzeichnungen);
    ASSERT_EQ(multi->grd_Aufzeichnungen->rowCount(), 3);
    ticks(1);
    ASSERT_FALSE(multi->lbl_QDMZeit->text().isEmpty());
    registry().DeviceSlot[static_cast<size_t>(multi->MyIndex())].Unsaved = -1; // keeps the window open
    demo_->instrument(3)->pullPlug();
    EXPECT_FALSE(multi->LeseMesswerte());
    demo_->instrument(3)->plugIn();
    EXPECT_TRUE(multi->pic_Uhr->isHidden());
    EXPECT_EQ(multi->grd_Aufzeichnungen->rowCount(), 0);
    EXPECT_FALSE(multi->tabVisible(frm_QDM::TabAufzeichnungen));

    ui_.messages.clear();
    const int64_t before = demo_->transmitCount();
    emit multi->grd_Aufzeichnungen->cellDoubleClicked(1, 0);
    emit multi->Register->tabBarClicked(frm_QDM::TabAufzeichnungen);
    logger::AufzeichnungDoppelklick(*multi, 2);
    multi->menuItem(QStringLiteral("mnu_MStore"))->trigger();
    multi->btn_Aktualisieren->click();
    multi->btn_Gleichsetzen_Click();
    EXPECT_EQ(demo_->transmitCount(), before);
    EXPECT_TRUE(ui_.messages.empty()) << qPrintable(ui_.messages[0].text);
    EXPECT_EQ(multi->Datensaetze(), 0);
}

// The read, start, stop and clear dialogs driven through the scripted UI
// services against instruments of the demo bus.

#include "LoggerFixture.h"

#include "logger/LoggerDialogs.h"
#include "logger/frm_QDMLoggerLesen.h"
#include "logger/frm_QDMLoggerStarten.h"
#include "logger/frm_QDMLoggerStoppen.h"
#include "shell/Formatting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace loggertest;

namespace {

const QByteArray kMulti = R"({"name": "Multi", "address": 5, "identity": "0x33200207",
    "channels": [ {"kind": 1, "unit": 1, "decimals": 2}, {"kind": 2, "unit": 3} ],
    "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60,
               "recordings": [ {"records": 500, "interval": 10}, {"records": 1440, "interval": 60},
                               {"records": 200, "interval": 300} ] } })";

const QByteArray kSwitchedOff = R"({"name": "Off", "address": 3, "identity": "0x35501003",
    "channels": [ {"kind": 1, "unit": 1} ],
    "logger": {"on": false, "mode": "manual", "interval": 600, "capacity": 4000} })";

const QByteArray kStepped = R"({"name": "Stepped", "address": 12, "identity": "0x34400C01",
    "channels": [ {"kind": 6, "unit": 6} ],
    "logger": {"mode": "cyclic", "interval": 300, "capacity": 8000,
               "intervals": [1, 2, 5, 10, 30, 60, 300], "recordings": [ {"records": 80} ] } })";

template <class D>
std::function<int(QDialog*)> handle(std::function<void(D&)> f)
{
    return [f](QDialog* d) {
        auto* dlg = dynamic_cast<D*>(d);
        EXPECT_NE(dlg, nullptr);
        if (dlg)
            f(*dlg);
        return int(d->result());
    };
}

} // namespace

TEST_F(LoggerTest, StopDialogWithOneRecordingLoggerStopsWithoutShowing)
{
    useInstruments(cyclicLogger(300, 60, true));
    FakeDeviceWindow* w = registerWindow(1, "QDM 1");
    ASSERT_TRUE(w->state.IsAktiv);
    spy_->calls.clear();
    logger::LoggerStoppen(nullptr);
    EXPECT_TRUE(ui_.dialogsShown.empty());
    ASSERT_EQ(spy_->callsOf(227).size(), 1u);
    EXPECT_EQ(spy_->callsOf(227)[0].lvIn, 0);
    EXPECT_FALSE(w->state.IsAktiv) << "state read again after stopping";
    EXPECT_FALSE(appState().LoggerDialogOpen);
}

TEST_F(LoggerTest, ClearDialogAsksFirstAndClearsOnlyHaltedLoggers)
{
    useInstruments(cyclicLogger(300));
    FakeDeviceWindow* w = registerWindow(1, "QDM 1");
    spy_->calls.clear();
    ui_.answers = {ui::Answer::Cancel};
    logger::LoggerLoeschen(nullptr);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::T(1741));
    EXPECT_EQ(ui_.messages[0].title, texts::T(1036));
    EXPECT_EQ(spy_->count(227), 0);
    EXPECT_EQ(w->state.Info_Datensaetze, 300);

    // A halted logger answering 0 instead of 7 is left alone.
    spy_->patch = [](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
        if (code == 229)
            lv = 0;
    };
    logger::LoggerLoeschen(nullptr);
    EXPECT_EQ(spy_->count(227), 0);

    spy_->patch = nullptr;
    logger::LoggerLoeschen(nullptr);
    ASSERT_EQ(spy_->callsOf(227).size(), 1u);
    EXPECT_EQ(spy_->callsOf(227)[0].lvIn, 7);
    EXPECT_EQ(w->state.Info_Datensaetze, 0);
    EXPECT_TRUE(ui_.dialogsShown.empty());
}

TEST_F(LoggerTest, ReadDialogReadsAloneOrOffersRecordings)
{
    useInstruments(cyclicLogger(300) + "," + kMulti);
    FakeDeviceWindow* single = registerWindow(1, "QDM 1");
    FakeDeviceWindow* multi = registerWindow(5, "QDM 5");

    ui_.dialogHandlers.push_back(handle<logger::frm_QDMLoggerLesen>([](logger::frm_QDMLoggerLesen& d) {
        ASSERT_EQ(d.listedCount(), 2);
        EXPECT_EQ(d.choices(), 4);
        EXPECT_TRUE(d.cmb_Aufzeichnungen[0]->isHidden());
        QComboBox* c = d.cmb_Aufzeichnungen[1];
        ASSERT_EQ(c->count(), 3);
        EXPECT_EQ(c->currentIndex(), 2) << "newest recording preselected";
        EXPECT_TRUE(c->itemText(0).startsWith(QStringLiteral("Aufzeichnung 01: ")));
        d.chk_QDM[0]->setChecked(false);
        EXPECT_FALSE(d.cmb_Aufzeichnungen[0]->isEnabled()) << "follows its check box";
        c->setCurrentIndex(0);
        d.btn_Ok->click();
    }));
    logger::LoggerLesen(nullptr);
    EXPECT_EQ(single->ds.P_Daten_Datensaetze(), 0) << "unticked";
    EXPECT_EQ(multi->ds.P_Daten_Datensaetze(), 500);
    EXPECT_EQ(multi->state.GeleseneAufzeichnung, 0);
    EXPECT_FALSE(appState().ReadoutRunning);
    EXPECT_FALSE(appState().LoggerDialogOpen);

    // Alone with one choice, the dialog reads by itself; unsaved data are
    // offered for saving first (No: read anyway).
    delete multi;
    registry().DeviceSlot[2].Free = -1;
    registry().DeviceSlot[1].Unsaved = -1;
    ui_.dialogsShown.clear();
    ui_.messages.clear();
    ui_.answers = {ui::Answer::No};
    logger::LoggerLesen(nullptr);
    EXPECT_TRUE(ui_.dialogsShown.empty());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::T(1722));
    EXPECT_EQ(single->ds.P_Daten_Datensaetze(), 300);
}

TEST_F(LoggerTest, DialogsListAtMostTenInstruments)
{
    QByteArray list;
    for (int i = 0; i < 12; ++i)
        list += (i ? "," : "") + cyclicLogger(50, 60, false, 1 + 2 * i);
    useInstruments(list);
    for (int i = 0; i < 12; ++i)
        registerWindow(static_cast<int16_t>(1 + 2 * i), QStringLiteral("QDM %1").arg(i));
    logger::frm_QDMLoggerLesen d;
    d.Form_Load();
    EXPECT_EQ(d.listedCount(), 10);
    EXPECT_EQ(d.connectedCount(), 12);
    EXPECT_FALSE(d.Form_Activate());
}

// The four dialogs are fixed in size: a window manager sees a minimum equal
// to its maximum and draws no resize grip bar along the bottom edge.
TEST_F(LoggerTest, DialogsAreFixedInSize)
{
    useInstruments(kMulti + "," + cyclicLogger(50, 60, false, 1));
    registerWindow(5, "QDM 5");
    registerWindow(1, "QDM 1");
    const auto fixed = [](QDialog& d) {
        d.layout()->activate();
        EXPECT_GT(d.minimumWidth(), 0);
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << d.objectName().toStdString();
    };
    logger::frm_QDMLoggerLesen read;
    read.Form_Load();
    fixed(read);
    logger::frm_QDMLoggerStarten start;
    start.Form_Load();
    fixed(start);
    start.opt_Logger[0]->click(); // manual: the interval box goes
    fixed(start);
    logger::frm_QDMLoggerStoppen stop;
    stop.Form_Load();
    fixed(stop);
    logger::frm_QDMLoggerLoeschen clear;
    clear.Form_Load();
    fixed(clear);
}

class StartDialog : public LoggerTest {
protected:
    using D = logger::frm_QDMLoggerStarten;
    void run(std::function<void(D&)> f) { ui_.dialogHandlers.push_back(handle<D>(std::move(f))); }
    static void cyclic(D& d, const QString& interval)
    {
        d.opt_Logger[1]->click();
        d.txb_Zykluszeit->setText(interval);
        d.btn_Ok->click();
    }
};

TEST_F(StartDialog, IntervalTextIsParsedOrRefused)
{
    useInstruments(cyclicLogger(0 + 1));
    registerWindow(1, "QDM 1");
    logger::LoggerClear(*logger::loggerWindow(1));
    spy_->calls.clear();
    run([](D& d) {
        EXPECT_FALSE(d.pic_Loggers->isEnabled()) << "one connected logger: the list is fixed";
        EXPECT_TRUE(d.chk_LoPo->isHidden());
        for (const QString& bad : {QString(), QStringLiteral("90")}) {
            cyclic(d, bad);
            EXPECT_EQ(d.result(), 0) << "still open";
        }
        cyclic(d, QStringLiteral("90 sec"));
    });
    logger::LoggerStarten(nullptr);
    int refused = 0;
    for (const auto& m : ui_.messages)
        refused += m.text == texts::T(1716);
    EXPECT_EQ(refused, 2);
    ASSERT_EQ(spy_->callsOf(226).size(), 1u);
    EXPECT_EQ(spy_->callsOf(226)[0].lvIn, 90);
    ASSERT_EQ(spy_->callsOf(227).size(), 1u);
    EXPECT_EQ(spy_->callsOf(227)[0].lvIn, 6);
    EXPECT_TRUE(inst(1).logger.recording());
}

TEST_F(StartDialog, HaltedMultiLoggerAddsARecordingUnasked)
{
    useInstruments(kMulti);
    FakeDeviceWindow* w = registerWindow(5, "QDM 5");
    run([](D& d) { cyclic(d, QStringLiteral("1 min")); });
    logger::LoggerStarten(nullptr);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(inst(5).logger.recordings.size(), 4u);
    EXPECT_TRUE(w->state.IsAktiv);
}

TEST_F(StartDialog, RestartQuestionCancelledLeavesTheRecording)
{
    useInstruments(cyclicLogger(300, 60, true));
    registerWindow(1, "QDM 1");
    spy_->calls.clear();
    ui_.answers = {ui::Answer::Cancel};
    bool shownAgain = false;
    run([](D& d) { cyclic(d, QStringLiteral("2 min")); });
    run([&](D& d) {
        shownAgain = true;
        d.btn_Cancel->click();
    });
    logger::LoggerStarten(nullptr);
    EXPECT_TRUE(shownAgain);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::T(1721));
    EXPECT_EQ(ui_.messages[0].title, QStringLiteral("QDM 1: ") + texts::T(1319));
    EXPECT_EQ(spy_->count(227), 0);
    EXPECT_EQ(spy_->count(226), 0);
    EXPECT_TRUE(inst(1).logger.recording());
}

TEST_F(StartDialog, CyclicClickSwitchesAnOffReferenceOnAtOnce)
{
    useInstruments(kSwitchedOff);
    registerWindow(3, "QDM 3");
    run([](D& d) {
        EXPECT_TRUE(d.opt_Logger[2]->isChecked()) << "switched off: deactivate preselected";
        d.opt_Logger[1]->click();
        EXPECT_TRUE(d.txb_Zykluszeit->isEnabled());
        EXPECT_EQ(d.txb_Zykluszeit->text(), CycleTimeText(600));
        d.btn_Cancel->click();
    });
    logger::LoggerStarten(nullptr);
    EXPECT_TRUE(inst(3).logger.on);
    EXPECT_TRUE(inst(3).logger.cyclic);
}

TEST_F(StartDialog, FailedStatusUnticksOnlyThatInstrument)
{
    useInstruments(cyclicLogger(300, 60, true, 1) + "," + cyclicLogger(300, 60, true, 5));
    registerWindow(1, "QDM 1");
    registerWindow(5, "QDM 5");
    inst(1).forceStatus(229, -22, -1, 1);
    inst(5).forceStatus(0, -36);
    spy_->calls.clear();
    ui_.answers = {ui::Answer::Ok, ui::Answer::Cancel};
    run([](D& d) { cyclic(d, QStringLiteral("1 min")); });
    run([](D& d) {
        EXPECT_FALSE(d.chk_QDM[0]->isChecked());
        EXPECT_TRUE(d.chk_QDM[1]->isChecked()) << "-36 on the presence check still counts as present";
        d.btn_Cancel->click();
    });
    logger::LoggerStarten(nullptr);
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("-22")));
    EXPECT_EQ(ui_.messages[1].text, texts::T(1721)) << "the second logger still gets its question";
    EXPECT_EQ(spy_->count(227), 0);
    EXPECT_TRUE(inst(1).logger.recording());
    EXPECT_TRUE(inst(5).logger.recording());
}

TEST_F(StartDialog, AdjustedIntervalIsReported)
{
    useInstruments(kStepped);
    registerWindow(12, "QDM 12");
    ui_.answers = {ui::Answer::Ok};
    run([](D& d) { cyclic(d, QStringLiteral("7 s")); });
    logger::LoggerStarten(nullptr);
    const auto* m = ui_.lastMessage();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->text.contains(QStringLiteral("-44")));
    EXPECT_TRUE(m->text.endsWith(QStringLiteral(": ") + CycleTimeText(5))) << qPrintable(m->text);
    EXPECT_EQ(inst(12).logger.interval, 5);
}

TEST_F(StartDialog, NothingListedLeavesOkDisabled)
{
    useInstruments(R"({"name": "Plain", "address": 2, "identity": "0x20001808", "channels": [ {"kind": 1} ] })");
    registerWindow(2, "QDM 2");
    run([](D& d) {
        EXPECT_EQ(d.listedCount(), 0);
        EXPECT_FALSE(d.btn_Ok->isEnabled());
        d.btn_Cancel->click();
    });
    logger::LoggerStarten(nullptr);
    EXPECT_EQ(spy_->count(160), 0);
}

TEST_F(StartDialog, CyclicClickKeepsManualRecordsNotYetCounted)
{
    useInstruments(R"({"name": "Hand", "address": 8, "identity": "0x33300315",
        "channels": [ {"kind": 1, "unit": 1} ],
        "logger": {"mode": "manual", "capacity": 1000, "manualRecords": 12} })");
    FakeDeviceWindow* w = registerWindow(8, "QDM 8");
    ASSERT_EQ(w->state.Info_Datensaetze, 0) << "the clock refresh has not counted yet";
    run([](D& d) {
        d.opt_Logger[1]->click();
        EXPECT_EQ(d.txb_Zykluszeit->text(), CycleTimeText(60));
        d.btn_Cancel->click();
    });
    logger::LoggerStarten(nullptr);
    EXPECT_FALSE(inst(8).logger.cyclic);
    EXPECT_EQ(inst(8).logger.manual.size(), 12u);
}

// Logger commands of a device window and its recordings list.

#include "LoggerFixture.h"

#include "shell/Formatting.h"

using namespace loggertest;

namespace {

const QByteArray kMulti = R"({"name": "Multi", "address": 5, "identity": "0x33200207",
    "channels": [ {"kind": 1, "unit": 1, "decimals": 2}, {"kind": 2, "unit": 3} ],
    "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60,
               "recordings": [ {"records": 500, "interval": 10}, {"records": 1440, "interval": 60},
                               {"records": 200, "interval": 300} ] } })";

const QByteArray kMultiEmpty = R"({"name": "Empty", "address": 7, "identity": "0x33200207",
    "channels": [ {"kind": 1, "unit": 1} ],
    "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60} })";

} // namespace

TEST_F(LoggerTest, FailedStopStillRefreshesThePanel)
{
    useInstruments(cyclicLogger(300, 60, true));
    FakeWindow w;
    open(w, 1);
    const int shown = w.panelShown;
    inst(1).forceStatus(227, -41, -1, 1);
    logger::LoggerStop(w);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].icon, ui::Icon::Warning);
    EXPECT_EQ(ui_.messages[0].title, w.caption);
    EXPECT_TRUE(ui_.messages[0].text.startsWith(QStringLiteral("Fehler -41: ")));
    EXPECT_EQ(w.panelShown, shown + 1);
    EXPECT_TRUE(w.state.IsAktiv);
}

TEST_F(LoggerTest, ClearingAMultiLoggerForgetsTheRecordingRead)
{
    useInstruments(kMulti);
    FakeWindow w;
    open(w, 5);
    w.state.AufzeichnungGelesen = -1;
    w.state.GeleseneAufzeichnung = 2;
    spy_->calls.clear();
    logger::LoggerClear(w);
    ASSERT_GE(spy_->calls.size(), 2u);
    EXPECT_EQ(spy_->calls[0].code, 238);
    EXPECT_EQ(spy_->calls[0].lvIn, -1);
    EXPECT_EQ(spy_->calls[1].code, 227);
    EXPECT_EQ(spy_->calls[1].lvIn, 7);
    EXPECT_FALSE(w.state.AufzeichnungGelesen);
    EXPECT_EQ(w.state.Aufzeichnungen, 0);
    EXPECT_FALSE(w.state.LoggerHasData());
}

TEST_F(LoggerTest, StoreAndDeactivate)
{
    useInstruments(R"({"name": "Hand", "address": 8, "identity": "0x33300315",
        "channels": [ {"kind": 1, "unit": 1} ],
        "logger": {"mode": "manual", "capacity": 1000, "manualRecords": 0} })");
    FakeWindow w;
    open(w, 8);
    logger::LoggerStore(w);
    logger::LoggerStore(w);
    EXPECT_EQ(inst(8).logger.manual.size(), 2u);
    logger::LoggerDeactivate(w);
    EXPECT_TRUE(w.state.LoggerDeaktiviert());
    inst(8).forceStatus(160, -43);
    logger::LoggerDeactivate(w);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].title, texts::T(1454));
}

TEST_F(LoggerTest, RecordingsListRowsAndElementTexts)
{
    useInstruments(kMulti);
    FakeWindow w;
    open(w, 5);
    logger::AufzeichnungslisteFuellen(w);
    ASSERT_EQ(w.state.Aufzeichnungsliste.size(), 3u);
    EXPECT_TRUE(w.state.AufzeichnungslisteGueltig);
    const auto& row2 = w.state.Aufzeichnungsliste[1];
    EXPECT_EQ(row2.Nr, QStringLiteral("02"));
    EXPECT_EQ(row2.Datensaetze, QStringLiteral("1440"));
    EXPECT_EQ(row2.Intervall, CycleTimeText(60));
    const auto& rec = inst(5).logger.recordings[1];
    EXPECT_EQ(row2.Von, logger::AllgemeinesDatumText(rec.timeOf(0)));
    EXPECT_EQ(row2.Bis, logger::AllgemeinesDatumText(rec.timeOf(1439)));

    spy_->calls.clear();
    EXPECT_EQ(logger::LoggerMehrfachAufzeichnungsElement(w, 1),
              QStringLiteral("Aufzeichnung 02: ") + row2.Von + QStringLiteral(" ... ") + row2.Bis);
    EXPECT_TRUE(spy_->calls.empty()) << "a valid list answers without the bus";
    EXPECT_EQ(logger::LoggerMehrfachAufzeichnungsElement(w, 3), QStringLiteral("-"));

    // One entry failing leaves its row empty and the list invalid.
    w.state.AufzeichnungslisteGueltig = 0;
    inst(5).forceStatus(239, -22, -1, 1);
    logger::AufzeichnungslisteFuellen(w);
    ASSERT_EQ(w.state.Aufzeichnungsliste.size(), 3u);
    EXPECT_TRUE(w.state.Aufzeichnungsliste[0].Nr.isEmpty());
    EXPECT_EQ(w.state.Aufzeichnungsliste[1].Nr, QStringLiteral("02"));
    EXPECT_FALSE(w.state.AufzeichnungslisteGueltig);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].title, w.caption);
}

TEST_F(LoggerTest, EmptyRecordingsListStaysInvalid)
{
    useInstruments(kMultiEmpty);
    FakeWindow w;
    open(w, 7);
    EXPECT_FALSE(w.state.panel.AufzeichnungenGridVisible);
    EXPECT_TRUE(w.state.panel.AufzeichnungenTabVisible);
    logger::AufzeichnungslisteFuellen(w);
    EXPECT_TRUE(w.state.Aufzeichnungsliste.empty());
    EXPECT_FALSE(w.state.AufzeichnungslisteGueltig);
    const int reads = spy_->count(32);
    logger::AufzeichnungslisteFuellen(w);
    EXPECT_GT(spy_->count(32), reads) << "the next click reads the state again";
}

TEST_F(LoggerTest, DoubleClickReadsThatRecordingAndIgnoresOtherRows)
{
    useInstruments(kMulti);
    FakeWindow w;
    open(w, 5);
    logger::AufzeichnungslisteFuellen(w);
    spy_->calls.clear();
    for (int row : {0, 4}) {
        logger::AufzeichnungDoppelklick(w, row);
        EXPECT_TRUE(spy_->calls.empty()) << row;
    }
    logger::AufzeichnungDoppelklick(w, 1);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 500);
    EXPECT_EQ(w.state.GeleseneAufzeichnung, 0);
    EXPECT_FALSE(appState().ReadoutRunning);

    w.state.LeseLaeuft = -1;
    spy_->calls.clear();
    logger::AufzeichnungslisteFuellen(w);
    EXPECT_TRUE(spy_->calls.empty()) << "no list fill while a read-out runs";
}

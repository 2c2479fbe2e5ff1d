// The logger snapshot of a device window read from the demo bus: every mode,
// the panel texts and the error exit.

#include "LoggerFixture.h"

#include "shell/Formatting.h"

using namespace loggertest;
using logger::LoggerState;

namespace {

const QByteArray kNoLogger = R"({"name": "Plain", "address": 2, "identity": "0x20001808",
    "channels": [ {"kind": 1, "unit": 1} ] })";

const QByteArray kSwitchedOff = R"({"name": "Off", "address": 3, "identity": "0x35501003",
    "channels": [ {"kind": 1, "unit": 1} ],
    "logger": {"on": false, "mode": "cyclic", "interval": 600, "capacity": 4000} })";

const QByteArray kMultiHalted = R"({"name": "Multi", "address": 5, "identity": "0x33200207",
    "channels": [ {"kind": 1, "unit": 1, "decimals": 2}, {"kind": 2, "unit": 3} ],
    "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60,
               "recordings": [ {"records": 500, "interval": 10}, {"records": 1440, "interval": 60},
                               {"records": 200, "interval": 300} ] } })";

const QByteArray kManual = R"({"name": "Hand", "address": 8, "identity": "0x33300315",
    "channels": [ {"kind": 1, "unit": 1}, {"kind": 4, "unit": 4, "decimals": 2} ],
    "logger": {"mode": "manual", "capacity": 1000,
               "lids": {"length": 10, "texts": ["Tank A", "Tank B", "", "Zulauf"]},
               "manualRecords": 25 } })";

} // namespace

TEST_F(LoggerTest, StateOfEveryLoggerKind)
{
    useInstruments(kNoLogger + "," + kSwitchedOff + "," + kMultiHalted + "," + cyclicLogger(120, 60, true, 10));

    FakeWindow none, off, multi, single;
    EXPECT_EQ(logger::LeseLoggerzustand(none.base = 2, none.state, none.channels), 0);
    EXPECT_EQ(none.state.panel.Zustand, QStringLiteral("keine Loggerfunktion"));
    EXPECT_FALSE(none.state.isLogger());
    EXPECT_FALSE(none.state.LoggerHasData());

    logger::LeseLoggerzustand(off.base = 3, off.state, off.channels);
    EXPECT_TRUE(off.state.isLogger());
    EXPECT_TRUE(off.state.LoggerDeaktiviert());
    EXPECT_EQ(off.state.panel.Zustand, QStringLiteral("Logger deaktiviert"));
    EXPECT_TRUE(off.state.panel.Modus.isEmpty());
    EXPECT_EQ(off.state.panel.Start, QStringLiteral("---"));
    EXPECT_EQ(off.state.panel.Stopp, QStringLiteral("---"));

    logger::LeseLoggerzustand(multi.base = 5, multi.state, multi.channels);
    const int32_t freeRecords = 64000 - 500 - 1440 - 200;
    EXPECT_EQ(multi.state.panel.Zustand, QStringLiteral("Logger angehalten"));
    EXPECT_EQ(multi.state.panel.Datensaetze, QStringLiteral("0 (%1 frei)").arg(freeRecords));
    EXPECT_EQ(multi.state.panel.Aufzeichnungen, QStringLiteral("3 (7 frei)"));
    EXPECT_EQ(multi.state.panel.Start, QStringLiteral("---"));
    EXPECT_TRUE(multi.state.panel.AufzeichnungenTabVisible);
    EXPECT_TRUE(multi.state.panel.AufzeichnungenGridVisible);
    EXPECT_TRUE(multi.state.LoggerHasData()) << "stored recordings count as data";
    EXPECT_EQ(multi.channels, 2);

    EXPECT_EQ(logger::LeseLoggerzustand(single.base = 10, single.state, single.channels), 120);
    EXPECT_EQ(single.state.panel.Zustand, QStringLiteral("Logger aktiv"));
    EXPECT_EQ(single.state.panel.Modus, QStringLiteral("zykl. Aufzeichnung alle ") + CycleTimeText(60));
    EXPECT_EQ(single.state.panel.Datensaetze, QStringLiteral("120 (max.16000)"));
    EXPECT_TRUE(single.state.IsAktiv);
    EXPECT_NEAR(single.state.AufzeichnungStopp - single.state.AufzeichnungStart, 119 * 60 / 86400.0, 1e-9);
    EXPECT_FALSE(single.state.panel.AufzeichnungenTabVisible);
}

TEST_F(LoggerTest, CapacityFailureAndSingleRecord)
{
    useInstruments(cyclicLogger(1));
    inst(1).forceStatus(236, -22);
    FakeWindow w;
    open(w, 1);
    EXPECT_EQ(w.state.panel.Datensaetze, QStringLiteral("1 (max.0)"));
    EXPECT_EQ(w.state.AufzeichnungStart, w.state.AufzeichnungStopp);
    EXPECT_NE(w.state.panel.Start, QStringLiteral("-?-"));
    EXPECT_EQ(logger::LoggerZeitText(0), QStringLiteral("-?-"));
}

TEST_F(LoggerTest, FailedRequestEndsInErrorLineAndKeepsTabVisibility)
{
    useInstruments(kMultiHalted);
    FakeWindow w;
    open(w, 5);
    ASSERT_TRUE(w.state.panel.TabVisibilityValid);
    inst(5).forceStatus(229, -23);
    EXPECT_EQ(logger::LeseLoggerzustand(w), 0);
    EXPECT_EQ(w.state.panel.Zustand, QStringLiteral("Fehler -23"));
    EXPECT_TRUE(w.state.panel.Modus.isEmpty());
    EXPECT_EQ(w.state.panel.Start, QStringLiteral("---"));
    EXPECT_FALSE(w.state.panel.TabVisibilityValid);
    EXPECT_TRUE(ui_.messages.empty()) << "a failed state read shows no box";
}

TEST_F(LoggerTest, ManualLoggerTakesTimesOfFirstAndLastRecord)
{
    useInstruments(kManual);
    FakeWindow w;
    w.state.Info_Datensaetze = 25; // as counted by the clock refresh
    open(w, 8);
    EXPECT_EQ(w.state.panel.Modus, QStringLiteral("manuelle Aufzeichnung"));
    const auto& m = inst(8).logger.manual;
    EXPECT_DOUBLE_EQ(w.state.AufzeichnungStart, m.front().time);
    EXPECT_DOUBLE_EQ(w.state.AufzeichnungStopp, m.back().time);
}

TEST_F(LoggerTest, RecordingsCountIsBounded)
{
    useInstruments(kMultiHalted);
    spy_->patch = [](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
        if (code == 237)
            lv = 2000000000;
    };
    FakeWindow w;
    open(w, 5);
    EXPECT_EQ(w.state.Aufzeichnungen, logger::kMaxAufzeichnungen);
    spy_->patch = [](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
        if (code == 237)
            lv = -5;
    };
    logger::LeseLoggerzustand(w);
    EXPECT_EQ(w.state.Aufzeichnungen, 0);
    EXPECT_FALSE(w.state.panel.AufzeichnungenGridVisible);
}

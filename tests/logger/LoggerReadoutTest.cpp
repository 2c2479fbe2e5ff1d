// Reading logger memory into the window's data set: block arithmetic,
// Cancel, failing and short blocks, a lost instrument, bounded counts,
// manual records with L-Ids and multi-recording loggers.

#include "LoggerFixture.h"

#include "data/BmdFile.h"

#include <QBuffer>

using namespace loggertest;
using logger::LeseLoggerspeicher;

namespace {

// A manual-mode logger at address 8: two channels, L-Id texts of fixed length 10 (the third of the
// four is blank) and 25 manual records, which the L-Id tests below read back.
const QByteArray kManual = R"({"name": "Hand", "address": 8, "identity": "0x33300315",
    "channels": [ {"kind": 1, "unit": 1}, {"kind": 4, "unit": 4, "decimals": 2} ],
    "logger": {"mode": "manual", "capacity": 1000,
               "lids": {"length": 10, "texts": ["Tank A", "Tank B", "", "Zulauf"]},
               "manualRecords": 25 } })";

// Three recordings at address 5 with different counts and intervals; only the third one overrides
// the first channel's description (kind 7, unit 9, 3 decimals), so reading it shows whose
// descriptions were taken.
const QByteArray kMulti = R"({"name": "Multi", "address": 5, "identity": "0x33200207",
    "channels": [ {"kind": 1, "unit": 1, "decimals": 2}, {"kind": 2, "unit": 3} ],
    "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60,
               "recordings": [ {"records": 500, "interval": 10}, {"records": 1440, "interval": 60},
                               {"records": 200, "interval": 300,
                                "channels": [ {"decimals": 3, "unit": 9, "kind": 7}, {} ]} ] } })";

// Passes a recording number of -1; the multi-recording test shows the call turns it into the index
// of the recording actually read (2 there), and the read-out's result code is returned unchanged.
int16_t readNewest(FakeWindow& w, logger::ReadoutProgress* p)
{
    int16_t nr = -1;
    return LeseLoggerspeicher(w, nr, p);
}

// A data set the window held before, to see whether a read-out touched it.
void holdOldData(FakeWindow& w)
{
    // One channel, three records and time 42 on record 3: a pattern no read-out below produces, so
    // oldDataKept can tell whether the data set was touched.
    w.ds.reset(1, 3);
    w.ds.setDaten_T(3, 42.0);
}

bool oldDataKept(const FakeWindow& w)
{
    // All three markers are checked, so a read-out that resets the set or writes even one record
    // is caught.
    return w.ds.DatenKanalzahl() == 1 && w.ds.P_Daten_Datensaetze() == 3 && w.ds.Daten_T(3) == 42.0;
}

} // namespace

class CyclicReadout : public LoggerTest {
protected:
    // Each call builds a new bus, so a loop of cases in one test starts every case from a fresh
    // instrument.
    void start(int records)
    {
        useInstruments(cyclicLogger(records, 60));
        // A real slot is taken so the tests can check that slot's Unsaved flag after the read.
        w.slot = registry().AllocDeviceSlot();
        open(w, 1);
        // Forgets the requests sent while open read the logger state, so counts cover only the
        // read-out.
        spy_->calls.clear();
    }
    FakeWindow w;
    ScriptedProgress progress;
};

// Code 224 requests one block of a channel and its count is the number of values asked, at most
// 120; e.g. 241 records give 120, 120, then 1 for each channel.
TEST_F(CyclicReadout, BlocksOf120PerChannel)
{
    struct Case {
        int records;
        std::vector<int32_t> counts; // values asked per block
    };
    for (const Case& c : {Case{240, {120, 120}}, Case{241, {120, 120, 1}}, Case{119, {119}}}) {
        SCOPED_TRACE(c.records);
        start(c.records);
        ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
        std::vector<int32_t> ch1, ch2;
        // Requests to address 1 are taken as channel 1 and all other addresses as channel 2.
        for (const Call& call : spy_->callsOf(224))
            (call.address == 1 ? ch1 : ch2).push_back(call.lvIn);
        EXPECT_EQ(ch1, c.counts);
        EXPECT_EQ(ch2, c.counts);
        EXPECT_EQ(w.ds.P_Daten_Datensaetze(), c.records);
        EXPECT_EQ(progress.values.back(), 100);
    }
}

// Values are checked on both sides of the first block boundary (120, 121) and at the ends; times
// must step by exactly the interval, e.g. record 121 lies 120 × 60 s = 1/12 day after the start.
TEST_F(CyclicReadout, RecordsCarryTheInstrumentsValuesAndEvenTimes)
{
    start(1000);
    ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
    const auto& inst1 = inst(1);
    const auto& rec = inst1.logger.recordings.front();
    ASSERT_EQ(w.ds.DatenKanalzahl(), 2);
    ASSERT_EQ(w.ds.P_Daten_Datensaetze(), 1000);
    for (int k : {1, 120, 121, 577, 1000}) {
        EXPECT_DOUBLE_EQ(w.ds.Daten_Y(1, k), inst1.recordedValue(rec, 0, k - 1)) << k;
        EXPECT_DOUBLE_EQ(w.ds.Daten_Y(2, k), inst1.recordedValue(rec, 1, k - 1)) << k;
        EXPECT_NEAR(w.ds.Daten_T(k), w.state.AufzeichnungStart + (k - 1) * 60 / 86400.0, 1e-9);
    }
    EXPECT_NEAR(w.ds.Daten_T(1000), rec.timeOf(999), 1e-6);
    // A file of the records holds no times; opened again it must give the
    // very times the read-out showed (later reads compare against them).
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    ASSERT_FALSE(kxdata::writeBmd(w.ds, file));
    file.seek(0);
    kxdata::MeasurementDataSet reopened;
    ASSERT_EQ(kxdata::readBmd(file, reopened).status, kxdata::BmdReadResult::Ok);
    ASSERT_EQ(reopened.P_Daten_Datensaetze(), 1000);
    // Exact equality, not a tolerance: the times of a reopened file must match bit for bit.
    for (int k = 1; k <= 1000; ++k)
        ASSERT_EQ(reopened.Daten_T(k), w.ds.Daten_T(k)) << k;
    EXPECT_EQ(w.ds.channel(1).DatenMessart, QStringLiteral("1: Kind1"));
    EXPECT_EQ(w.ds.channel(2).DatenEinheit, QStringLiteral("U2"));
    EXPECT_TRUE(w.ds.DatenVorhanden);
    EXPECT_EQ(registry().DeviceSlot[w.slot].Unsaved, -1);
    EXPECT_EQ(w.readoutShown, 1);
    EXPECT_EQ(w.state.LeseLaeuft, 0);
    EXPECT_EQ(progress.begun, 1);
    EXPECT_EQ(progress.ended, 1);
}

// Each block yields once per channel, so yield 5 is block 3, channel 1: the two complete blocks
// (240 records) stay, block 3's partial values are dropped, and five block requests have been sent
// by then.
TEST_F(CyclicReadout, CancelKeepsExactlyTheCompleteBlocks)
{
    start(1000);
    holdOldData(w);
    w.ds.DatenVorhanden = true;
    progress.cancelAtYield = 5; // block 3, channel 1 (two channels per block)
    // While blocks come in, the window has been told to show no data.
    int shownDuringRead = 0;
    // Counts each yield at which the window still holds data or has not yet been cleared; it must
    // stay zero.
    progress.onYield = [&](int) { shownDuringRead += w.ds.DatenVorhanden || w.readoutCleared == 0; };
    ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_EQ(shownDuringRead, 0);
    EXPECT_TRUE(w.ds.DatenVorhanden);
    EXPECT_EQ(w.readoutShown, 1);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 240);
    EXPECT_EQ(w.state.Info_Datensaetze, 240);
    EXPECT_DOUBLE_EQ(w.ds.LoggerdatenStopp, w.ds.Daten_T(240));
    EXPECT_EQ(w.ds.Daten_T(241), 0.0) << "no record beyond the cut";
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(spy_->count(224), 5);
}

// Cancel at yield 1 leaves no complete block: the set ends with no channels, Unsaved falls from -1
// to 0 and nothing is shown to the user.
TEST_F(CyclicReadout, CancelInFirstBlockEmptiesSilently)
{
    start(1000);
    holdOldData(w);
    registry().DeviceSlot[w.slot].Unsaved = -1;
    progress.cancelAtYield = 1;
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_EQ(w.ds.DatenKanalzahl(), 0);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 0);
    EXPECT_EQ(registry().DeviceSlot[w.slot].Unsaved, 0);
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(w.readoutCleared, 2); // when the read began and when it ended empty
}

// Faults are keyed by the attempt number counted over both channels. A fault in block 2 keeps
// block 1 and still returns kReadDone. A fault in block 1 keeps nothing and returns kReadError.
// Each way one information message is shown, and a block that keeps coming back short is reported
// as -24.
TEST_F(CyclicReadout, FailingBlockCutsConsistentlyAndSaysSo)
{
    struct Case {
        const char* name;
        ordalink::sim::BlockFault fault;
        int kept;
        int16_t result;
        QString text;
    };
    const std::vector<Case> cases = {
        // Attempts count over both channels: block 2, channel 1 starts at attempt 3.
        {"block 2 fails", {3, 4, -22, -1}, 120, logger::kReadDone, QStringLiteral("-22")},
        {"block 2 short every time", {3, 4, 0, 5}, 120, logger::kReadDone, QStringLiteral("-24")},
        {"block 1 fails", {1, 4, -22, -1}, 0, logger::kReadError, QStringLiteral("-22")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1000);
        ui_.messages.clear();
        inst(1).blockAttempts = 0;
        inst(1).addBlockFault(c.fault);
        EXPECT_EQ(readNewest(w, &progress), c.result);
        EXPECT_EQ(w.ds.P_Daten_Datensaetze(), c.kept);
        if (c.kept > 0) {
            EXPECT_EQ(w.ds.DatenKanalzahl(), 2);
            EXPECT_DOUBLE_EQ(w.ds.LoggerdatenStopp, w.ds.Daten_T(c.kept));
        }
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_TRUE(ui_.messages[0].text.contains(c.text)) << qPrintable(ui_.messages[0].text);
        EXPECT_EQ(ui_.messages[0].icon, ui::Icon::Information);
        EXPECT_EQ(ui_.messages[0].title, QStringLiteral("lese Loggerdaten"));
        inst(1).blockFaults.clear();
    }
}

// Pulling the plug at yield 5 cuts at the same point as Cancel there (240 records), but it reports
// -23 and still clears the running flag.
TEST_F(CyclicReadout, PlugPulledDuringReadoutEndsWithMessage)
{
    start(1000);
    progress.onYield = [&](int y) {
        if (y == 5)
            inst(1).pullPlug();
    };
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 240);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains(QStringLiteral("-23")));
    EXPECT_EQ(w.state.LeseLaeuft, 0);
}

// A base address of 0 counts as a lost instrument: not a single request goes out. A clock that
// fails to answer stops the read before any block. Both cases return kReadDone and leave the old
// data alone.
TEST_F(CyclicReadout, LostInstrumentIsRefusedWithoutTouchingData)
{
    start(300);
    holdOldData(w);
    w.base = 0;
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_TRUE(spy_->calls.empty()) << "nothing may be sent to address 0 + n";
    EXPECT_TRUE(oldDataKept(w));

    w.base = 1;
    w.clockAnswers = false;
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_EQ(spy_->count(224), 0);
    EXPECT_TRUE(oldDataKept(w));
    EXPECT_EQ(w.state.LeseLaeuft, 0);
}

// Code 228's answered count is patched. Two billion records is refused with a message before any
// block request and returns kReadError. A negative count returns kReadDone. In both cases the old
// data stays.
TEST_F(CyclicReadout, ImplausibleRecordCountEndsWithMessage)
{
    start(300);
    holdOldData(w);
    spy_->patch = [](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
        if (code == 228)
            lv = 2000000000;
    };
    EXPECT_EQ(readNewest(w, &progress), logger::kReadError);
    EXPECT_EQ(spy_->count(224), 0);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].title, QStringLiteral("lese Loggerdaten"));
    EXPECT_TRUE(oldDataKept(w));

    spy_->patch = [](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
        if (code == 228)
            lv = -7;
    };
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    EXPECT_TRUE(oldDataKept(w));
}

// A running recording needs the user's consent: No shows text 1720, sends no stop request (227)
// and keeps the data. Yes sends one 227 with count 0 before reading all 300 records and leaves the
// logger inactive.
TEST_F(CyclicReadout, RunningRecordingIsStoppedOnlyOnYes)
{
    useInstruments(cyclicLogger(300, 60, true));
    open(w, 1);
    holdOldData(w);
    spy_->calls.clear();
    ui_.answers = {ui::Answer::No};
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::T(1720));
    EXPECT_EQ(spy_->count(227), 0);
    EXPECT_TRUE(oldDataKept(w));

    ui_.answers = {ui::Answer::Yes};
    EXPECT_EQ(readNewest(w, &progress), logger::kReadDone);
    ASSERT_EQ(spy_->callsOf(227).size(), 1u);
    EXPECT_EQ(spy_->callsOf(227)[0].lvIn, 0);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 300);
    EXPECT_FALSE(w.state.IsAktiv);
}

// The L-Id becomes a third channel with kind code 0 and no kind text. Each text is padded with
// blanks to the fixed length 10, while a blank text, number 0 and numbers above the text count
// fall back to the number itself.
TEST_F(LoggerTest, ManualRecordsWithLidChannel)
{
    useInstruments(kManual);
    FakeWindow w;
    w.state.Info_Datensaetze = 25;
    open(w, 8);
    ScriptedProgress progress;
    ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
    ASSERT_EQ(w.ds.DatenKanalzahl(), 3) << "two measuring channels and the L-Id channel";
    ASSERT_EQ(w.ds.P_Daten_Datensaetze(), 25);
    const auto& m = inst(8).logger.manual;
    for (int i : {1, 13, 25}) {
        EXPECT_DOUBLE_EQ(w.ds.Daten_T(i), m[i - 1].time);
        EXPECT_DOUBLE_EQ(w.ds.Daten_Y(2, i), m[i - 1].values[1]);
        EXPECT_DOUBLE_EQ(w.ds.Daten_Y(3, i), m[i - 1].lid);
    }
    EXPECT_EQ(w.ds.channel(3).DatenMessartCode, 0);
    EXPECT_TRUE(w.ds.channel(3).DatenMessart.isEmpty());
    // Fixed-length texts: the zero bytes after a text become blanks.
    EXPECT_EQ(w.ds.ZusLoggerKanal1Text(1), QStringLiteral("Tank A    "));
    EXPECT_EQ(w.ds.ZusLoggerKanal1Text(4), QStringLiteral("Zulauf    "));
    for (int n : {0, 3, 5})
        EXPECT_EQ(w.ds.ZusLoggerKanal1Text(n), QString::number(n)) << "blank, 0 and beyond the count";
    EXPECT_EQ(progress.yields, 0) << "the manual read does not yield";
}

// When the length request (266) fails, text 1456 is shown and the four L-Ids show as plain
// numbers, but all 25 records are still read.
TEST_F(LoggerTest, LidLengthFailureLeavesNumbers)
{
    useInstruments(kManual);
    inst(8).forceStatus(266, -22);
    FakeWindow w;
    w.state.Info_Datensaetze = 25;
    open(w, 8);
    ScriptedProgress progress;
    ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
    ASSERT_GE(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::T(1456));
    EXPECT_EQ(w.ds.LoggerLIDTexte.size(), 4);
    EXPECT_EQ(w.ds.ZusLoggerKanal1Text(1), QStringLiteral("1"));
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 25);
}

TEST_F(LoggerTest, FailedManualRecordEmptiesTheDataSet)
{
    useInstruments(kManual);
    FakeWindow w;
    w.state.Info_Datensaetze = 25;
    open(w, 8);
    // OLTransmit logs a request before forwarding it, so calls.back() is the request being
    // answered; only the one whose first value and count are both 5 fails.
    spy_->patch = [this](int16_t, int16_t code, int16_t& st, double*, int32_t&) {
        if (code == 260 && spy_->calls.back().d0In == 5 && spy_->calls.back().lvIn == 5)
            st = -22;
    };
    ScriptedProgress progress;
    // One failed manual record empties the whole data set rather than keeping a prefix, and the
    // result is kReadError.
    EXPECT_EQ(readNewest(w, &progress), logger::kReadError);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 0);
    EXPECT_EQ(ui_.lastMessage()->title, QStringLiteral("lese Loggerdaten"));
}

TEST_F(LoggerTest, ComputedChannelCountZeroIsRefused)
{
    // The channel count is set to 0 after open, so the read refuses with kNoChannel before any
    // block request.
    useInstruments(cyclicLogger(100));
    FakeWindow w;
    open(w, 1);
    w.channels = 0;
    ScriptedProgress progress;
    EXPECT_EQ(readNewest(w, &progress), logger::kNoChannel);
    EXPECT_EQ(spy_->count(224), 0);
}

// With -1 the newest recording, index 2 of three, is read with its own interval (300) and its own
// channel descriptions, and it is marked as read.
TEST_F(LoggerTest, MultiRecordingNewestIsReadAndMarked)
{
    useInstruments(kMulti);
    FakeWindow w;
    open(w, 5);
    ScriptedProgress progress;
    int16_t nr = -1;
    ASSERT_EQ(LeseLoggerspeicher(w, nr, &progress), logger::kReadDone);
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(w.state.GeleseneAufzeichnung, 2);
    EXPECT_TRUE(w.state.AufzeichnungGelesen);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 200);
    EXPECT_EQ(w.ds.DatenZykluszeit, 300);
    EXPECT_EQ(w.ds.channel(1).DatenEinheitCode, 9) << "descriptions of the recording read";
    EXPECT_EQ(w.ds.channel(1).DatenMessartCode, 7);

    // After the list is filled, only the entry for the recording just read is marked as read.
    logger::AufzeichnungslisteFuellen(w);
    ASSERT_EQ(w.state.Aufzeichnungsliste.size(), 3u);
    EXPECT_TRUE(w.state.Aufzeichnungsliste[2].gelesen);
    EXPECT_FALSE(w.state.Aufzeichnungsliste[0].gelesen);

    // Index 5 is beyond the three recordings: the call returns kReadDone and keeps the 200 records
    // already held.
    nr = 5;
    EXPECT_EQ(LeseLoggerspeicher(w, nr, &progress), logger::kReadDone);
    EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 200) << "a recording beyond the last is refused";
}

TEST_F(LoggerTest, AbsurdLidCountAndLengthAreBounded)
{
    struct Case {
        int32_t count, length;
        int expectTexts;
        bool warned;
    };
    // A text count of 5000 (code 265) is cut to kMaxLidTexts without a warning. A length (code
    // 266) of 100000 or -3 shows text 1456 and keeps the four texts. In every case all 25 records
    // are still read.
    for (const Case& c : {Case{5000, 10, logger::kMaxLidTexts, false}, Case{4, 100000, 4, true},
                          Case{4, -3, 4, true}}) {
        SCOPED_TRACE(c.count);
        useInstruments(kManual);
        FakeWindow w;
        w.state.Info_Datensaetze = 25;
        open(w, 8);
        ui_.messages.clear();
        // c is captured by value, so the patch keeps its case's numbers after the loop variable
        // moves on.
        spy_->patch = [c](int16_t, int16_t code, int16_t&, double*, int32_t& lv) {
            if (code == 265)
                lv = c.count;
            if (code == 266)
                lv = c.length;
        };
        ScriptedProgress progress;
        ASSERT_EQ(readNewest(w, &progress), logger::kReadDone);
        EXPECT_EQ(w.ds.LoggerLIDTexte.size(), c.expectTexts);
        EXPECT_EQ(w.ds.P_Daten_Datensaetze(), 25);
        bool warned = false;
        for (const auto& m : ui_.messages)
            warned = warned || m.text == texts::T(1456);
        EXPECT_EQ(warned, c.warned);
    }
}

// The recorder on the demo bus with a clock moved by hand: what each tick
// reads and records, the journal, lost connections, late ticks, the limits,
// full disks and sharing the bus with a logger read-out.

#include "RecordingFixture.h"

#include "data/BmdFile.h"
#include "devicelink/BusClaims.h"
#include "devicelink/BusHelpers.h"
#include "recording/RecordJournal.h"

#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>

using namespace recording;
using recordingtest::RecordingTest;

namespace {

constexpr double kMsPerDay = 86400000.0;

// The command-0 answers at `address`, in order.
std::vector<double> valuesAt(const std::vector<recordingtest::Answer>& answers, int16_t address)
{
    std::vector<double> out;
    for (const auto& a : answers)
        if (a.code == 0 && a.address == address)
            out.push_back(a.value);
    return out;
}

} // namespace

TEST_F(RecordingTest, PhMeterWithoutLoggerRecordsEveryChannelWithTheTimeOfItsTick)
{
    kxdata::MeasurementDataSet set;
    describe(set, 10);
    ASSERT_EQ(set.DatenKanalzahl(), 2);
    EXPECT_EQ(set.DatenMessart(1), QStringLiteral("1: ") + buslink::MeasurementKindText(4));
    EXPECT_EQ(set.channel(1).DatenEinheitCode, 4);

    PcRecorder rec(set, options(10, QStringLiteral("ph.bmd")), clock, [](int16_t) { return BusGate::Free; });
    const double start = clock.day();
    ASSERT_FALSE(rec.start());
    answers.clear();
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::Recorded);
    for (int i = 1; i < 5; ++i) {
        clock.advanceMs(9999);
        EXPECT_EQ(rec.poll(), PcRecorder::Tick::NotDue);
        EXPECT_EQ(rec.msToNextTick(), 1);
        clock.advanceMs(1);
        EXPECT_EQ(rec.poll(), PcRecorder::Tick::Recorded);
    }
    ASSERT_EQ(set.P_Daten_Datensaetze(), 5);
    EXPECT_EQ(set.DatenZyklisch, 0);
    EXPECT_EQ(set.DatenZykluszeit, 10);
    // Only command 0, one per channel and tick.
    EXPECT_EQ(answers.size(), 10u);
    const std::vector<double> ph = valuesAt(answers, 10), temp = valuesAt(answers, 11);
    for (int r = 1; r <= 5; ++r) {
        EXPECT_DOUBLE_EQ(set.Daten_T(r), start + (r - 1) * 10000 / kMsPerDay);
        EXPECT_DOUBLE_EQ(set.Daten_Y(1, r), ph[size_t(r - 1)]);
        EXPECT_DOUBLE_EQ(set.Daten_Y(2, r), temp[size_t(r - 1)]);
    }
    EXPECT_NEAR(set.Daten_Y(1, 1), 6.85, 0.1);
    EXPECT_DOUBLE_EQ(set.LoggerdatenStart, start);
    EXPECT_DOUBLE_EQ(set.LoggerdatenStopp, set.Daten_T(5));
}

TEST_F(RecordingTest, JournalHoldsEveryTickAndStopWritesTheFileAndRemovesIt)
{
    kxdata::MeasurementDataSet set;
    describe(set, 3);
    set.Kommentar = QStringLiteral("Kühlraum 2");
    PcRecorder rec(set, options(3, QStringLiteral("multi.bmd"), 1), clock, [](int16_t) { return BusGate::Free; });
    ASSERT_FALSE(rec.start());
    const QString journal = path(QStringLiteral("multi.bmd.kvjournal"));
    EXPECT_EQ(rec.options().journal, journal);
    for (int i = 0; i < 4; ++i)
        advance(1000, {&rec});

    // What a crash now would leave: every tick so far.
    kxdata::MeasurementDataSet back;
    const JournalReadResult jr = readJournal(journal, back);
    ASSERT_EQ(jr.status, JournalReadResult::Ok);
    EXPECT_EQ(jr.records, 4);
    EXPECT_FALSE(jr.tornTail);
    EXPECT_EQ(jr.info.base, 3);
    EXPECT_EQ(jr.info.intervalSeconds, 1);
    EXPECT_EQ(jr.info.target, path(QStringLiteral("multi.bmd")));
    EXPECT_EQ(back.Kommentar, set.Kommentar);
    EXPECT_EQ(back.GeraeteID, set.GeraeteID);
    ASSERT_EQ(back.DatenKanalzahl(), 4);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(back.Daten_T(r), set.Daten_T(r));
        for (int c = 1; c <= 4; ++c)
            EXPECT_EQ(back.Daten_Y(c, r), set.Daten_Y(c, r));
    }

    ASSERT_FALSE(rec.stop());
    EXPECT_EQ(rec.state(), PcRecorder::State::Finished);
    EXPECT_FALSE(QFileInfo::exists(journal));
    kxdata::MeasurementDataSet file;
    ASSERT_EQ(kxdata::loadBmd(path(QStringLiteral("multi.bmd")), file).status, kxdata::BmdReadResult::Ok);
    ASSERT_EQ(file.P_Daten_Datensaetze(), 4);
    EXPECT_EQ(file.DatenZyklisch, 0);
    EXPECT_EQ(file.DatenMessart(4), set.DatenMessart(4));
    EXPECT_EQ(file.Kommentar, set.Kommentar);
    for (int r = 1; r <= 4; ++r) {
        EXPECT_NEAR(file.Daten_T(r), set.Daten_T(r), 1e-9);
        for (int c = 1; c <= 4; ++c)
            EXPECT_NEAR(file.Daten_Y(c, r), set.Daten_Y(c, r), 1e-6);
    }
}

TEST_F(RecordingTest, LostInstrumentLeavesAMarkedRecordAndTheRecordingGoesOnWhenItAnswers)
{
    struct Case {
        const char* name;
        std::function<void(ordalink::sim::Instrument&)> pull;
    };
    const Case cases[] = {
        {"pulled before the tick", [](ordalink::sim::Instrument& i) { i.pullPlug(); }},
        {"no answer", [](ordalink::sim::Instrument& i) { i.pullPlug(ordalink::kNoAnswer); }},
        {"pulled between two channels", [](ordalink::sim::Instrument& i) { i.pullPlugAfter(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inst(10).plugIn();
        kxdata::MeasurementDataSet set;
        describe(set, 10);
        PcRecorder rec(set, options(10, QString::fromLatin1(c.name) + ".bmd"), clock,
                       [](int16_t) { return BusGate::Free; });
        ASSERT_FALSE(rec.start());
        rec.poll();
        c.pull(inst(10));
        advance(10000);
        EXPECT_EQ(rec.poll(), PcRecorder::Tick::NoAnswer);
        EXPECT_EQ(rec.state(), PcRecorder::State::Waiting);
        advance(10000);
        EXPECT_EQ(rec.poll(), PcRecorder::Tick::NoAnswer);
        inst(10).plugIn();
        advance(10000);
        EXPECT_EQ(rec.poll(), PcRecorder::Tick::Recorded);
        EXPECT_EQ(rec.state(), PcRecorder::State::Recording);

        ASSERT_EQ(set.P_Daten_Datensaetze(), 4);
        for (int r : {2, 3})
            for (int ch : {1, 2}) {
                EXPECT_EQ(set.Daten_Y(ch, r), kNoAnswerMarker);
                EXPECT_TRUE(kxdata::isErrorMarker(set.Daten_Y(ch, r)));
            }
        EXPECT_FALSE(kxdata::isErrorMarker(set.Daten_Y(1, 4)));
        EXPECT_FALSE(buslink::ValueErrorText(kNoAnswerMarker).trimmed().isEmpty());
        EXPECT_FALSE(rec.stop());
    }
}

TEST_F(RecordingTest, ChannelErrorsAreMarkedPerChannel)
{
    kxdata::MeasurementDataSet set;
    describe(set, 10);
    PcRecorder rec(set, options(10, QStringLiteral("err.bmd")), clock, [](int16_t) { return BusGate::Free; });
    ASSERT_FALSE(rec.start());
    inst(10).forceStatus(0, -5, 11, 1);
    inst(10).forceStatus(0, ordalink::kValueWarning, 10, 1);
    rec.poll();
    EXPECT_FALSE(kxdata::isErrorMarker(set.Daten_Y(1, 1))); // -36 still delivers the value
    EXPECT_EQ(set.Daten_Y(2, 1), statusMarker(-5));
    EXPECT_EQ(rec.state(), PcRecorder::State::Recording);
}

TEST_F(RecordingTest, LateTickRunsWhenTheBusIsFreeWithItsRealTimeAndTheGridStays)
{
    kxdata::MeasurementDataSet set;
    describe(set, 10);
    BusGate gate = BusGate::Free;
    PcRecorder rec(set, options(10, QStringLiteral("late.bmd")), clock, [&](int16_t) { return gate; });
    const double start = clock.day();
    ASSERT_FALSE(rec.start());
    rec.poll();
    gate = BusGate::Busy;
    advance(10000);
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::Deferred);
    EXPECT_EQ(rec.state(), PcRecorder::State::Paused);
    EXPECT_EQ(rec.pausedBy(), BusGate::Busy);
    advance(15000);
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::Deferred);
    gate = BusGate::Free;
    answers.clear();
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::Recorded);
    ASSERT_EQ(set.P_Daten_Datensaetze(), 2);
    EXPECT_DOUBLE_EQ(set.Daten_T(2), start + 25000 / kMsPerDay);
    // One late tick, not one per missed interval; the next one at 30 s.
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(rec.msToNextTick(), 5000);
}

TEST_F(RecordingTest, EndsByItselfAfterRecordsOrDurationWithTheFileWritten)
{
    struct Case {
        int32_t records;
        int64_t duration;
        int expected;
    };
    for (const Case& c : {Case{3, 0, 3}, Case{0, 25, 3}, Case{0, 30, 4}}) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.duration << " s");
        kxdata::MeasurementDataSet set;
        describe(set, 10);
        RecordOptions o = options(10, QStringLiteral("end%1-%2.bmd").arg(c.records).arg(c.duration));
        o.maxRecords = c.records;
        o.maxDurationSeconds = c.duration;
        PcRecorder rec(set, o, clock, [](int16_t) { return BusGate::Free; });
        int ended = 0;
        QObject::connect(&rec, &PcRecorder::ended, [&](const kxdata::FileError& e) {
            ++ended;
            EXPECT_FALSE(e);
        });
        ASSERT_FALSE(rec.start());
        rec.poll();
        for (int i = 0; i < 10; ++i)
            advance(10000, {&rec});
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(set.P_Daten_Datensaetze(), c.expected);
        EXPECT_EQ(rec.state(), PcRecorder::State::Finished);
        EXPECT_TRUE(QFileInfo::exists(o.target));
        EXPECT_FALSE(QFileInfo::exists(o.journal));
    }
}

TEST_F(RecordingTest, FullDiskStopsTheRecordingAndKeepsEveryRecordInMemory)
{
    // A journal that cannot even take its header: the start is refused.
    {
        kxdata::MeasurementDataSet set;
        describe(set, 10);
        RecordOptions o = options(10, QStringLiteral("full.bmd"));
        o.journal = QStringLiteral("/dev/full");
        PcRecorder rec(set, o, clock, [](int16_t) { return BusGate::Free; });
        const kxdata::FileError e = rec.start();
        EXPECT_EQ(e.number, kxdata::FileError::diskFull().number);
        EXPECT_FALSE(rec.running());
    }
    // A disk that fills in the middle: the file size limit stands in for it.
    kxdata::MeasurementDataSet set;
    describe(set, 10);
    PcRecorder rec(set, options(10, QStringLiteral("fills.bmd")), clock, [](int16_t) { return BusGate::Free; });
    ASSERT_FALSE(rec.start());
    rec.poll();
    advance(10000, {&rec});
    const qint64 size = QFileInfo(rec.options().journal).size();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(size + 10);
    setrlimit(RLIMIT_FSIZE, &tight);
    advance(10000);
    const PcRecorder::Tick t = rec.poll();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(t, PcRecorder::Tick::Ended);
    EXPECT_EQ(rec.state(), PcRecorder::State::Failed);
    EXPECT_TRUE(rec.failedOnJournal());
    EXPECT_TRUE(rec.failure());
    EXPECT_EQ(set.P_Daten_Datensaetze(), 3);
    advance(10000);
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::NotDue);
    EXPECT_EQ(set.P_Daten_Datensaetze(), 3);
    // The user saves elsewhere: everything recorded is there.
    ASSERT_FALSE(kxdata::saveBmd(set, path(QStringLiteral("elsewhere.bmd"))));
    kxdata::MeasurementDataSet file;
    ASSERT_EQ(kxdata::loadBmd(path(QStringLiteral("elsewhere.bmd")), file).status, kxdata::BmdReadResult::Ok);
    EXPECT_EQ(file.P_Daten_Datensaetze(), 3);
}

TEST_F(RecordingTest, UnwritableFolderRefusesTheStart)
{
    QFile blocker(path(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    kxdata::MeasurementDataSet set;
    describe(set, 10);
    PcRecorder rec(set, options(10, QStringLiteral("not-a-folder/x.bmd")), clock,
                   [](int16_t) { return BusGate::Free; });
    EXPECT_TRUE(rec.start());
    EXPECT_EQ(rec.state(), PcRecorder::State::Ready);
    EXPECT_EQ(rec.poll(), PcRecorder::Tick::NotDue);
}

TEST_F(RecordingTest, TwoRecordingsAndAReadoutShareTheBusWithoutInterleaving)
{
    kxdata::MeasurementDataSet ph, multi, loggerSet;
    describe(ph, 10, 10);
    describe(multi, 3, 10);
    describe(loggerSet, 1, 10);
    PcRecorder r1(ph, options(10, QStringLiteral("a.bmd")), clock);
    PcRecorder r2(multi, options(3, QStringLiteral("b.bmd")), clock);
    // The logger being read records on the PC too: it must wait.
    PcRecorder r3(loggerSet, options(1, QStringLiteral("c.bmd")), clock);
    for (PcRecorder* r : {&r1, &r2, &r3}) {
        ASSERT_FALSE(r->start());
        r->poll();
    }
    loggertest::FakeWindow w;
    open(w, 1);
    loggertest::ScriptedProgress progress;
    progress.onYield = [&](int) { advance(10000, {&r1, &r2, &r3}); };
    spy_->calls.clear();
    const double readoutStart = clock.day();
    int16_t nr = 0;
    ASSERT_EQ(logger::LeseLoggerspeicher(w, nr, &progress), logger::kReadDone);
    ASSERT_EQ(w.ds.P_Daten_Datensaetze(), 600);
    ASSERT_GT(progress.yields, 3);
    EXPECT_EQ(r3.state(), PcRecorder::State::Paused);
    EXPECT_EQ(r3.pausedBy(), BusGate::Claimed);
    EXPECT_EQ(r3.records(), 1);
    EXPECT_EQ(r1.records(), 1 + progress.yields);
    EXPECT_EQ(r2.records(), 1 + progress.yields);

    // Each tick's requests stand together, and nothing reaches the logger
    // being read but the read-out's own requests.
    const auto& calls = spy_->calls;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].code != 0)
            continue;
        ASSERT_NE(calls[i].address, 1);
        ASSERT_NE(calls[i].address, 2);
        const int16_t base = calls[i].address;
        const int k = base == 10 ? 2 : 4;
        ASSERT_LE(i + size_t(k), calls.size());
        for (int c = 1; c < k; ++c) {
            EXPECT_EQ(calls[i + size_t(c)].code, 0);
            EXPECT_EQ(calls[i + size_t(c)].address, base + c);
        }
        i += size_t(k - 1);
    }

    // The paused recording takes its late tick once the read-out is over.
    EXPECT_EQ(r3.poll(), PcRecorder::Tick::Recorded);
    EXPECT_EQ(r3.records(), 2);
    EXPECT_GT(loggerSet.Daten_T(2), readoutStart);
    EXPECT_DOUBLE_EQ(loggerSet.Daten_T(2), clock.day());
}

TEST_F(RecordingTest, LoggerDialogClaimPausesOnlyItsInstrument)
{
    kxdata::MeasurementDataSet ph, multi;
    describe(ph, 10);
    describe(multi, 3);
    PcRecorder r1(ph, options(10, QStringLiteral("a.bmd")), clock);
    PcRecorder r2(multi, options(3, QStringLiteral("b.bmd")), clock);
    ASSERT_FALSE(r1.start());
    ASSERT_FALSE(r2.start());
    {
        const buslink::InstrumentClaim claim(10, buslink::ClaimReason::LoggerDialog);
        EXPECT_EQ(r1.poll(), PcRecorder::Tick::Deferred);
        EXPECT_EQ(r2.poll(), PcRecorder::Tick::Recorded);
        appState().SearchDialogOpen = true;
        advance(10000);
        EXPECT_EQ(r2.poll(), PcRecorder::Tick::Deferred);
        EXPECT_EQ(r2.pausedBy(), BusGate::Busy);
        appState().SearchDialogOpen = false;
    }
    EXPECT_EQ(r1.poll(), PcRecorder::Tick::Recorded);
    EXPECT_EQ(r2.poll(), PcRecorder::Tick::Recorded);
}

TEST_F(RecordingTest, RecoveryTakesEveryCompleteRecordAndDropsATornTail)
{
    kxdata::MeasurementDataSet set;
    describe(set, 3);
    RecordOptions o = options(3, QStringLiteral("crash.bmd"), 1);
    // A named file outside the data folder: the journal is referenced there.
    PcRecorder rec(set, o, clock, [](int16_t) { return BusGate::Free; });
    ASSERT_FALSE(rec.start());
    ASSERT_FALSE(registerJournal(rec.options().journal));
    for (int i = 0; i < 5; ++i)
        advance(1000, {&rec});
    const QString journal = rec.options().journal;
    {
        // Half a record, as a write cut by a power failure leaves it.
        QFile f(journal);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(20, '\x5A'));
    }
    EXPECT_EQ(unfinishedJournals(), QStringList{journal});

    const QString out = path(QStringLiteral("recovered.bmd"));
    const Recovery r = recoverJournal(journal, out);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.read.records, 5);
    EXPECT_TRUE(r.read.tornTail);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(unfinishedJournals().isEmpty());
    kxdata::MeasurementDataSet file;
    ASSERT_EQ(kxdata::loadBmd(out, file).status, kxdata::BmdReadResult::Ok);
    ASSERT_EQ(file.P_Daten_Datensaetze(), 5);
    EXPECT_NEAR(file.Daten_T(5), set.Daten_T(5), 1e-9);
    EXPECT_NEAR(file.Daten_Y(4, 5), set.Daten_Y(4, 5), 1e-6);

    // Not a journal: refused, the file stays.
    const QString junk = path(QStringLiteral("junk.kvjournal"));
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("not a journal at all");
    j.close();
    EXPECT_EQ(recoverJournal(junk, path(QStringLiteral("junk.bmd"))).read.status, JournalReadResult::NotAJournal);
    EXPECT_TRUE(QFileInfo::exists(junk));
}

TEST(RecordingSet, AppendedRecordsKeepTheFormatsAWholeRecountGives)
{
    kxdata::MeasurementDataSet set;
    set.reset(2, 0);
    set.ZahlenformateBestimmen();
    const double rows[][2] = {{1.5, 3}, {2.25, 100000003.0}, {3, 0.123456}, {7, 2.5}};
    for (const auto& row : rows)
        set.appendRecord(45000.0 + row[0], row);
    kxdata::MeasurementDataSet copy = set;
    copy.setDaten_Y(1, 1, copy.Daten_Y(1, 1)); // forces a recount
    copy.ZahlenformateBestimmen();
    for (int c = 1; c <= 2; ++c) {
        EXPECT_EQ(set.DezimalFormat(c), copy.DezimalFormat(c));
        EXPECT_EQ(set.errorMarkers(c), copy.errorMarkers(c));
    }
    EXPECT_EQ(set.DezimalFormat(1), QStringLiteral("0.00"));
    EXPECT_EQ(set.DezimalFormat(2), QStringLiteral("0.0"));
    EXPECT_EQ(set.P_Daten_Datensaetze(), 4);
    EXPECT_EQ(set.Daten_Y(2, 2), 100000003.0);
}

// The unattended read-out on the demo bus: what lands in the files, what
// happens to the instruments, and what happens when something fails.
#include "data/BmdFile.h"
#include "logger/InstrumentSession.h"
#include "logger/ReadoutFiles.h"
#include "logger/UnattendedReadout.h"
#include "ordalink/DemoBus.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

using namespace logger;

namespace {

struct UnattendedTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previous;
    QTemporaryDir dir;
    std::vector<ReadoutFile> files;
    QStringList reports;
    int saved = texts::languageOffset();

    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        regional::set(RegionalFormats{});
        previous = freshBus();
    }
    // The instruments as the fixture describes them; returns the bus that
    // was installed before.
    std::unique_ptr<ordalink::Bus> freshBus()
    {
        auto b = std::make_unique<ordalink::DemoBus>(nullptr);
        bus = b.get();
        QString error;
        EXPECT_TRUE(b->loadFile(QStringLiteral(KORVEX_FIXTURES_DIR "/demobus/readout.json"), &error))
            << error.toStdString();
        appState() = AppState{};
        appState().ComPort = 1;
        registry().reset();
        return ordalink::install(std::move(b));
    }
    void TearDown() override
    {
        ordalink::install(std::move(previous));
        texts::setLanguageOffset(saved);
        regional::reloadFromSystem();
    }
    int run(UnattendedOptions o, const BmdLoader& readBack = {})
    {
        files.clear();
        reports.clear();
        if (o.outDir.isEmpty())
            o.outDir = dir.path();
        UnattendedReadout r(o, [this](const QString& t) { reports << t; },
                            [this](const ReadoutFile& f) { files.push_back(f); });
        if (readBack)
            r.setReadBack(readBack);
        return r.run();
    }
    std::vector<ReadoutFile> filesOf(int16_t address) const
    {
        std::vector<ReadoutFile> out;
        for (const ReadoutFile& f : files)
            if (f.address == address)
                out.push_back(f);
        return out;
    }
    bool reported(const QString& part) const
    {
        for (const QString& r : reports)
            if (r.contains(part))
                return true;
        return false;
    }
    ordalink::sim::Instrument& inst(int16_t a) { return *bus->instrument(a); }
    kxdata::MeasurementDataSet load(const QString& path)
    {
        kxdata::MeasurementDataSet s;
        EXPECT_EQ(kxdata::loadBmd(path, s).status, kxdata::BmdReadResult::Ok) << path.toStdString();
        return s;
    }
    int bmdCount() const { return static_cast<int>(QDir(dir.path()).entryList({"*.bmd"}, QDir::Files).size()); }
};

} // namespace

TEST_F(UnattendedTest, EveryRecordingOfEveryLoggerIntoVerifiedFiles)
{
    UnattendedOptions o;
    o.addresses = {1, 3, 8, 14};
    EXPECT_EQ(run(o), 0) << reports.join('\n').toStdString();

    struct Expect {
        int16_t address;
        std::vector<int32_t> records;
    } expect[] = {{1, {300}}, {3, {250, 130, 5}}, {8, {12}}, {14, {}}};
    for (const Expect& e : expect) {
        const std::vector<ReadoutFile> got = filesOf(e.address);
        ASSERT_EQ(got.size(), e.records.size()) << e.address;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].recording, static_cast<int>(i + 1));
            EXPECT_EQ(got[i].records, e.records[i]);
            EXPECT_TRUE(got[i].complete);
            const kxdata::MeasurementDataSet back = load(got[i].file);
            EXPECT_EQ(back.P_Daten_Datensaetze(), e.records[i]);
            EXPECT_NEAR(back.Daten_T(1), got[i].first, 1e-8);
            EXPECT_NEAR(back.Daten_T(back.P_Daten_Datensaetze()), got[i].last, 1e-8);
            EXPECT_TRUE(QFileInfo(got[i].file).fileName().startsWith(
                QStringLiteral("A%1_").arg(int(e.address), 2, 10, QLatin1Char('0'))));
        }
    }
    // The manual logger's L-Id channel and texts travel along.
    const kxdata::MeasurementDataSet manual = load(filesOf(8)[0].file);
    EXPECT_EQ(manual.ZusLoggerKanaele, 1);
    EXPECT_EQ(manual.DatenKanalzahl(), 3);
    EXPECT_EQ(manual.LoggerLIDTexte.value(0).trimmed(), "Tank A");
    // Nothing on an instrument changed.
    EXPECT_EQ(inst(1).logger.used(), 300);
    EXPECT_EQ(inst(3).logger.recordings.size(), 3u);
    EXPECT_EQ(bmdCount(), 5);
}

TEST_F(UnattendedTest, NamesAreSafeAndNeverReplaceAFile)
{
    EXPECT_EQ(fileNamePart(QStringLiteral("QDM 3100 / TH:Logger*?")), "QDM_3100_TH_Logger");
    EXPECT_EQ(fileNamePart(QStringLiteral("../..")), "x");
    UnattendedOptions o;
    o.addresses = {1};
    o.csv = true;
    ASSERT_EQ(run(o), 0);
    const ReadoutFile first = files.at(0);
    EXPECT_TRUE(QFileInfo::exists(first.csvFile));
    // The same records again: the names are taken, the second set gets a
    // counter and the first files stay as they were.
    QFile f(first.file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_EQ(run(o), 0);
    const ReadoutFile second = files.at(0);
    EXPECT_NE(second.file, first.file);
    EXPECT_TRUE(second.file.endsWith("_2.bmd")) << second.file.toStdString();
    EXPECT_TRUE(second.csvFile.endsWith("_2.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.part"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(UnattendedTest, RunningRecordingIsLeftAloneUnlessAskedToStop)
{
    UnattendedOptions o;
    o.addresses = {10, 1};
    EXPECT_EQ(run(o), 1);
    EXPECT_TRUE(filesOf(10).empty());
    EXPECT_EQ(filesOf(1).size(), 1u); // the other instrument is read all the same
    EXPECT_TRUE(reported(texts::T(1660)));
    EXPECT_EQ(inst(10).logger.status(), 1);

    // Stopped, read, restarted: the same interval, and it records on.
    o.addresses = {10};
    o.stopRunning = true;
    o.restart = true;
    EXPECT_EQ(run(o), 0) << reports.join('\n').toStdString();
    ASSERT_EQ(filesOf(10).size(), 1u);
    EXPECT_EQ(filesOf(10)[0].records, 200);
    EXPECT_TRUE(filesOf(10)[0].stopped);
    EXPECT_TRUE(filesOf(10)[0].restarted);
    EXPECT_EQ(inst(10).logger.status(), 1);
    ASSERT_FALSE(inst(10).logger.recordings.empty());
    EXPECT_EQ(inst(10).logger.recordings.back().interval, 30);
    bus->clock().advanceSeconds(30 * 5);
    inst(10).settle(bus->clock().now());
    EXPECT_GE(inst(10).logger.used(), 5);

    // Stopping without restart leaves it stopped.
    o.restart = false;
    EXPECT_EQ(run(o), 0);
    EXPECT_EQ(inst(10).logger.status(), 7);
}

TEST_F(UnattendedTest, MultiRecordingLoggerRestartsAsANewRecording)
{
    inst(3).logger.recordings.back().running = true;
    UnattendedOptions o;
    o.addresses = {3};
    o.stopRunning = true;
    o.restart = true;
    EXPECT_EQ(run(o), 0) << reports.join('\n').toStdString();
    EXPECT_EQ(filesOf(3).size(), 3u);
    EXPECT_EQ(inst(3).logger.recordings.size(), 4u); // the three kept, one new
    EXPECT_TRUE(inst(3).logger.recordings.back().running);
}

TEST_F(UnattendedTest, ClearsOnlyAfterAVerifiedFile)
{
    UnattendedOptions o;
    o.addresses = {1, 3};
    o.clearAfter = true;
    EXPECT_EQ(run(o), 0) << reports.join('\n').toStdString();
    EXPECT_EQ(inst(1).logger.used(), 0);
    EXPECT_TRUE(inst(3).logger.recordings.empty());
    EXPECT_TRUE(files.at(0).cleared);
}

TEST_F(UnattendedTest, FilesAreReadBackOnlyWhenTheLoggerIsGivenUp)
{
    // The program's reader, counted, or one that finds the first value
    // changed (a disk that gives back something else than was written).
    int readBacks = 0;
    auto reader = [&readBacks](bool changed) -> BmdLoader {
        return [&readBacks, changed](const QString& path, kxdata::MeasurementDataSet& set) {
            ++readBacks;
            const kxdata::BmdReadResult r = programReader()(path, set);
            if (changed && set.P_Daten_Datensaetze() > 0) {
                set.valueData()[0] += 1;
                set.valuesChanged();
            }
            return r;
        };
    };
    struct Case {
        const char* what;
        int16_t address;
        bool stopRunning, restart, clearAfter, changed;
        int exit, readBacks;
        int64_t recordsLeft; // on the instrument afterwards
        bool listed;
        int failure; // text reported, 0 for none
    } cases[] = {
        {"plain read", 1, false, false, false, true, 0, 0, 300, true, 0},
        {"stopped, not restarted", 10, true, false, false, true, 0, 0, 200, true, 0},
        {"cleared after a verified file", 1, false, false, true, false, 0, 1, 0, true, 0},
        {"read-back differs: not cleared", 1, false, false, true, true, 1, 1, 300, false, 1664},
        {"read-back differs: not restarted", 10, true, true, false, true, 1, 1, 200, false, 1666},
    };
    for (const Case& c : cases) {
        freshBus();
        readBacks = 0;
        UnattendedOptions o;
        o.addresses = {c.address};
        o.outDir = dir.filePath(QString::fromLatin1(c.what));
        o.stopRunning = c.stopRunning;
        o.restart = c.restart;
        o.clearAfter = c.clearAfter;
        EXPECT_EQ(run(o, reader(c.changed)), c.exit) << c.what << "\n" << reports.join('\n').toStdString();
        EXPECT_EQ(readBacks, c.readBacks) << c.what;
        EXPECT_EQ(inst(c.address).logger.used(), c.recordsLeft) << c.what;
        EXPECT_EQ(files.size(), c.listed ? 1u : 0u) << c.what;
        // The data file is there either way; only a verified one gets listed.
        EXPECT_EQ(QDir(o.outDir).entryList({"*.bmd"}, QDir::Files).size(), 1) << c.what;
        if (c.failure) {
            EXPECT_TRUE(reported(texts::T(1663))) << c.what;
            EXPECT_TRUE(reported(texts::T(c.failure))) << c.what;
        }
    }
}

TEST(ReadBackCheck, FindsEveryDifferenceWhereverItSitsAndOnlyThose)
{
    // A cyclic set as the read-out fills it (a list of times), with values
    // of more decimals than the file keeps, and what the reader gives back.
    constexpr int kChannels = 3;
    constexpr int32_t kRecords = 5000; // values in several pieces
    const auto index = [](int32_t record, int channel) { return static_cast<size_t>(record - 1) * kChannels + channel - 1; };
    kxdata::MeasurementDataSet read;
    read.reset(kChannels, kRecords);
    read.DatenZyklisch = 1;
    read.DatenZykluszeit = 10;
    read.LoggerdatenStart = 46000.25;
    for (int32_t r = 0; r < kRecords; ++r) {
        read.timeData()[r] = read.LoggerdatenStart + static_cast<double>(r) * 10 / 86400.0;
        for (int c = 0; c < kChannels; ++c)
            read.valueData()[static_cast<size_t>(r) * kChannels + c] = (r % 7 == 3) ? r / 3.0 : r * 0.01 + c;
    }
    // A value that is no number, in a piece where others come back rounded.
    read.valueData()[index(11, 2)] = std::numeric_limits<double>::quiet_NaN();
    read.valuesChanged();
    QBuffer bytes;
    ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
    ASSERT_FALSE(kxdata::writeBmd(read, bytes));
    ASSERT_TRUE(bytes.seek(0));
    kxdata::MeasurementDataSet file;
    ASSERT_EQ(kxdata::readBmd(bytes, file).status, kxdata::BmdReadResult::Ok);

    struct Case {
        const char* what;
        std::function<void(kxdata::MeasurementDataSet&)> change;
        const char* why; // empty: the same records
    } cases[] = {
        {"as read back", [](kxdata::MeasurementDataSet&) {}, ""},
        {"first value", [&](kxdata::MeasurementDataSet& s) { s.valueData()[index(1, 1)] += 0.001; }, "record 1, channel 1"},
        {"value after the first piece",
         [&](kxdata::MeasurementDataSet& s) { s.valueData()[index(1366, 2)] -= 1e-6; }, "record 1366, channel 2"},
        {"last value", [&](kxdata::MeasurementDataSet& s) { s.valueData()[index(kRecords, 3)] = 0; },
         "record 5000, channel 3"},
        {"a value of many decimals one step off",
         [&](kxdata::MeasurementDataSet& s) { s.valueData()[index(11, 1)] += 1e-6; }, "record 11, channel 1"},
        {"time of the last record",
         [](kxdata::MeasurementDataSet& s) { s.setDaten_T(kRecords, s.Daten_T(kRecords) + 1 / 86400.0); },
         "time of record 5000"},
        {"one record short", [](kxdata::MeasurementDataSet& s) { s.truncateRecords(kRecords - 1); }, "records"},
    };
    for (const Case& c : cases) {
        kxdata::MeasurementDataSet back = file;
        c.change(back);
        QString why;
        const QString expected = QString::fromLatin1(c.why);
        EXPECT_EQ(sameRecords(read, back, &why), expected.isEmpty()) << c.what;
        if (!expected.isEmpty())
            EXPECT_TRUE(why.startsWith(expected)) << c.what << ": " << why.toStdString();
    }
}

TEST_F(UnattendedTest, KeepsTheLoggerWhenTheFolderCannotBeWritten)
{
    const QString locked = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(locked.toLocal8Bit().constData(), 0555);
    UnattendedOptions o;
    o.addresses = {1};
    o.clearAfter = true;
    // With rights that ignore file modes: a folder of the kernel's, which no
    // one can create files in.
    o.outDir = access(locked.toLocal8Bit().constData(), W_OK) == 0 ? QStringLiteral("/proc/self") : locked;
    EXPECT_EQ(run(o), 1);
    EXPECT_EQ(inst(1).logger.used(), 300);
    EXPECT_TRUE(reported(texts::T(1662)));
    EXPECT_TRUE(reported(texts::T(1664)));
    ::chmod(locked.toLocal8Bit().constData(), 0755);
}

TEST_F(UnattendedTest, KeepsTheLoggerWhenThePlugIsPulledMidRead)
{
    // The plug goes after the 7th block answer of the multi-recording
    // logger (in its first recording); the other instrument is read.
    inst(3).pullPlugAfter(224, 7);
    UnattendedOptions o;
    o.addresses = {3, 1};
    o.clearAfter = true;
    EXPECT_EQ(run(o), 1);
    inst(3).plugIn();
    EXPECT_EQ(inst(3).logger.recordings.size(), 3u);
    EXPECT_LT(filesOf(3).size(), 3u);
    ASSERT_EQ(filesOf(1).size(), 1u);
    EXPECT_EQ(filesOf(1)[0].records, 300);
    EXPECT_TRUE(filesOf(1)[0].cleared);
    EXPECT_TRUE(reported(texts::T(1664)));
}

TEST_F(UnattendedTest, AFailingInstrumentDoesNotStopTheOthers)
{
    // The identity request of one instrument fails, a block of another fails
    // on every attempt in its first block.
    inst(8).forceStatus(254, -5);
    inst(3).addBlockFault({1, 1000, -24, -1});
    UnattendedOptions o;
    o.addresses = {8, 3, 1};
    EXPECT_EQ(run(o), 1);
    EXPECT_TRUE(filesOf(8).empty());
    EXPECT_TRUE(filesOf(3).empty());
    ASSERT_EQ(filesOf(1).size(), 1u);
    EXPECT_EQ(load(filesOf(1)[0].file).P_Daten_Datensaetze(), 300);
    EXPECT_TRUE(reported(QStringLiteral("Address 08")));
    EXPECT_TRUE(reported(texts::T(1665)));
}

TEST_F(UnattendedTest, NewOnlyWritesOnlyRecordsAfterThoseSaved)
{
    UnattendedOptions o;
    o.addresses = {10};
    o.stopRunning = true;
    o.restart = true;
    o.newOnly = true;
    ASSERT_EQ(run(o), 0) << reports.join('\n').toStdString();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].records, 200);
    const double firstLast = files[0].last;

    // The logger fills for 10 more intervals; the restart began a new
    // recording (a single-recording logger starts afresh), so all of it is
    // new, also its first record taken in the second of the restart.
    bus->clock().advanceSeconds(30 * 10);
    inst(10).settle(bus->clock().now());
    const int64_t recorded = inst(10).logger.used();
    ASSERT_EQ(run(o), 0) << reports.join('\n').toStdString();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_GE(files[0].first, firstLast);
    EXPECT_EQ(files[0].records, recorded);
    EXPECT_GE(recorded, 10);

    // Without a restart in between the second run finds nothing new.
    o.stopRunning = o.restart = false;
    o.addresses = {1};
    ASSERT_EQ(run(o), 0);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(run(o), 0);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(reported(texts::T(1670)));
}

TEST_F(UnattendedTest, NewOnlyOnAGrowingRecordingWritesTheTail)
{
    // A wrapping logger never restarted: the second run sees old and new
    // records in one recording and keeps only the new ones.
    UnattendedOptions o;
    o.addresses = {1};
    o.newOnly = true;
    ASSERT_EQ(run(o), 0);
    const double last = files.at(0).last;
    inst(1).logger.recordings.back().taken += 40; // 40 more records in the stopped recording
    ASSERT_EQ(run(o), 0) << reports.join('\n').toStdString();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].records, 40);
    EXPECT_NEAR(files[0].first, last + 60.0 / 86400.0, 1e-6);
    const kxdata::MeasurementDataSet back = load(files[0].file);
    EXPECT_EQ(back.P_Daten_Datensaetze(), 40);
    EXPECT_NEAR(back.Daten_T(1), files[0].first, 1e-8);
}

TEST_F(UnattendedTest, DamagedStateFileIsRefusedAndKept)
{
    const QString path = dir.filePath(ReadoutStateFile::fileName());
    for (const QByteArray& bad : {QByteArray("{\"format\": \"korvexlog-readout-state\", \"version\": 1, \"instr"),
                                  QByteArray("{\"format\": \"other\"}"),
                                  QByteArray("{\"format\": \"korvexlog-readout-state\", \"version\": 1, "
                                             "\"instruments\": {\"33100101\": {\"1\": {\"last\": \"x\"}}}}")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        UnattendedOptions o;
        o.addresses = {1};
        o.newOnly = true;
        o.clearAfter = true;
        EXPECT_EQ(run(o), 1);
        EXPECT_TRUE(reported(texts::T(1661))) << bad.toStdString();
        EXPECT_EQ(bmdCount(), 0);
        EXPECT_EQ(inst(1).logger.used(), 300);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bad);
    }
}

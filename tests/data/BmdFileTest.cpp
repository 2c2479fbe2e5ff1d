#include "DataTestSupport.h"

#include "data/BmdFile.h"
#include "platform/Rounding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace kxdata;

namespace {

QByteArray writeToBytes(const MeasurementDataSet& s)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    const FileError e = writeBmd(s, buf);
    EXPECT_TRUE(e.ok()) << e.description.toStdString();
    return bytes;
}

BmdReadResult readFromBytes(QByteArray bytes, MeasurementDataSet& out)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return readBmd(buf, out);
}

// What a read in pieces handed over, gathered.
struct Pieces {
    int calls = 0;
    int64_t records = 0; // records seen, in order from record 1 on
    bool inOrder = true;
    std::vector<double> values;
    std::vector<double> times;
};

BmdReadResult readPiecesFromBytes(QByteArray bytes, MeasurementDataSet& set, Pieces& got, int stopAtCall = 0)
{
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    return readBmdPieces(buf, set, [&](int64_t first, int64_t count, const double* values, const double* times) {
        ++got.calls;
        got.inOrder = got.inOrder && first == got.records && count > 0;
        got.records += count;
        got.values.insert(got.values.end(), values, values + count * set.DatenKanalzahl());
        got.times.insert(got.times.end(), times, times + count);
        return got.calls != stopAtCall;
    });
}

template <typename T>
T at(const QByteArray& b, int off)
{
    T v;
    std::memcpy(&v, b.constData() + off, sizeof v);
    return qFromLittleEndian(v);
}

double atDouble(const QByteArray& b, int off)
{
    const quint64 u = at<quint64>(b, off);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

template <typename T>
void setAt(QByteArray& b, int off, T v)
{
    v = qToLittleEndian(v);
    std::memcpy(b.data() + off, &v, sizeof v);
}

void setDoubleAt(QByteArray& b, int off, double d)
{
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    setAt<quint64>(b, off, u);
}

class BmdFileTest : public ::testing::Test {
protected:
    kxdata::ScopedTextProvider texts{datatest::fixedTexts()};
};

} // namespace

struct RoundTripCase {
    bool cyclic;
    bool lid;
};

class BmdRoundTrip : public BmdFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(BmdRoundTrip, ReadsBackWhatWasWritten)
{
    const auto p = GetParam();
    MeasurementDataSet s = datatest::sampleSet(p.lid ? 3 : 2, 50, p.cyclic, p.lid);
    s.setDaten_Y(1, 7, 1234.5678912);      // more than 6 decimals
    s.setDaten_Y(2, 9, 100000048.0);       // error marker
    s.setDaten_Y(1, 10, -0.0000004);       // rounds to zero
    s.channel(1).DatenMessart = QStringLiteral("A kind text that is much longer than forty characters");
    s.channel(2).DatenMessart = QStringLiteral("2: rH   ");

    MeasurementDataSet r;
    const BmdReadResult res = readFromBytes(writeToBytes(s), r);
    ASSERT_EQ(res.status, BmdReadResult::Ok) << res.error.description.toStdString();
    EXPECT_EQ(res.version, 3);
    EXPECT_EQ(res.withLid, p.lid);

    ASSERT_EQ(r.DatenKanalzahl(), s.DatenKanalzahl());
    ASSERT_EQ(r.P_Daten_Datensaetze(), 50);
    EXPECT_EQ(r.DatenZyklisch != 0, p.cyclic);
    EXPECT_EQ(r.DatenZykluszeit, s.DatenZykluszeit);
    EXPECT_EQ(r.ZusLoggerKanaele, p.lid ? 1 : 0);
    EXPECT_DOUBLE_EQ(r.LoggerdatenStart, s.LoggerdatenStart);
    EXPECT_DOUBLE_EQ(r.LoggerdatenStopp, s.Daten_T(50));
    for (int i = 1; i <= 50; ++i) {
        EXPECT_NEAR(r.Daten_T(i), s.Daten_T(i), 1e-12) << i;
        for (int c = 1; c <= s.DatenKanalzahl(); ++c)
            EXPECT_DOUBLE_EQ(r.Daten_Y(c, i), rounding::roundHalfEven(s.Daten_Y(c, i), 6)) << c << "/" << i;
    }
    EXPECT_DOUBLE_EQ(r.Daten_Y(1, 7), 1234.567891);
    EXPECT_DOUBLE_EQ(r.Daten_Y(2, 9), 100000048.0);
    EXPECT_EQ(r.Daten_Y(1, 10), 0.0);

    EXPECT_EQ(r.DatenMessart(1), QStringLiteral("A kind text that is much longer than for"));
    EXPECT_EQ(r.DatenMessart(2), QStringLiteral("2: rH"));
    EXPECT_EQ(r.DatenEinheit(1), QStringLiteral("°C"));
    EXPECT_EQ(r.DatenEinheit(2), QStringLiteral("%rH"));
    EXPECT_EQ(r.Kommentar, s.Kommentar);
    EXPECT_EQ(r.GeraeteID, s.GeraeteID);
    EXPECT_EQ(r.P_LoggerTyp, QStringLiteral("Type33700a15"));
    ASSERT_EQ(r.GeraeteKanalzahl(), s.GeraeteKanalzahl());
    EXPECT_EQ(r.instrumentChannel(1).KanalEinheit, QStringLiteral("°C"));
    EXPECT_EQ(r.instrumentChannel(1).KanalMessart, QStringLiteral("kind11"));
    EXPECT_DOUBLE_EQ(r.instrumentChannel(2).KanalBereichMax, 125.5);
    if (p.lid) {
        EXPECT_EQ(r.LoggerLIDZahl, 3);
        EXPECT_EQ(r.LoggerLIDLaenge, 8);
        EXPECT_EQ(r.LoggerLIDTexte, s.LoggerLIDTexte);
        EXPECT_EQ(r.ZusLoggerKanal1Text(3), QStringLiteral("Tank,  B"));
        EXPECT_EQ(r.ZusLoggerKanal1Text(2), QStringLiteral("2")); // blank text shows the number
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, BmdRoundTrip,
                         ::testing::Values(RoundTripCase{true, false}, RoundTripCase{false, false},
                                           RoundTripCase{true, true}, RoundTripCase{false, true}));

TEST_F(BmdFileTest, WritesTheDocumentedLayout)
{
    MeasurementDataSet s = datatest::sampleSet(3, 2, false, true);
    s.Kommentar = QStringLiteral("ab");
    const QByteArray b = writeToBytes(s);

    EXPECT_EQ(at<qint16>(b, 0), 42);
    EXPECT_EQ(b.mid(2, 42), QByteArray("Morvenhall binaere Messdaten-Datei mit LID"));
    EXPECT_EQ(at<qint32>(b, 50), 3);
    const int recordEnd = 4007 + 2 * (3 + 1) * 8;
    EXPECT_EQ(at<qint32>(b, 99), recordEnd + 1);
    EXPECT_EQ(at<qint32>(b, 103), 2);
    EXPECT_EQ(at<qint32>(b, 999), 2);
    EXPECT_EQ(at<qint32>(b, 1003), 0x33700A15);
    EXPECT_EQ(at<qint32>(b, 1099 + 30), 2);                  // unit code of instrument channel 2
    EXPECT_EQ(at<qint32>(b, 1099 + 30 + 4), 12);             // kind code
    EXPECT_DOUBLE_EQ(atDouble(b, 1099 + 30 + 20), 125.5);    // range max
    EXPECT_EQ(at<qint16>(b, 1999), 3);
    EXPECT_EQ(at<qint32>(b, 2003), 2);
    EXPECT_EQ(at<qint16>(b, 2007), 0);
    EXPECT_EQ(at<qint32>(b, 2099), 1);
    // Kind text: 40 bytes, cp1252, padded with blanks.
    EXPECT_EQ(b.mid(2099 + 4, 40), QByteArray("1: Temperatur \xe4").leftJustified(40, ' '));
    EXPECT_DOUBLE_EQ(atDouble(b, 3999), 40000.25);
    EXPECT_DOUBLE_EQ(atDouble(b, 4007), s.Daten_T(1));
    EXPECT_DOUBLE_EQ(atDouble(b, 4015), s.Daten_Y(1, 1));
    EXPECT_DOUBLE_EQ(atDouble(b, 4007 + 32 + 8), s.Daten_Y(1, 2));
    EXPECT_EQ(b.mid(recordEnd, 2), QByteArray("ab"));
    EXPECT_EQ(at<qint16>(b, recordEnd + 2), 3);
    EXPECT_EQ(at<qint16>(b, recordEnd + 4), 8);
    EXPECT_EQ(b.mid(recordEnd + 6, 6), QByteArray(6, '\0'));
    EXPECT_EQ(b.mid(recordEnd + 12), QByteArray("Kessel          Tank,  B"));
    EXPECT_EQ(b.size(), recordEnd + 12 + 24);
    // Bytes no field covers stay zero.
    EXPECT_EQ(b.mid(44, 6), QByteArray(6, '\0'));
    EXPECT_EQ(b.mid(54, 45), QByteArray(45, '\0'));
    EXPECT_EQ(b.mid(1099 + 28, 2), QByteArray(2, '\0'));
    EXPECT_EQ(b.mid(2099 + 44, 56), QByteArray(56, '\0'));
}

// A version 1 file built byte by byte: values at or above the channel's range
// maximum (and at least 13056) were the old way of marking instrument errors.
TEST_F(BmdFileTest, VersionOneErrorValuesBecomeMarkers)
{
    QByteArray b(4007 + 3 * 8 * 2, '\0');
    setAt<qint16>(b, 0, 34);
    std::memcpy(b.data() + 2, "Morvenhall binaere Messdaten-Datei", 34);
    setAt<qint32>(b, 50, 1);
    setAt<qint32>(b, 99, b.size() + 1);
    setAt<qint32>(b, 103, 0);
    setAt<qint32>(b, 999, 2);
    setDoubleAt(b, 1099 + 20, 13000.0);   // channel 1 range max below 13056
    setDoubleAt(b, 1099 + 30 + 20, 20000.0);
    setAt<qint16>(b, 1999, 3);            // channel 3 has no instrument channel
    setAt<qint32>(b, 2003, 2);
    setAt<qint16>(b, 2007, -1);
    setAt<qint32>(b, 2011, 10);
    setDoubleAt(b, 3999, 40000.0);
    const double raw[6] = {16400.0, 16400.0, 16400.0, 13056.0, 19999.0, 99999999.5};
    for (int i = 0; i < 6; ++i)
        setDoubleAt(b, 4007 + 8 * i, raw[i]);

    MeasurementDataSet r;
    ASSERT_EQ(readFromBytes(b, r).status, BmdReadResult::Ok);
    EXPECT_EQ(r.Daten_Y(1, 1), 100000048.0); // 16400 >= 13056 and >= 13000
    EXPECT_EQ(r.Daten_Y(2, 1), 16400.0);     // below its range max 20000
    EXPECT_EQ(r.Daten_Y(3, 1), 16400.0);     // no instrument channel to compare with
    EXPECT_EQ(r.Daten_Y(1, 2), 100000000.0 + 13056.0 - 16352.0);
    EXPECT_EQ(r.Daten_Y(2, 2), 19999.0);
    EXPECT_EQ(r.Daten_Y(3, 2), 99999999.5); // no instrument channel: kept
    EXPECT_DOUBLE_EQ(r.Daten_T(2), 40000.0 + 10.0 / 86400);

    // The same bytes as version 3 keep the raw values.
    setAt<qint32>(b, 50, 3);
    ASSERT_EQ(readFromBytes(b, r).status, BmdReadResult::Ok);
    EXPECT_EQ(r.Daten_Y(1, 1), 16400.0);
}

TEST_F(BmdFileTest, RefusesUnknownFormats)
{
    const QByteArray good = writeToBytes(datatest::sampleSet(2, 3, true, false));
    QByteArray v4 = good;
    setAt<qint32>(v4, 50, 4);
    QByteArray badMagic = good;
    badMagic[10] = 'X';
    QByteArray wrongLength = good;
    setAt<qint16>(wrongLength, 0, 42);
    for (const QByteArray& b : {v4, badMagic, wrongLength, QByteArray(), good.left(40)}) {
        MeasurementDataSet r;
        r.reset(1, 1);
        EXPECT_EQ(readFromBytes(b, r).status, BmdReadResult::UnknownFormat);
        EXPECT_EQ(r.P_Daten_Datensaetze(), 1) << "a refused file must leave the set alone";
    }
}

TEST_F(BmdFileTest, TruncatedFilesFailCleanly)
{
    const QByteArray full = writeToBytes(datatest::sampleSet(3, 20, false, true));
    // Every cut from the end of the header on, and a few inside it.
    std::vector<int> cuts = {0, 1, 2, 44, 53, 54, 100, 1000, 2000, 4006};
    for (int n = 4007; n < full.size(); ++n)
        cuts.push_back(n);
    for (int n : cuts) {
        MeasurementDataSet r;
        const BmdReadResult res = readFromBytes(full.left(n), r);
        EXPECT_NE(res.status, BmdReadResult::Ok) << "cut at " << n;
        EXPECT_EQ(r.P_Daten_Datensaetze(), 0);
        // A read in pieces fails too, and before it hands over any record.
        Pieces got;
        EXPECT_NE(readPiecesFromBytes(full.left(n), r, got).status, BmdReadResult::Ok) << "cut at " << n;
        EXPECT_EQ(got.calls, 0) << "cut at " << n;
    }
}

TEST_F(BmdFileTest, CountsThatDontFitAreRejectedBeforeAllocating)
{
    const QByteArray good = writeToBytes(datatest::sampleSet(2, 4, false, true));
    struct Patch {
        int offset;
        int size;
        qint32 value;
    };
    const int lidPos = at<qint32>(good, 99) - 1 + at<qint32>(good, 103);
    const Patch patches[] = {
        {999, 4, 31},       {999, 4, -1},         {1999, 2, 20},     {1999, 2, 0},
        {1999, 2, -3},      {2003, 4, 0},         {2003, 4, -5},     {2003, 4, 0x7fffffff},
        {2003, 4, 1000},    {99, 4, 0},           {99, 4, -100},     {lidPos, 2, -1},
        {lidPos, 2, 30000}, {lidPos + 2, 2, 300},
    };
    for (const Patch& p : patches) {
        QByteArray b = good;
        if (p.size == 2)
            setAt<qint16>(b, p.offset, static_cast<qint16>(p.value));
        else
            setAt<qint32>(b, p.offset, p.value);
        MeasurementDataSet r;
        const BmdReadResult res = readFromBytes(b, r);
        EXPECT_EQ(res.status, BmdReadResult::Failed) << p.offset << "=" << p.value;
        EXPECT_NE(res.error.number, 0);
        Pieces got;
        const BmdReadResult inPieces = readPiecesFromBytes(b, r, got);
        EXPECT_EQ(inPieces.status, BmdReadResult::Failed) << p.offset << "=" << p.value;
        EXPECT_EQ(inPieces.error.number, res.error.number) << p.offset << "=" << p.value;
        EXPECT_EQ(got.calls, 0) << p.offset << "=" << p.value;
    }
}

TEST_F(BmdFileTest, CommentStopsAtZeroOrFourAndTheLidBlockIsStillFound)
{
    MeasurementDataSet s = datatest::sampleSet(2, 2, true, true);
    s.Kommentar = QStringLiteral("before");
    QByteArray b = writeToBytes(s);
    const int commentPos = at<qint32>(b, 99) - 1;
    b[commentPos + 3] = '\x04';
    MeasurementDataSet r;
    ASSERT_EQ(readFromBytes(b, r).status, BmdReadResult::Ok);
    EXPECT_EQ(r.Kommentar, QStringLiteral("bef"));
    EXPECT_EQ(r.LoggerLIDTexte.value(0), QStringLiteral("Kessel  "));
}

TEST_F(BmdFileTest, WriterRefusesSetsTheFileCannotHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.bmd");
    MeasurementDataSet old = datatest::sampleSet(2, 3, true, false);
    ASSERT_TRUE(saveBmd(old, path).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    MeasurementDataSet tooManyData = datatest::sampleSet(20, 3, true, false);
    MeasurementDataSet tooManyInstrument = datatest::sampleSet(2, 3, true, false);
    tooManyInstrument.setGeraeteKanalzahl(31);
    for (const MeasurementDataSet* s : {&tooManyData, &tooManyInstrument}) {
        const FileError e = saveBmd(*s, path);
        EXPECT_FALSE(e.ok());
        EXPECT_TRUE(e.description.contains("at most")) << e.description.toStdString();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        f.close();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.bmd"});
}

// A write that fails half way (here: the file size limit, as a full disk
// would) leaves the previous file as it was and no temporary file behind.
TEST_F(BmdFileTest, FailedSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bmd");
    ASSERT_TRUE(saveBmd(datatest::sampleSet(2, 3, true, false), path).ok());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileError e = saveBmd(datatest::sampleSet(8, 20000, false, false), path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(e.ok());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.bmd"});
}

// Files built byte by byte outside the program (tests/fixtures/bmd).
TEST_F(BmdFileTest, ReadsFixtureFiles)
{
    const QString dir = QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/");
    MeasurementDataSet s;
    BmdReadResult res = loadBmd(dir + "cyclic_2ch.bmd", s);
    ASSERT_EQ(res.status, BmdReadResult::Ok) << res.error.description.toStdString();
    EXPECT_FALSE(res.withLid);
    EXPECT_EQ(s.P_Daten_Datensaetze(), 7);
    EXPECT_EQ(s.GeraeteID, 0x33700A15);
    EXPECT_DOUBLE_EQ(s.Daten_T(3), 45352.5 + 120.0 / 86400);
    EXPECT_DOUBLE_EQ(s.Daten_Y(1, 3), 21.7);
    EXPECT_DOUBLE_EQ(s.Daten_Y(2, 6), 45.25);
    EXPECT_DOUBLE_EQ(s.Daten_Y(1, 7), 100000048.0);
    EXPECT_EQ(s.DatenMessart(2), "2: Feuchte");
    EXPECT_EQ(s.Kommentar, "Halle 3\r\nSensor \"A\"");
    EXPECT_DOUBLE_EQ(s.LoggerdatenStopp, 45352.5 + 360.0 / 86400);

    res = loadBmd(dir + "manual_lid.bmd", s);
    ASSERT_EQ(res.status, BmdReadResult::Ok);
    EXPECT_TRUE(res.withLid);
    EXPECT_EQ(s.ZusLoggerKanaele, 1);
    EXPECT_DOUBLE_EQ(s.Daten_T(2), 45000.5);
    EXPECT_DOUBLE_EQ(s.Daten_Y(1, 2), -3.5);
    EXPECT_EQ(s.LoggerLIDTexte, (QStringList{"Kessel    ", "          ", "Tank; B   "}));
    EXPECT_EQ(s.ZusLoggerKanal1Text(3), "Tank; B   ");
    EXPECT_EQ(s.Kommentar, "");

    res = loadBmd(dir + "version1.bmd", s);
    ASSERT_EQ(res.status, BmdReadResult::Ok);
    EXPECT_EQ(res.version, 1);
    EXPECT_DOUBLE_EQ(s.Daten_Y(1, 1), 100000048.0);
    EXPECT_DOUBLE_EQ(s.Daten_Y(1, 2), 123.4);
}

// A read in pieces hands over exactly the records a full read holds (values
// and times to the bit) and the same description, for files of every kind
// and lengths that end on, just past and well past the reader's pieces.
TEST_F(BmdFileTest, PiecesHoldWhatAFullReadHolds)
{
    std::vector<std::pair<std::string, QByteArray>> files;
    for (const bool cyclic : {true, false})
        for (const bool lid : {false, true})
            for (const int n : {1, 8192, 8193, 20000}) {
                MeasurementDataSet s = datatest::sampleSet(lid ? 3 : 2, n, cyclic, lid);
                s.setDaten_Y(1, n, 1234.5678912); // more than 6 decimals
                s.setDaten_Y(2, (n + 1) / 2, 100000048.0);
                s.Kommentar = QStringLiteral("line one\r\nline two");
                files.emplace_back((cyclic ? "cyclic " : "timed ") + std::string(lid ? "lid " : "") + std::to_string(n),
                                   writeToBytes(s));
            }
    for (const char* name : {"cyclic_2ch.bmd", "manual_lid.bmd", "version1.bmd"}) {
        QFile f(QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/") + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files.emplace_back(name, f.readAll());
    }
    for (const auto& [name, bytes] : files) {
        MeasurementDataSet full;
        ASSERT_EQ(readFromBytes(bytes, full).status, BmdReadResult::Ok) << name;
        MeasurementDataSet set;
        Pieces got;
        const BmdReadResult res = readPiecesFromBytes(bytes, set, got);
        ASSERT_EQ(res.status, BmdReadResult::Ok) << name << ": " << res.error.description.toStdString();
        const int n = full.P_Daten_Datensaetze();
        const int k = full.DatenKanalzahl();
        EXPECT_TRUE(got.inOrder) << name;
        ASSERT_EQ(got.records, n) << name;
        EXPECT_EQ(std::memcmp(got.values.data(), full.valueData(), sizeof(double) * n * k), 0) << name;
        for (int r = 0; r < n; ++r) {
            const double t = full.Daten_T(r + 1);
            ASSERT_EQ(std::memcmp(&got.times[r], &t, sizeof t), 0) << name << " record " << r + 1;
        }
        EXPECT_EQ(set.P_Daten_Datensaetze(), 0) << name << ": the records are not held";
        EXPECT_EQ(set.DatenKanalzahl(), k);
        EXPECT_EQ(set.Kommentar, full.Kommentar) << name;
        EXPECT_EQ(set.LoggerLIDTexte, full.LoggerLIDTexte) << name;
        EXPECT_EQ(set.ZusLoggerKanaele, full.ZusLoggerKanaele) << name;
        EXPECT_EQ(set.DatenMessart(k), full.DatenMessart(k)) << name;
        EXPECT_EQ(set.DatenEinheit(1), full.DatenEinheit(1)) << name;
        EXPECT_EQ(set.GeraeteID, full.GeraeteID) << name;
    }

    // A false from the receiver ends the pass; the read itself went well.
    MeasurementDataSet set;
    Pieces got;
    ASSERT_EQ(files[3].first, "cyclic 20000");
    EXPECT_EQ(readPiecesFromBytes(files[3].second, set, got, 2).status, BmdReadResult::Ok);
    EXPECT_EQ(got.calls, 2);
}

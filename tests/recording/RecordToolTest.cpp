// korvexlog-tool record on the demo bus and against korvexlog-sim on a
// pseudo-terminal: records written, clean stops on SIGTERM, and a run killed
// with SIGKILL recovered from its journal.

#include "data/BmdFile.h"
#include "recording/RecordJournal.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kTool = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-tool/korvexlog-tool");
const QString kSim = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-sim/korvexlog-sim");

class RecordTool : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The tool with its data folder in the test's folder.
    void prepare(QProcess& p)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("share")));
        p.setProcessEnvironment(env);
        p.setProgram(kTool);
    }

    struct Run {
        int exitCode;
        QStringList lines;
        QString err;
    };
    Run run(const QStringList& args)
    {
        QProcess p;
        prepare(p);
        p.setArguments(args);
        p.start();
        p.waitForFinished(60000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, lines(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    static QStringList lines(const QByteArray& out)
    {
        return QString::fromLocal8Bit(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Starts a run without end and waits until it printed `count` records.
    QStringList startUntil(QProcess& p, const QStringList& args, int count)
    {
        prepare(p);
        p.setArguments(args);
        p.start();
        if (!p.waitForStarted(20000))
            return {};
        QByteArray out;
        QDeadlineTimer deadline(30000);
        while (lines(out).size() < count && !deadline.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
        }
        pending = out;
        return lines(out);
    }

    kxdata::MeasurementDataSet load(const QString& path)
    {
        kxdata::MeasurementDataSet set;
        EXPECT_EQ(kxdata::loadBmd(path, set).status, kxdata::BmdReadResult::Ok) << qPrintable(path);
        return set;
    }

    // Each printed line matches the record of the same number.
    static void expectLinesMatch(const QStringList& printed, const kxdata::MeasurementDataSet& set)
    {
        for (const QString& line : printed) {
            const QStringList f = line.split(QLatin1Char('\t'));
            ASSERT_EQ(f.size(), 2 + set.DatenKanalzahl()) << qPrintable(line);
            const int n = f[0].toInt();
            ASSERT_GE(n, 1);
            ASSERT_LE(n, set.P_Daten_Datensaetze());
            for (int c = 1; c <= set.DatenKanalzahl(); ++c)
                EXPECT_NEAR(f[1 + c].toDouble(), set.Daten_Y(c, n), 1e-6) << qPrintable(line);
        }
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QByteArray pending;
};

TEST_F(RecordTool, DemoBusRecordsTheGivenNumberOfRecordsIntoTheFile)
{
    const QString out = path(QStringLiteral("ph.bmd"));
    const Run r = run({QStringLiteral("record"), QStringLiteral("--bus=demo"), QStringLiteral("--address"),
                       QStringLiteral("10"), QStringLiteral("--interval"), QStringLiteral("1"),
                       QStringLiteral("--records"), QStringLiteral("3"), QStringLiteral("--out"), out});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    ASSERT_EQ(r.lines.size(), 3);
    const kxdata::MeasurementDataSet set = load(out);
    ASSERT_EQ(set.P_Daten_Datensaetze(), 3);
    EXPECT_EQ(set.DatenKanalzahl(), 2);
    expectLinesMatch(r.lines, set);
    // One second apart, as the PC's clock saw it.
    EXPECT_NEAR((set.Daten_T(3) - set.Daten_T(1)) * 86400.0, 2.0, 0.5);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".kvjournal")));
}

TEST_F(RecordTool, WrongUsageAndMissingInstrument)
{
    const QString out = path(QStringLiteral("x.bmd"));
    struct Case {
        QStringList args;
        int exit;
    };
    const Case cases[] = {
        {{"record", "--bus=demo", "--address", "10", "--interval", "1"}, 2},
        {{"record", "--bus=demo", "--address", "10", "--interval", "0", "--out", out}, 2},
        {{"record", "--bus=demo", "--address", "10", "--interval", "2d", "--out", out}, 2},
        {{"record", "--bus=demo", "--address", "10", "--interval", "1", "--records", "2", "--duration", "5",
          "--out", out},
         2},
        {{"record", "--bus=nowhere", "--address", "10", "--interval", "1", "--out", out}, 2},
        {{"record", "--bus=demo", "--address", "99", "--interval", "1", "--records", "1", "--out", out}, 1},
        {{"record", "--recover", path(QStringLiteral("none.kvjournal")), "--out", out}, 1},
    };
    for (const Case& c : cases) {
        const Run r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << qPrintable(c.args.join(' ')) << qPrintable(r.err);
        EXPECT_FALSE(QFileInfo::exists(out)) << qPrintable(c.args.join(' '));
    }
}

TEST_F(RecordTool, SimulatorOnAPseudoTerminalStopsCleanlyOnSigterm)
{
    QProcess sim;
    sim.setProgram(kSim);
    sim.setArguments({QStringLiteral("--quiet")});
    sim.start();
    ASSERT_TRUE(sim.waitForReadyRead(20000));
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith(QStringLiteral("/dev/"))) << qPrintable(device);

    const QString out = path(QStringLiteral("multi.bmd"));
    QProcess p;
    const QStringList printed = startUntil(p,
                                           {QStringLiteral("record"), QStringLiteral("--bus=serial:") + device,
                                            QStringLiteral("--address"), QStringLiteral("3"),
                                            QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--out"),
                                            out},
                                           2);
    ASSERT_GE(printed.size(), 2) << p.readAllStandardError().constData();
    p.terminate(); // SIGTERM
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QStringList all = lines(pending + p.readAllStandardOutput());
    sim.terminate();
    sim.waitForFinished(5000);

    const kxdata::MeasurementDataSet set = load(out);
    EXPECT_EQ(set.P_Daten_Datensaetze(), all.size());
    EXPECT_EQ(set.DatenKanalzahl(), 4);
    expectLinesMatch(all, set);
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".kvjournal")));
}

TEST_F(RecordTool, KilledRunIsRecoveredWithEveryCompletedTick)
{
    const QString out = path(QStringLiteral("killed.bmd"));
    QProcess p;
    const QStringList printed = startUntil(p,
                                           {QStringLiteral("record"), QStringLiteral("--bus=demo"),
                                            QStringLiteral("--address"), QStringLiteral("3"),
                                            QStringLiteral("--interval"), QStringLiteral("1"), QStringLiteral("--out"),
                                            out},
                                           3);
    ASSERT_GE(printed.size(), 3);
    p.kill(); // SIGKILL: no chance to write the file
    p.waitForFinished(10000);
    EXPECT_FALSE(QFileInfo::exists(out));
    const QString journal = out + QStringLiteral(".kvjournal");
    ASSERT_TRUE(QFileInfo::exists(journal));

    const QString recovered = path(QStringLiteral("recovered.bmd"));
    const Run r = run({QStringLiteral("record"), QStringLiteral("--recover"), journal, QStringLiteral("--out"),
                       recovered});
    ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
    const kxdata::MeasurementDataSet set = load(recovered);
    // Every record printed was in the journal before it was printed.
    EXPECT_GE(set.P_Daten_Datensaetze(), printed.size());
    expectLinesMatch(printed, set);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

} // namespace

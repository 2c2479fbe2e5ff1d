// korvexlog-tool readout as a program: its usage, its output on the demo bus,
// and a weekly-timer round against korvexlog-sim on a pseudo-terminal.
#include "data/BmdFile.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kTool = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-tool/korvexlog-tool");
const QString kSim = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-sim/korvexlog-sim");
const QString kFixture = QStringLiteral(KORVEX_FIXTURES_DIR "/demobus/readout.json");

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
    std::vector<QJsonObject> objects() const
    {
        std::vector<QJsonObject> o;
        for (const QByteArray& line : out.split('\n'))
            if (!line.trimmed().isEmpty())
                o.push_back(QJsonDocument::fromJson(line).object());
        return o;
    }
};

ToolRun readout(const QStringList& args)
{
    QProcess p;
    p.start(kTool, QStringList{"readout"} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

TEST(ReadoutTool, WrongUsageIsExitStatusTwo)
{
    QTemporaryDir dir;
    const QString bus = QStringLiteral("--bus=demo:") + kFixture;
    const QStringList cases[] = {
        {"--out", dir.path()},
        {bus},
        {bus, "--out", dir.path(), "--restart"},
        {bus, "--out", dir.path(), "--all", "--addresses", "1"},
        {bus, "--out", dir.path(), "--addresses", "1,x"},
        {bus, "--out", dir.path(), "--language", "XYZ"},
        {bus, "--out", dir.path(), "--verbose"},
        {"--bus=usb", "--out", dir.path()},
    };
    for (const QStringList& c : cases) {
        const ToolRun r = readout(c);
        EXPECT_EQ(r.exitCode, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage:")) << c.join(' ').toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(ReadoutTool, OneJsonObjectPerFileAndMessagesInTheChosenLanguage)
{
    QTemporaryDir dir;
    const ToolRun r = readout({"--bus=demo:" + kFixture, "--out", dir.path(), "--json", "--csv", "--language",
                               "DEU"});
    EXPECT_EQ(r.exitCode, 1); // the running recording at address 10 is not read
    const int saved = texts::languageOffset();
    texts::setLanguageOffset(1000);
    EXPECT_TRUE(QString::fromLocal8Bit(r.err).contains(texts::T(1660))) << r.err.toStdString();
    texts::setLanguageOffset(saved);
    const std::vector<QJsonObject> files = r.objects();
    ASSERT_EQ(files.size(), 5u) << r.out.toStdString();
    for (const QJsonObject& o : files) {
        kxdata::MeasurementDataSet set;
        ASSERT_EQ(kxdata::loadBmd(o["file"].toString(), set).status, kxdata::BmdReadResult::Ok);
        EXPECT_EQ(set.P_Daten_Datensaetze(), o["records"].toInt());
        EXPECT_TRUE(QFile::exists(o["csv"].toString()));
        EXPECT_TRUE(o["instrument"].toString().startsWith("Adresse "));
        EXPECT_FALSE(o["stopped"].toBool());
    }
    EXPECT_EQ(files[1]["recording"].toInt(), 1);
    EXPECT_EQ(files[3]["recording"].toInt(), 3);
    EXPECT_EQ(files[3]["serial"].toString(), "33200207");
}

// A weekly timer against the simulator on a pseudo-terminal: the logger
// records on between two runs, each run stops it, writes what is new and
// starts it again.
TEST(ReadoutTool, TwoTimerRunsAgainstTheSimulatorWriteEachRecordOnce)
{
    QTemporaryDir dir;
    const QString json = dir.filePath("sim.json");
    {
        QFile f(json);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"instruments": [
          {"address": 2, "identity": "0x33100101",
           "channels": [{"kind": 1, "unit": 1, "decimals": 1, "value": 20, "swing": 2, "noise": 0.1}],
           "logger": {"mode": "cyclic", "interval": 1, "recordings": [{"records": 40, "running": true}]}},
          {"address": 5, "identity": "0x33700A15", "channels": [{"kind": 4, "unit": 4}]}]})");
    }
    QProcess sim;
    sim.start(kSim, {"--quiet", json});
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(pty.startsWith("/dev/")) << pty.toStdString();
    const QString out = dir.filePath("out");
    const QStringList timer{"--bus=serial:" + pty, "--out", out, "--json", "--new-only", "--stop-running",
                            "--restart", "--language", "ENG"};

    // Left alone without --stop-running.
    ToolRun r = readout({"--bus=serial:" + pty, "--out", out, "--language", "ENG"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());

    r = readout(timer);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<QJsonObject> first = r.objects();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GE(first[0]["records"].toInt(), 40);
    EXPECT_TRUE(first[0]["restarted"].toBool());

    QThread::msleep(3500);
    r = readout(timer);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const std::vector<QJsonObject> second = r.objects();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GE(second[0]["records"].toInt(), 3);
    EXPECT_LT(second[0]["records"].toInt(), 20);
    EXPECT_TRUE(second[0]["restarted"].toBool());

    // Each file holds what the output says; the two hold no record twice.
    kxdata::MeasurementDataSet a, b;
    ASSERT_EQ(kxdata::loadBmd(first[0]["file"].toString(), a).status, kxdata::BmdReadResult::Ok);
    ASSERT_EQ(kxdata::loadBmd(second[0]["file"].toString(), b).status, kxdata::BmdReadResult::Ok);
    EXPECT_EQ(b.P_Daten_Datensaetze(), second[0]["records"].toInt());
    EXPECT_GT(b.Daten_T(1), a.Daten_T(a.P_Daten_Datensaetze()));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("korvexlog-readout-state.json")));

    sim.terminate();
    sim.waitForFinished(5000);
}

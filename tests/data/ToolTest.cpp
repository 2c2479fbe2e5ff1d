// korvexlog-tool against the program's own reader and exporter.
#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "platform/PathText.h"
#include "shell/Texts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kxdata;

namespace {

const QString kTool = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-tool/korvexlog-tool");
const QString kFixtures = QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/");

struct ToolRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList& args)
{
    QProcess p;
    p.start(kTool, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

TEST(KorvexlogTool, CsvIsTheProgramsExport)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.csv");
    struct Case {
        QStringList options;
        ExportSettings settings;
    } cases[] = {
        {{"--divider", "tab", "--decimal", "comma", "--eol", "lf", "--date", "text"}, {1, 1, 2, -1, 0}},
        {{"--divider", "comma", "--decimal", "point", "--eol", "none", "--date", "iso"}, {0, 2, 0, 0, -1}},
        {{"--divider", "space", "--decimal", "point", "--eol", "crlf", "--date", "number"}, {3, 2, 3, 0, 0}},
    };
    for (const char* name : {"cyclic_2ch.bmd", "manual_lid.bmd"}) {
        const QString in = kFixtures + name;
        MeasurementDataSet set;
        ASSERT_EQ(loadBmd(in, set).status, BmdReadResult::Ok);
        for (const Case& c : cases) {
            const ToolRun r = runTool(QStringList{"csv", in, out, "--language", "ENG"} + c.options);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            QFile f(out);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray written = f.readAll();
            texts::setLanguageOffset(2000);
            const ExportContext ctx = ExportContext::forProgram(ShortenPath(QFileInfo(in).absoluteFilePath(), 100));
            EXPECT_EQ(written, exportCsvBytes(set, c.settings, ctx)) << name << " " << c.options.join(' ').toStdString();
        }
    }
}

// Every command is named in the help, whichever of the two binaries runs it.
TEST(KorvexlogTool, HelpNamesEveryCommand)
{
    const ToolRun r = runTool({"--help"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    for (const char* command : {"info", "csv", "print", "stats", "record", "readout"})
        EXPECT_TRUE(r.out.contains(QByteArray("korvexlog-tool ") + command + ' ')) << command;
}

TEST(KorvexlogTool, InfoSummarisesTheFile)
{
    const ToolRun r = runTool({"info", kFixtures + "manual_lid.bmd"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o["magic"].toString(), "Morvenhall binaere Messdaten-Datei mit LID");
    EXPECT_EQ(o["version"].toInt(), 3);
    EXPECT_EQ(o["records"].toInt(), 3);
    EXPECT_EQ(o["dataChannels"].toInt(), 2);
    EXPECT_EQ(o["instrumentIdHex"].toString(), "34500001");
    EXPECT_FALSE(o["cyclic"].toBool());
    EXPECT_EQ(o["first"].toObject()["iso"].toString(), "2023-03-15T06:00:00");
    EXPECT_DOUBLE_EQ(o["last"].toObject()["dayNumber"].toDouble(), 45001.75);
    EXPECT_EQ(o["channels"].toArray()[0].toObject()["kindText"].toString(), "1: Temperatur");
    EXPECT_EQ(o["lidTexts"].toArray()[2].toString(), "Tank; B   ");
}

TEST(KorvexlogTool, BadInputFailsWithAMessage)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("bad.bmd");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QFile good(kFixtures + "cyclic_2ch.bmd");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    f.write(good.readAll().left(4100)); // records cut off
    f.close();
    for (const QStringList& args : {QStringList{"info", bad}, QStringList{"csv", bad, dir.filePath("o.csv")},
                                    QStringList{"info", dir.filePath("missing.bmd")}}) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("korvexlog-tool: ")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("o.csv")));
    EXPECT_EQ(runTool({"csv", kFixtures + "cyclic_2ch.bmd", dir.filePath("o.csv"), "--divider", "pipe"}).exitCode, 2);
}

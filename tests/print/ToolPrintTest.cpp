// korvexlog-tool print: the program's report code writing PDF files, read
// back with pdftotext and pdftoppm.
#include "data/BmdFile.h"
#include "data/DataTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kTool = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-tool/korvexlog-tool");
const QString kFixtures = QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/");

struct ProcessRun {
    int exitCode;
    QString out;
    QString err;
};

ProcessRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The text of each page.
QStringList pages(const QString& pdf)
{
    const ProcessRun r = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList p = r.out.split(QLatin1Char('\f'));
    while (!p.isEmpty() && p.last().trimmed().isEmpty())
        p.removeLast();
    return p;
}

int occurrences(const QStringList& pageTexts, const QString& word)
{
    const QRegularExpression re("(?<![\\w.])" + QRegularExpression::escape(word) + "(?![\\w.])");
    int n = 0;
    for (const QString& p : pageTexts)
        n += static_cast<int>(p.count(re));
    return n;
}

} // namespace

TEST(ToolPrint, FixturesPrintEveryRecordOnce)
{
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QStringList expected; // texts each present exactly once
    } cases[] = {
        {"cyclic_2ch.bmd", {"12:00:00", "12:03:00", "12:06:00", "21.5", "22.0", "45.25", "Halle"}},
        {"manual_lid.bmd", {"06:00:00", "12:00:00", "18:00:00", "12.34", "-3.50", "Kessel"}},
        {"version1.bmd", {"00:00:00", "01:00:00", "123.4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString pdf = dir.filePath(QString::fromLatin1(c.file) + ".pdf");
        const ProcessRun r = run(kTool, {"print", kFixtures + c.file, pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList text = pages(pdf);
        ASSERT_EQ(text.size(), 1);
        EXPECT_TRUE(text[0].contains("Page 1"));
        EXPECT_TRUE(text[0].contains(QString::fromLatin1(c.file)));
        for (const QString& e : c.expected)
            EXPECT_EQ(occurrences(text, e), 1) << e.toStdString();
    }
}

TEST(ToolPrint, ManyRecordsRunOverNumberedPagesEachRecordOnce)
{
    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    QTemporaryDir dir;
    const int n = 900;
    kxdata::MeasurementDataSet set = datatest::sampleSet(2, n, true, false);
    set.channel(1).DatenMessart = "T1";
    set.channel(2).DatenMessart = "H2";
    const QString bmd = dir.filePath("many.bmd");
    ASSERT_TRUE(kxdata::saveBmd(set, bmd).ok());
    const QString pdf = dir.filePath("many.pdf");
    const ProcessRun r = run(kTool, {"print", bmd, pdf, "--orientation", "landscape", "--language", "DEU"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList text = pages(pdf);
    ASSERT_GE(text.size(), 3);
    for (int p = 0; p < text.size(); ++p) {
        EXPECT_TRUE(text[p].contains(QStringLiteral("Seite %1").arg(p + 1))) << p;
        EXPECT_TRUE(text[p].contains("many.bmd")) << p;
        EXPECT_TRUE(text[p].contains("Datum")) << p;
    }
    // Channel 1 holds r * 1.25 + 0.1: one value per record, nowhere else.
    for (int rec = 1; rec <= n; ++rec) {
        const QString v = QString::number(rec * 1.25 + 0.1, 'f', 2);
        ASSERT_EQ(occurrences(text, v), 1) << v.toStdString();
    }

    // The pictures: one landscape A4 page each, not blank.
    const ProcessRun ppm = run("pdftoppm", {"-r", "30", "-png", pdf, dir.filePath("page")});
    ASSERT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    const QStringList images = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
    ASSERT_EQ(images.size(), text.size());
    for (const QString& name : images) {
        const QImage img(dir.filePath(name));
        EXPECT_GT(img.width(), img.height());
        EXPECT_NEAR(double(img.width()) / img.height(), 297.0 / 210.0, 0.01);
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 200) << name.toStdString();
    }

    // A range of records, 1-based and inclusive.
    const ProcessRun part = run(kTool, {"print", bmd, pdf, "--records", "3:5"});
    ASSERT_EQ(part.exitCode, 0) << part.err.toStdString();
    const QStringList partText = pages(pdf);
    for (int rec = 1; rec <= 7; ++rec)
        EXPECT_EQ(occurrences(partText, QString::number(rec * 1.25 + 0.1, 'f', 2)), rec >= 3 && rec <= 5 ? 1 : 0);
    EXPECT_FALSE(part.err.contains("no record")) << part.err.toStdString();

    // A range past the last record: the heading rows alone, and a word why.
    const ProcessRun beyond = run(kTool, {"print", bmd, pdf, "--records", QString("%1:%2").arg(n + 100).arg(n + 200)});
    ASSERT_EQ(beyond.exitCode, 0) << beyond.err.toStdString();
    EXPECT_TRUE(beyond.err.contains("the range holds no record")) << beyond.err.toStdString();
    const QStringList emptyText = pages(pdf);
    EXPECT_EQ(occurrences(emptyText, "Date"), 1);
    for (int rec = 1; rec <= n; ++rec)
        EXPECT_EQ(occurrences(emptyText, QString::number(rec * 1.25 + 0.1, 'f', 2)), 0);
}

TEST(ToolPrint, DiagramReportAndOptions)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("d.pdf");
    ProcessRun r = run(kTool, {"print", kFixtures + "cyclic_2ch.bmd", pdf, "--report", "diagram"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList text = pages(pdf);
    ASSERT_EQ(text.size(), 1);
    EXPECT_TRUE(text[0].contains("cyclic_2ch.bmd"));
    EXPECT_TRUE(text[0].contains("12:03:00")); // a time axis label
    EXPECT_TRUE(text[0].contains("Printdate"));
    EXPECT_EQ(occurrences(text, "Halle"), 1);

    r = run(kTool, {"print", kFixtures + "cyclic_2ch.bmd", pdf, "--no-printdate", "--no-comment", "--no-info",
                    "--no-path"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    text = pages(pdf);
    EXPECT_FALSE(text[0].contains("Printdate"));
    EXPECT_FALSE(text[0].contains("Halle"));
    EXPECT_FALSE(text[0].contains("S.Nr."));
    EXPECT_FALSE(text[0].contains(kFixtures)); // the file name alone
    EXPECT_TRUE(text[0].contains("cyclic_2ch.bmd"));
}

TEST(ToolPrint, FailuresLeaveNoPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("out.pdf");
    const QString in = kFixtures + "cyclic_2ch.bmd";
    struct Case {
        QStringList args;
        int exit;
        QString message;
    } cases[] = {
        {{"print", dir.filePath("missing.bmd"), pdf}, 1, "missing.bmd"},
        {{"print", in, dir.filePath("no/such/folder/out.pdf")}, 1, "out.pdf"},
        {{"print", in, pdf, "--margins", "5,5,150,150"}, 1, "Invalid page margins: Larger than printable range!"},
        {{"print", in, pdf, "--margins", "5,-1,15,5"}, 1, "Invalid page margin: Invalid or negative Number"},
        {{"print", in, pdf, "--margins", "140,140,15,5"}, 1, "Table could not be printed"},
        {{"print", in, pdf, "--margins", "5,5,15"}, 2, "usage"},
        {{"print", in, pdf, "--records", "5:2"}, 2, "usage"},
        {{"print", in, pdf, "--report", "chart"}, 2, "usage"},
        {{"print", in}, 2, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProcessRun r = run(kTool, c.args);
        EXPECT_EQ(r.exitCode, c.exit);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(ToolPrint, TenChannelLoggerInPortraitPrintsItsColumnsInBands)
{
    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    QTemporaryDir dir;
    const int n = 45;
    kxdata::MeasurementDataSet set = datatest::sampleSet(10, n, true, false);
    const char* kinds[] = {"Temperatur", "rel. Feuchte", "Taupunkt", "Luftdruck", "Leitfähigkeit",
                           "pH-Wert", "Sauerstoff", "Redoxpotential", "Trübung", "CO2-Gehalt"};
    for (int c = 1; c <= 10; ++c)
        set.channel(c).DatenMessart = QStringLiteral("%1: %2").arg(c).arg(QString::fromUtf8(kinds[c - 1]));
    const QString bmd = dir.filePath("logger10.bmd");
    ASSERT_TRUE(kxdata::saveBmd(set, bmd).ok());
    const QString pdf = dir.filePath("logger10.pdf");
    const ProcessRun r = run(kTool, {"print", bmd, pdf, "--language", "DEU"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList text = pages(pdf);
    ASSERT_EQ(text.size(), 2) << "page 1's records in two bands";
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(text[p].contains(QStringLiteral("Seite %1").arg(p + 1)));
        EXPECT_EQ(occurrences({text[p]}, "Datum"), 1);
        EXPECT_EQ(occurrences({text[p]}, "06:00:00"), 1);
    }
    EXPECT_TRUE(text[0].contains("1: Temperatur"));
    EXPECT_TRUE(text[1].contains("10: CO2-Gehalt"));
    for (int rec = 1; rec <= n; ++rec)
        for (int c = 1; c <= 10; ++c)
            ASSERT_EQ(occurrences(text, QString::number(rec * 1.25 + c / 10.0, 'f', 2)), 1) << c << "/" << rec;

    // KORVEX_SHOTS=DIR keeps the pages as pictures (docs/screenshots).
    const QString shots = qEnvironmentVariable("KORVEX_SHOTS");
    if (!shots.isEmpty()) {
        const ProcessRun ppm = run("pdftoppm", {"-r", "110", "-png", pdf, QDir(shots).filePath("report-10ch-band")});
        EXPECT_EQ(ppm.exitCode, 0) << ppm.err.toStdString();
    }
}

// korvexlog-tool stats on the fixtures; kinetic temperatures worked out apart
// from the program (50-digit decimal arithmetic).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kTool = QStringLiteral(KORVEX_BINARY_DIR "/tools/korvexlog-tool/korvexlog-tool");
const QString kCyclic = QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/cyclic_2ch.bmd");

struct StatsRun {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

StatsRun stats(const QStringList& args)
{
    QProcess p;
    p.start(kTool, QStringList{"stats"} + args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QJsonObject json(const QStringList& args)
{
    const StatsRun r = stats(args + QStringList{"--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

TEST(KorvexlogToolStats, FiguresOfEveryChannelWithTheErrorValueAsGap)
{
    // Temperatures 21.5 .. 22.0 one a minute, then an error-marked value.
    const QJsonObject o = json({kCyclic});
    EXPECT_EQ(o["firstRecord"].toInt(), 1);
    EXPECT_EQ(o["lastRecord"].toInt(), 7);
    EXPECT_EQ(o["durationSeconds"].toInt(), 360);
    const QJsonArray chs = o["channels"].toArray();
    ASSERT_EQ(chs.size(), 2);
    const QJsonObject temp = chs[0].toObject();
    EXPECT_EQ(temp["unit"].toString(), "°C");
    EXPECT_EQ(temp["count"].toInt(), 6);
    EXPECT_EQ(temp["gaps"].toInt(), 1);
    EXPECT_DOUBLE_EQ(temp["minimum"].toObject()["value"].toDouble(), 21.5);
    EXPECT_EQ(temp["minimum"].toObject()["time"].toString(), "2024-03-01T12:00:00");
    EXPECT_EQ(temp["maximum"].toObject()["record"].toInt(), 6);
    EXPECT_EQ(temp["maximum"].toObject()["time"].toString(), "2024-03-01T12:05:00");
    EXPECT_NEAR(temp["mean"].toDouble(), 21.75, 1e-12);
    EXPECT_NEAR(temp["standardDeviation"].toDouble(), 0.18708286933869708, 1e-12);
    EXPECT_NEAR(temp["meanKineticTemperature"].toDouble(), 21.751577912585673, 1e-9);
    // The second channel's unit code reads as °F on the demo bus: a
    // temperature too, between its extremes.
    const QJsonObject second = chs[1].toObject();
    EXPECT_EQ(second["count"].toInt(), 7);
    EXPECT_EQ(second["unit"].toString(), "°F");
    EXPECT_GT(second["meanKineticTemperature"].toDouble(), second["mean"].toDouble());
    EXPECT_LT(second["meanKineticTemperature"].toDouble(), second["maximum"].toObject()["value"].toDouble());
}

TEST(KorvexlogToolStats, SelectionsAndActivationEnergy)
{
    struct Case {
        QStringList args;
        int count;
        double mkt;
    } cases[] = {
        {{"--records", "2:3"}, 2, 21.650135349713923},
        {{"--from", "2024-03-01T12:01:00", "--to", "2024-03-01 12:02:30"}, 2, 21.650135349713923},
        {{"--records", "1:99", "--activation-energy", "50"}, 6, 21.750909504448048},
    };
    for (const Case& c : cases) {
        const QJsonObject temp = json(QStringList{kCyclic} + c.args)["channels"].toArray()[0].toObject();
        EXPECT_EQ(temp["count"].toInt(), c.count) << c.args.join(' ').toStdString();
        EXPECT_NEAR(temp["meanKineticTemperature"].toDouble(), c.mkt, 1e-9) << c.args.join(' ').toStdString();
    }
    const StatsRun text = stats({kCyclic, "--records", "2:3"});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("records 2 to 3")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("mean kinetic temperature 21.6501353497 °C")) << text.out.toStdString();
}

TEST(KorvexlogToolStats, RefusesWrongUsageAndUnreadableFiles)
{
    for (const QStringList& args :
         {QStringList{}, QStringList{kCyclic, "--records", "3:2"}, QStringList{kCyclic, "--from", "2024-03-01"},
          QStringList{kCyclic, "--records", "1:2", "--from", "1", "--to", "2"},
          QStringList{kCyclic, "--activation-energy", "-5"}, QStringList{kCyclic, "--from", "x", "--to", "y"}})
        EXPECT_EQ(stats(args).exitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(stats({"/nonexistent.bmd"}).exitCode, 1);
    const StatsRun outside = stats({kCyclic, "--from", "1", "--to", "2"});
    EXPECT_EQ(outside.exitCode, 1);
    EXPECT_TRUE(outside.err.contains("no records")) << outside.err.toStdString();
}

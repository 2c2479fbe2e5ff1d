// Instrument descriptions: every shipped description loads, and a broken or
// inconsistent one is refused with the file, the place and the problem.

#include "BusCalls.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace bustest;

TEST(DemoJson, ShippedDescriptionsLoad)
{
    QStringList files;
    // The shipped descriptions are every JSON file in the fixture folder plus the example in the
    // docs.
    for (const QString& f : QDir(QStringLiteral(KORVEX_FIXTURES_DIR "/demobus")).entryList({"*.json"}))
        files << QStringLiteral(KORVEX_FIXTURES_DIR "/demobus/") + f;
    files << QStringLiteral(KORVEX_FIXTURES_DIR "/../../docs/demo-bus-example.json");
    // At least eight files must be found, so an empty or misplaced folder cannot pass the loop
    // without testing anything.
    ASSERT_GE(files.size(), 8);
    for (const QString& f : files) {
        ordalink::DemoBus bus(nullptr);
        QString error;
        EXPECT_TRUE(bus.loadFile(f, &error)) << qPrintable(error);
        // A description that loads must also bring at least one instrument, and the built-in set
        // must not be empty.
        EXPECT_FALSE(bus.sim().instruments().empty()) << qPrintable(f);
    }
    EXPECT_FALSE(ordalink::sim::builtInJson().isEmpty());
}

TEST(DemoJson, BrokenDescriptionsNameThePlaceAndTheProblem)
{
    // inst is a body that loads, so in the withInstrument cases the only fault is the extra text
    // added after it.
    const QByteArray inst = R"("address":1,"identity":"0x33100001","channels":[{}])";
    const auto withInstrument = [&](const QByteArray& extra) {
        return R"({"instruments":[{)" + inst + extra + "}]}";
    };
    // Each case names the place and the problem the error must contain; the first case's empty
    // problem is found in any message, so only its line and column are checked.
    const struct { QByteArray json; QString place; QString problem; } cases[] = {
        {"{\"instruments\": [\n  {\"address\": 1,,}]}", "line 2, column 18", ""},
        {"[1, 2]", "top level", "expected an object"},
        {"{}", "instruments", "is missing"},
        {R"({"instruments":[{"identity":"0x1","channels":[{}]}]})", "instruments[0].address",
         "is missing"},
        {R"({"instruments":[{"address":"one","identity":"0x1","channels":[{}]}]})",
         "instruments[0].address", "expected a whole number, found the text \"one\""},
        {R"({"instruments":[{"address":1,"identity":"0xZZ","channels":[{}]}]})",
         "instruments[0].identity", "not a 32-bit identity"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[]}]})",
         "instruments[0].channels", "expected 1 to 16 channels"},
        {withInstrument(R"(,"chanels":[])"), "instruments[0].chanels", "unknown field"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[{"decimals":9}]}]})",
         "instruments[0].channels[0].decimals", "outside 0 to 6"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[{"alarm":{"min":5}}]}]})",
         "instruments[0].channels[0].alarm.max", "is missing"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[{"alarm":{"min":50,"max":5}}]}]})",
         "instruments[0].channels[0].alarm.min", "lies above the upper limit"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[{"errorValue":5}]}]})",
         "instruments[0].channels[0].errorValue", "not an error-coded value"},
        {R"({"instruments":[{"address":1,"identity":"0x1","channels":[{},{}]},
                            {"name":"B","address":2,"identity":"0x2","channels":[{}]}]})",
         "instruments[1].address", "overlap"},
        {withInstrument(R"(,"logger":{"capacity":100,"recordings":[{"records":80},{"records":30}]})"),
         "instruments[0].logger.recordings", "at most 1"},
        {withInstrument(R"(,"logger":{"multi":true,"capacity":100,"recordings":[{"records":80},{"records":30}]})"),
         "instruments[0].logger.recordings[1].records", "the memory only 100"},
        {withInstrument(R"(,"logger":{"multi":true,"recordings":[{"records":8,"running":true},{"records":3}]})"),
         "instruments[0].logger.recordings[0].running", "only the newest"},
        {withInstrument(R"(,"logger":{"on":false,"recordings":[{"records":8}]})"),
         "instruments[0].logger.on", "switched-off logger holds no records"},
        {withInstrument(R"(,"logger":{"mode":"manual","recordings":[{"records":8}]})"),
         "instruments[0].logger.recordings", "manual mode"},
        {withInstrument(R"(,"logger":{"mode":"sometimes"})"), "instruments[0].logger.mode",
         "not one of cyclic, manual"},
        {withInstrument(R"(,"logger":{"interval":45,"intervals":[30,60]})"),
         "instruments[0].logger.interval", "not an interval the logger accepts"},
        {withInstrument(R"(,"logger":{"mode":"manual","lids":{"length":4,"texts":["Tank A"]}})"),
         "instruments[0].logger.lids.texts[0]", "longer than 4"},
        {withInstrument(R"(,"logger":{"recordings":[{"records":3,"values":[[1,2]]}]})"),
         "instruments[0].logger.recordings[0].records", "does not match"},
        {withInstrument(R"(,"logger":{"recordings":[{"records":3,"start":"yesterday"}]})"),
         "instruments[0].logger.recordings[0].start", "is not a time"},
        {withInstrument(R"(,"calibration":{"history":[{"date":"-1d","words":[1,2,3]}]})"),
         "instruments[0].calibration.history[0].words", "expected six words"},
        {withInstrument(R"(,"calibration":{"intervalDays":400})"),
         "instruments[0].calibration.intervalDays", "outside 0 to 366"},
        {withInstrument(R"(,"blockFaults":[{"attempt":2}])"), "instruments[0].blockFaults[0]",
         "either \"status\""},
    };
    // Every broken case must yield no bus, and its error begins with the name that busFromJson
    // passes to loadJson.
    for (const auto& c : cases) {
        QString error;
        auto bus = busFromJson(c.json, &error);
        EXPECT_FALSE(bus) << c.json.constData();
        EXPECT_TRUE(error.startsWith("test.json: ")) << qPrintable(error);
        EXPECT_TRUE(error.contains(c.place)) << qPrintable(error) << "\nwanted place: " << qPrintable(c.place);
        EXPECT_TRUE(error.contains(c.problem)) << qPrintable(error) << "\nwanted: " << qPrintable(c.problem);
    }
}

// A load that fails on bad JSON must leave the instruments the bus had before, compared by their
// count.
TEST(DemoJson, AFailedLoadKeepsTheInstrumentsThere)
{
    ordalink::DemoBus bus;
    const size_t before = bus.sim().instruments().size();
    QString error;
    EXPECT_FALSE(bus.loadJson("{ nope", QStringLiteral("x.json"), &error));
    EXPECT_EQ(bus.sim().instruments().size(), before);
}

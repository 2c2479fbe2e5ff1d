// The library side of the demo bus: port handling, line settings, the bus
// search, texts in the four language blocks, version and date words.

#include "BusCalls.h"

#include "ordalink/LibraryTexts.h"

#include <gtest/gtest.h>

using namespace bustest;
using ordalink::Bus;
using ordalink::DemoBus;

TEST(DemoLibrary, TextsComeFromTheBlockTheOffsetSelects)
{
    DemoBus bus;
    struct Case {
        void (Bus::*fn)(int16_t, char*);
        int arg;
        QByteArray expected;
    } cases[] = {
        {&Bus::GetUnit, 3, "%rF"},
        {&Bus::GetUnit, 3 + 4096, "%rH"},
        {&Bus::GetUnit, 3 + 8192, "%rv"},
        {&Bus::GetUnit, 3 + 12288, "%HR"},
        {&Bus::GetUnit, 6 + 4096, "\xB5S/cm"},         // µ in both code pages
        {&Bus::GetUnit, 0, " "},
        {&Bus::GetUnit, 999 + 4096, " "},
        {&Bus::GetMeasurement, 6, "Leitf\xE4higkeit"},
        {&Bus::GetMeasurement, 6 + 4096, "conductivity"},
        {&Bus::GetMeasurement, 3 + 8192, "rosn\xFD bod"},
        {&Bus::GetMeasurement, 11 + 8192, "nap\xECt\xED"}, // ě is 0xEC in Windows-1250
        {&Bus::GetMeasurement, 3 + 12288, "punto de roc\xEDo"},
        {&Bus::GetMeasurement, 0 + 12288, " "},
        {&Bus::GetErrorMessageRet, -23, "Messger\xE4t nicht gefunden"},
        {&Bus::GetErrorMessageRet, -23 + 4096, "instrument not found"},
        {&Bus::GetErrorMessageRet, -38 + 8192, "funkce nen\xED k dispozici"},
        {&Bus::GetErrorMessageRet, -44 + 12288, "valor ajustado por el instrumento"},
        {&Bus::GetErrorMessageRet, 0 + 4096, "no error"},
        {&Bus::GetErrorMessageRet, -1234 + 4096, "unknown error -1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.fn, bus, c.arg), c.expected) << c.arg;
}

TEST(DemoLibrary, EveryStatusTheLibraryReturnsHasATextInEveryBlock)
{
    DemoBus bus;
    for (int status : {0, -20, -21, -22, -23, -24, -32, -36, -38, -40, -41, -42, -43, -44, -45})
        for (int offset : {0, 4096, 8192, 12288}) {
            const QByteArray t = text(&Bus::GetErrorMessageRet, bus, status + offset);
            EXPECT_FALSE(t.trimmed().isEmpty());
            EXPECT_FALSE(t.contains("unknown") || t.contains("unbekannt") ||
                         t.contains("nezn") || t.contains("desconocido"))
                << status << " " << offset << " " << t.constData();
        }
}

TEST(DemoLibrary, ErrorCodedValuesAreNamedPerBlock)
{
    DemoBus bus;
    char buf[ordalink::kTextBufferSize];
    const struct { double value; QByteArray expected; } cases[] = {
        {100000003.0, "F\xFChlerbruch"},
        {100000003.0 + 4096, "sensor break"},
        {100000001.0 + 8192, "p\xF8" "ekro\xE8" "en\xED rozsahu"},
        {100000005.0 + 12288, "sin sensor"},
        {100000999.0 + 4096, "value error"},
        {1.5e9, "Messwertfehler"},
    };
    for (const auto& c : cases) {
        bus.GetErrorMessageFL(c.value, buf);
        EXPECT_EQ(QByteArray(buf), c.expected) << c.value;
    }
}

TEST(DemoLibrary, TypeNamesFollowTheIdentityCode)
{
    DemoBus bus;
    char buf[ordalink::kTextBufferSize];
    bus.GetType(int32_t(0x33700A15), buf);
    EXPECT_STREQ(buf, "QDM 3370 pH");
    bus.GetType(int32_t(0x94600E02u), buf);
    EXPECT_STREQ(buf, "QDM 9460 Cond");
    bus.GetType(int32_t(0x7AB00000), buf);
    EXPECT_STREQ(buf, "QDM 7AB?");
}

TEST(DemoLibrary, PortsOpenAtEitherLineSettingAndTheProbeTellsWhichOneAnswers)
{
    DemoBus bus;
    int16_t ports[ordalink::kPortListSize];
    int16_t count = 0;
    bus.SearchForComPorts(ports, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(ports[1], 2);

    EXPECT_EQ(bus.OLOpenCom(9, 4800, 8), ordalink::kPortCannotOpen);
    EXPECT_EQ(bus.OLOpenCom(1, 9600, 8), ordalink::kInvalidParameter);
    EXPECT_EQ(send(bus, 1, 0).status, ordalink::kPortNotOpen);

    // Instruments that answer only at the second setting: the probe at the
    // first one gives -32, the second opening reaches them.
    bus.setLineSetting(2);
    ASSERT_EQ(bus.OLOpenCom(2, 4800, 8), 0);
    EXPECT_EQ(send(bus, 1, 0).status, ordalink::kNoAnswerAtSetting);
    EXPECT_EQ(bus.OLSysinit(0), ordalink::kNoAnswerAtSetting);
    bus.OLCloseCom();
    bus.OLCloseCom(); // harmless when closed
    ASSERT_EQ(bus.OLOpenCom(2, 3840, 10), 0);
    const Reply probe = send(bus, 1, 0);
    EXPECT_TRUE(probe.status == 0 || probe.status == ordalink::kValueWarning);
    EXPECT_EQ(bus.lineSetting(), 2);
}

TEST(DemoLibrary, SearchListsAnsweringInstrumentsInAddressOrder)
{
    auto bus = openBus();
    const int16_t n = bus->OLSysinit(0);
    ASSERT_EQ(n, 10);
    int last = -1;
    bool unlistedSeen = false;
    for (int16_t i = 0; i < n; ++i) {
        const int16_t a = bus->OLReadAddress(i);
        EXPECT_GT(a, last);
        last = a;
        const uint32_t id = uint32_t(bus->OLReadID(i));
        EXPECT_EQ(uint32_t(send(*bus, a, 12).lv), id);
        const bool accepted = (id & 0x30000000u) == 0x30000000u || (id & 0x40000000u) ||
                              (id & 0x90000000u) == 0x90000000u;
        unlistedSeen |= !accepted;
    }
    EXPECT_TRUE(unlistedSeen) << "the built-in set holds one instrument the search must not list";

    // A pulled plug drops the instrument from the next search; a forced
    // search status comes back as the count.
    bus->instrument(1)->pullPlug();
    EXPECT_EQ(bus->OLSysinit(0), 9);
    EXPECT_EQ(bus->OLReadAddress(0), 3);
    bus->sim().searchStatus = -24;
    EXPECT_EQ(bus->OLSysinit(0), -24);
}

TEST(DemoLibrary, DateWordsAreSecondsSince2000HighWordFirst)
{
    DemoBus bus;
    double date = -1;
    // 2024-02-20 09:15:00 is 761735700 s after 2000-01-01.
    const uint32_t s = 761735700u;
    EXPECT_EQ(bus.ConvertIntsToDate(int32_t(s >> 16), int32_t(s & 0xFFFF), date), 0);
    EXPECT_NEAR(date, 45342.0 + (9 * 60 + 15) / 1440.0, 1e-9);
    EXPECT_EQ(bus.ConvertIntsToDate(0x10000, 0, date), ordalink::kInvalidParameter);
}

TEST(DemoLibrary, VersionComesFromTheDescription)
{
    DemoBus bus;
    EXPECT_EQ(bus.GetVersionNumber(), 537);
    auto old = openBus("old-library.json");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetVersionNumber(), 536);
}

TEST(DemoLibrary, CreateBusNamesTheFileAndProblemOnFailure)
{
    QString error;
    EXPECT_TRUE(ordalink::createBus(QStringLiteral("demo"), &error));
    EXPECT_TRUE(ordalink::createBus("demo:" + fixture("many-instruments.json"), &error)) << qPrintable(error);
    EXPECT_FALSE(ordalink::createBus(QStringLiteral("demo:/no/such/file.json"), &error));
    EXPECT_TRUE(error.contains("/no/such/file.json")) << qPrintable(error);
    EXPECT_FALSE(ordalink::createBus(QStringLiteral("modem"), &error));
}

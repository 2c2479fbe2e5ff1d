#include "devicelink/BusHelpers.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"
#include "shell/Texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A bus whose texts show what the helpers asked for.
class EchoBus : public ordalink::DemoBus {
public:
    QByteArray typeText = "Type";
    int lastStatusCode = 0;
    int lastUnitCode = 0;
    double lastValue = 0;
    // Copies the whole buffer as given: a text of 256 or more bytes arrives
    // without a terminating zero.
    void GetType(int32_t, char* buffer) override
    {
        std::memset(buffer, 0, 256);
        std::memcpy(buffer, typeText.constData(), std::min<qsizetype>(typeText.size(), 256));
    }
    void GetErrorMessageRet(int16_t code, char* buffer) override
    {
        lastStatusCode = code;
        ordalink::fillTextBuffer(buffer, "lost");
    }
    void GetUnit(int16_t code, char* buffer) override
    {
        lastUnitCode = code;
        ordalink::fillTextBuffer(buffer, "\xB0" "C"); // degree sign in the single-byte code page
    }
    void GetErrorMessageFL(double v, char* buffer) override
    {
        lastValue = v;
        ordalink::fillTextBuffer(buffer, "OFL");
    }
};

struct BusFixture : ::testing::Test {
    EchoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previous;
    void SetUp() override
    {
        auto b = std::make_unique<EchoBus>();
        bus = b.get();
        previous = ordalink::install(std::move(b));
        texts::setLanguageOffset(1000);
        appState().ErrorPrefix = texts::T(1702) + ' ';
    }
    void TearDown() override
    {
        ordalink::install(std::move(previous));
        texts::setLanguageOffset(2000);
    }
};

} // namespace

TEST_F(BusFixture, StatusUnitAndValueTextsCarryTheLanguageOffset)
{
    EXPECT_EQ(buslink::BusStatusText(-23), QString("Fehler -23: lost"));
    EXPECT_EQ(bus->lastStatusCode, -23);
    texts::setLanguageOffset(3000); // Czech: block 8192
    EXPECT_EQ(buslink::UnitText(5), QString::fromUtf8("°C"));
    EXPECT_EQ(bus->lastUnitCode, 5 + 8192);
    texts::setLanguageOffset(5000); // French uses the English library texts
    EXPECT_EQ(buslink::ValueErrorText(100000002.0), QString("OFL"));
    EXPECT_DOUBLE_EQ(bus->lastValue, 100000002.0 + 4096);
}

TEST_F(BusFixture, DeviceTypeNameAndLongLibraryTexts)
{
    EXPECT_EQ(buslink::DeviceTypeName(0x000FFFFF), QString("QDM 9xxx"));
    EXPECT_EQ(buslink::DeviceTypeName(0x00100000), QString("Type"));
    EXPECT_EQ(buslink::DeviceTypeName(static_cast<int32_t>(0x80000000u)), QString("Type"));
    bus->typeText = QByteArray(300, 'x'); // no terminating zero within the buffer
    EXPECT_EQ(buslink::DeviceTypeName(0x00200000).size(), 255);
}

TEST(BusHelpers, VersionText)
{
    EXPECT_EQ(buslink::BusVersionText(537), QString("ORDL32E.DLL V2.19"));
    EXPECT_EQ(buslink::BusVersionText(0x2C0), QString("ORDL32E.DLL V2.C0"));
    EXPECT_EQ(buslink::BusVersionText(0x0305), QString("ORDL32E.DLL V3.05"));
    EXPECT_EQ(buslink::BusVersionText(static_cast<int16_t>(0xA10F)), QString("ORDL32E.DLL VA1.0F"));
}

TEST(BusHelpers, ProbeAnsweringMinus32ReopensWithTheSecondSetting)
{
    auto demo = std::make_unique<ordalink::DemoBus>();
    ordalink::DemoBus* d = demo.get();
    auto previous = ordalink::install(std::move(demo));
    d->setProbeStatus(ordalink::kNoAnswerAtSetting);
    EXPECT_EQ(buslink::OpenInterface(ordalink::DemoBus::kDemoPort), 0);
    ASSERT_EQ(d->openCalls().size(), 2u);
    EXPECT_EQ(d->openCalls()[0].baud, 4800);
    EXPECT_EQ(d->openCalls()[0].bits, 8);
    EXPECT_EQ(d->openCalls()[1].baud, 3840);
    EXPECT_EQ(d->openCalls()[1].bits, 10);
    EXPECT_TRUE(d->isOpen());
    // Without -32 there is one opening, and its failure is reported as is.
    d->OLCloseCom();
    EXPECT_LT(buslink::OpenInterface(7), 0);
    EXPECT_EQ(d->openCalls().size(), 3u);
    ordalink::install(std::move(previous));
}

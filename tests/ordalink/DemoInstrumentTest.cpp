// Instruments of the demo bus answering identity, channel, value, clock,
// alarm and calibration commands, and the test controls that make them fail.

#include "BusCalls.h"

#include "ordalink/LibraryTexts.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace bustest;
using namespace ordalink;

TEST(DemoInstrument, IdentityAndChannelDescriptionsOfTheBuiltInSet)
{
    // Each instrument is reached at its base address and its channels at the addresses after it,
    // so the rows' bases follow on from one another except for 7, which no instrument answers.
    auto bus = openBus();
    // Code 12 carries the identity in lv and only its top 12 bits are compared: for an identity of
    // 0x33100001, shifting right by 20 leaves 0x331.
    const struct { int base; int channels; uint32_t idCode; int program; double version; } cases[] = {
        {1, 2, 0x331, 310, 24}, {3, 4, 0x332, 320, 31}, {8, 2, 0x333, 330, 12},
        {10, 2, 0x337, 370, 23}, {12, 2, 0x344, 344, 20}, {14, 1, 0x946, 946, 21},
        {16, 3, 0x355, 355, 30}, {19, 1, 0x957, 957, 11}, {20, 2, 0x4A1, 209, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(send(*bus, c.base, 208).lv, c.channels);
        EXPECT_EQ(uint32_t(send(*bus, c.base, 12).lv) >> 20, c.idCode);
        const Reply v = send(*bus, c.base, 254);
        EXPECT_EQ(v.lv, c.program);
        EXPECT_EQ(v.d[0], c.version);
        // Every channel address, not only the base, must answer these per-channel codes, and
        // reading 200 must come out below reading 201.
        for (int ch = 0; ch < c.channels; ++ch) {
            const int a = c.base + ch;
            EXPECT_EQ(send(*bus, a, 204).status, 0);
            EXPECT_EQ(send(*bus, a, 200).status, 0);
            EXPECT_LT(send(*bus, a, 200).d[0], send(*bus, a, 201).d[0]);
            EXPECT_GT(send(*bus, a, 202).lv, 0);
            EXPECT_GT(send(*bus, a, 199).lv, 0);
        }
        // Logger and clock codes belong to the base address.
        if (c.channels > 1)
            EXPECT_EQ(send(*bus, c.base + 1, 233).status, kNotSupported);
    }
    // Past the last channel nobody answers.
    EXPECT_EQ(send(*bus, 7, 208).status, kNotFound);
}

TEST(DemoInstrument, ValuesCarryDecimalsAndStayInRange)
{
    auto bus = openBus();
    // The clock is frozen by openBus, so each 37-second step gives a reading at a new moment, 50
    // of them over 1850 seconds.
    for (int i = 0; i < 50; ++i) {
        bus->clock().advanceSeconds(37);
        const Reply r = send(*bus, 1, 0);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.lv, 1);
        // One decimal means ten times the value is whole, for example 21.3 gives 213.
        EXPECT_NEAR(r.d[0] * 10, std::round(r.d[0] * 10), 1e-6) << "one decimal";
        EXPECT_GT(r.d[0], 15);
        EXPECT_LT(r.d[0], 28);
    }
    // The display's second channel reports a broken sensor.
    const Reply e = send(*bus, 21, 0);
    EXPECT_EQ(e.status, 0);
    EXPECT_GT(e.d[0], 99999999.0);
    char buf[kTextBufferSize];
    bus->GetErrorMessageFL(e.d[0] + 4096, buf);
    EXPECT_STREQ(buf, "sensor break");
}

TEST(DemoInstrument, ValueOutsideTheRangeIsDeliveredWithMinus36)
{
    // The three channels take addresses 1 to 3: the first holds 12 outside its range 0 to 10, the
    // second has its value status forced to -36, and the third has a range status of -38.
    auto bus = busFromJson(R"({"instruments":[{"address":1,"identity":"0x33100001","channels":[
        {"range":[0,10],"value":12,"decimals":2},
        {"range":[0,10],"value":5,"valueStatus":-36},
        {"range":[0,10],"value":5,"rangeStatus":-38}]}]})");
    ASSERT_TRUE(bus);
    Reply r = send(*bus, 1, 0);
    EXPECT_EQ(r.status, kValueWarning);
    EXPECT_EQ(r.d[0], 12);
    // With a warning the reply still brings the value, and lv brings the channel's decimals, 2
    // here.
    EXPECT_EQ(r.lv, 2);
    r = send(*bus, 2, 0);
    EXPECT_EQ(r.status, kValueWarning);
    EXPECT_EQ(r.d[0], 5);
    r = send(*bus, 3, 200, 77.0);
    EXPECT_EQ(r.status, kNotSupported);
    // d0 is set to 77.0 before the call, so an unchanged d[0] shows that the refused read wrote
    // nothing back.
    EXPECT_EQ(r.d[0], 77.0) << "a refused read leaves the caller's value alone";
}

TEST(DemoInstrument, ClockRunsOnAndCanBeSetOrIsMissing)
{
    auto bus = openBus();
    // The clock is read in days, so a difference times 86400 gives seconds: 90 seconds is 90/86400
    // of a day.
    const double t0 = send(*bus, 1, 233).d[0];
    bus->clock().advanceSeconds(90);
    EXPECT_NEAR((send(*bus, 1, 233).d[0] - t0) * 86400, 90, 1e-3);

    // Setting the instrument's clock moves only that instrument's clock.
    EXPECT_EQ(send(*bus, 1, 234, 45000.5).status, 0);
    EXPECT_NEAR(send(*bus, 1, 233).d[0], 45000.5, 1e-9);
    // The instrument at 3 keeps the shared frozen time plus the 90 seconds, untouched by the write
    // to 1.
    EXPECT_NEAR(send(*bus, 3, 233).d[0], t0 + 90 / 86400.0, 1e-6);
    EXPECT_EQ(send(*bus, 1, 234, -3.0).status, kInvalidParameter);

    // The instrument at 20 has no clock, so both reading and setting it are refused.
    EXPECT_EQ(send(*bus, 20, 233).status, kNotSupported);
    EXPECT_EQ(send(*bus, 20, 234, 45000.0).status, kNotSupported);

    // A running clock moves by itself.
    bus->clock().setRunning(true);
    const double a = bus->clock().now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GT(bus->clock().now(), a);
}

TEST(DemoInstrument, PulledPlugAnswersTheChosenStatusUntilPluggedIn)
{
    auto bus = openBus();
    // The pulled plug answers -22 for every code tried, on every channel of the instrument, until
    // plugIn().
    bus->instrument(3)->pullPlug(-22);
    for (int code : {0, 12, 208, 228, 233})
        EXPECT_EQ(send(*bus, 3, code).status, -22) << code;
    // Address 6 is the last of the four channels of the instrument at 3.
    EXPECT_EQ(send(*bus, 6, 0).status, -22) << "every channel of it";
    EXPECT_EQ(send(*bus, 1, 208).status, 0) << "the others still answer";
    bus->instrument(3)->plugIn();
    EXPECT_EQ(send(*bus, 3, 208).status, 0);
}

TEST(DemoInstrument, ForcedStatusesHitTheirCodeAndAddressForTheirCount)
{
    auto bus = openBus();
    auto* inst = bus->instrument(1);
    // The first force on code 236 fails twice and then stops; the second applies only to address
    // 2, so address 1 still reads code 0 cleanly.
    inst->forceStatus(236, -5, -1, 2);
    inst->forceStatus(0, kValueWarning, 2);
    EXPECT_EQ(send(*bus, 1, 236).status, -5);
    EXPECT_EQ(send(*bus, 1, 236).status, -5);
    EXPECT_EQ(send(*bus, 1, 236).status, 0);
    EXPECT_EQ(send(*bus, 1, 0).status, 0);
    const Reply r = send(*bus, 2, 0);
    EXPECT_EQ(r.status, kValueWarning);
    EXPECT_GT(r.d[0], 0) << "the accepted warning still carries the value";

    // A selector narrows a forced status to one word of the calibration
    // memory (or one parameter).
    auto* ph = bus->instrument(10);
    // The fifth argument is matched against the word number sent in d0, so only word 12 fails, and
    // it fails on both reads even with a count of 0.
    ph->forceStatus(248, -24, -1, 0, 12);
    // Bank 2 is chosen first by sending 256 with the bank number in lv, so the later word reads go
    // to it.
    ASSERT_EQ(send(*bus, 10, 248, 256, 2).status, 0);
    EXPECT_EQ(send(*bus, 10, 248, 11).status, 0);
    EXPECT_EQ(send(*bus, 10, 248, 12).status, -24);
    EXPECT_EQ(send(*bus, 10, 248, 12).status, -24);
    EXPECT_EQ(send(*bus, 10, 248, 13).status, 0);
}

TEST(DemoInstrument, TheNextProbeCanBeMadeToFail)
{
    auto bus = openBus();
    // The probe status applies to the next call only; the call after it answers normally.
    bus->setProbeStatus(kNoAnswerAtSetting);
    EXPECT_EQ(send(*bus, 1, 0).status, kNoAnswerAtSetting);
    EXPECT_NE(send(*bus, 1, 0).status, kNoAnswerAtSetting);
}

TEST(DemoInstrument, LatencyDelaysEveryCall)
{
    auto bus = openBus();
    bus->setLatencyMs(15);
    QElapsedTimer t;
    t.start();
    send(*bus, 1, 208);
    send(*bus, 1, 208);
    // Each call waits the 15 ms latency, so two calls take at least 30 ms.
    EXPECT_GE(t.elapsed(), 30);
}

// ---- Alarms, exercised the way the alarm tab does: read, write back.

TEST(DemoInstrument, AlarmSettingsReadAndWriteBack)
{
    auto bus = openBus();
    // Channel 1 of the TH logger: switch, limits, delay and horn.
    EXPECT_EQ(send(*bus, 1, 32, 1).lv, 1);
    EXPECT_EQ(send(*bus, 1, 160, 1, 1).status, 0);
    const double lo = send(*bus, 1, 22).d[0], hi = send(*bus, 1, 23).d[0];
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 30);
    // Writing back the limits just read must succeed unchanged, as the alarm tab does.
    EXPECT_EQ(send(*bus, 1, 102, lo).status, 0);
    EXPECT_EQ(send(*bus, 1, 103, hi).status, 0);
    EXPECT_EQ(send(*bus, 1, 24).lv, 2);
    EXPECT_EQ(send(*bus, 1, 104, 0, 2).status, 0);
    EXPECT_EQ(send(*bus, 1, 32, 3).lv, 1);
    // Switching parameter 3 off is read back as 0, while 2 is refused as an invalid setting.
    EXPECT_EQ(send(*bus, 1, 160, 3, 0).status, 0);
    EXPECT_EQ(send(*bus, 1, 32, 3).lv, 0);
    EXPECT_EQ(send(*bus, 1, 160, 3, 2).status, kInvalidParameter);

    // Channel 2 has no horn; the multilogger's channels 3 and 4 no alarm.
    EXPECT_EQ(send(*bus, 2, 32, 3).status, kNotSupported);
    // Address 5 is the multilogger's third channel, which has no alarm at all.
    for (int code : {22, 23, 24})
        EXPECT_EQ(send(*bus, 5, code).status, kNotSupported);
    EXPECT_EQ(send(*bus, 5, 32, 1).status, kNotSupported);

    // The multilogger's channel 2: alarm switched off, still readable.
    EXPECT_EQ(send(*bus, 4, 32, 1).lv, 0);
    EXPECT_EQ(send(*bus, 4, 22).status, 0);

    // The oxygen meter's limits can be read but not written.
    EXPECT_EQ(send(*bus, 16, 22).status, 0);
    EXPECT_EQ(send(*bus, 16, 102, send(*bus, 16, 22).d[0]).status, kNotSupported);
}

TEST(DemoInstrument, WrittenLimitsAreAdjustedAndReturnedWithMinus44)
{
    auto bus = openBus();
    // TH logger channel 2 accepts limits from 10 to 90 only.
    Reply r = send(*bus, 2, 103, 95.0);
    // Limits outside 10 to 90 are held at the nearer end and returned in d[0] with kValueChanged,
    // and the stored limit takes the adjusted value.
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_EQ(r.d[0], 90);
    EXPECT_EQ(send(*bus, 2, 23).d[0], 90);
    r = send(*bus, 2, 102, 3.0);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_EQ(r.d[0], 10);
    // Extra decimals are cut to the channel's one decimal.
    r = send(*bus, 2, 103, 70.25);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_DOUBLE_EQ(r.d[0], 70.2);
    // A lower limit above the upper one is held at the upper one.
    r = send(*bus, 2, 102, 80.0);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_DOUBLE_EQ(r.d[0], 70.2);
    // A delay of 500 is held at 99 and returned in lv.
    r = send(*bus, 2, 104, 0, 500);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_EQ(r.lv, 99);
}

// ---- Calibration memory, read the way the calibration tab does.

struct History {
    // Both counters stay at -1 when the step that would fill them fails, so a test can tell where
    // reading stopped.
    int interval = -1;
    int count = -1;
    std::vector<std::array<int, 8>> entries;
};

// Reads the way the calibration tab does: bank 0 word 2 holds the interval, bank 2 word 1 the
// entry count, and entry i fills words 8*(i-1)+2 to 8*(i-1)+9, so entry 1 is words 2 to 9 and
// entry 2 words 10 to 17. At most maxEntries entries are read, so a count of 40 yields 16.
static History readHistory(Bus& bus, int base, int maxEntries = 16)
{
    History h;
    if (send(bus, base, 248, 256, 0).status != 0)
        return h;
    h.interval = send(bus, base, 248, 2).lv;
    if (send(bus, base, 248, 256, 2).status != 0)
        return h;
    h.count = send(bus, base, 248, 1).lv;
    for (int i = 1; i <= std::min(h.count, maxEntries); ++i) {
        std::array<int, 8> w{};
        for (int k = 0; k < 8; ++k)
            w[size_t(k)] = send(bus, base, 248, 8 * (i - 1) + 2 + k).lv;
        h.entries.push_back(w);
    }
    return h;
}

TEST(DemoInstrument, CalibrationHistoriesOfTheFixture)
{
    // A fixture that fails to load makes openBus return null, which the assertion catches.
    auto bus = openBus("calibration-histories.json");
    ASSERT_TRUE(bus);
    const struct { int base; int interval; int count; } cases[] = {
        {1, 180, 0}, {3, 180, 2}, {5, 365, 16}, {7, 30, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const History h = readHistory(*bus, c.base);
        EXPECT_EQ(h.interval, c.interval);
        EXPECT_EQ(h.count, c.count);
        EXPECT_EQ(int(h.entries.size()), std::min(c.count, 16));
        for (const auto& w : h.entries) {
            double date = 0;
            // The date is built with word 1 before word 0, in that order.
            ASSERT_EQ(bus->ConvertIntsToDate(w[1], w[0], date), 0);
            EXPECT_GT(date, 36526.0);
            EXPECT_LE(date, 45352.5);
        }
    }
    // Entry 1 of the two-entry pH history: its date and its raw words.
    const History h = readHistory(*bus, 3);
    double date = 0;
    bus->ConvertIntsToDate(h.entries[0][1], h.entries[0][0], date);
    // 9:15 is 555 minutes, so the expected value is day 45342 plus 555/1440 of a day.
    EXPECT_NEAR(date, 45342.0 + (9 * 60 + 15) / 1440.0, 1e-9);
    EXPECT_EQ(h.entries[0][4], 65286);
    EXPECT_EQ(h.entries[1][4], 16001);
}

TEST(DemoInstrument, BuiltInCalibrationMemoriesCoverEveryGroupAndFault)
{
    auto bus = openBus();
    // pH: signed asymmetry words on both sides of 16001.
    History h = readHistory(*bus, 10);
    ASSERT_EQ(h.count, 6);
    EXPECT_EQ(h.entries[3][4], 16001);
    EXPECT_EQ(h.entries[4][4], 15999);
    // Conductivity with cell constant: the last entry has range code 9.
    h = readHistory(*bus, 12);
    ASSERT_EQ(h.count, 4);
    EXPECT_EQ(h.entries[3][7], 9);
    // Cell correction: a worn memory reporting 40 entries, one word of entry 3
    // unreadable.
    h = readHistory(*bus, 14);
    EXPECT_EQ(h.count, 40);
    // readHistory left bank 2 selected, and word 24 is 8*(3-1)+2+6, the word at index 6 of entry
    // 3.
    EXPECT_EQ(send(*bus, 14, 248, 24).status, -24);
    // Oxygen, never calibrated: an interval and an empty history.
    h = readHistory(*bus, 19);
    EXPECT_EQ(h.interval, 60);
    EXPECT_EQ(h.count, 0);
}

TEST(DemoInstrument, CalibrationIntervalIsWrittenToBankZeroOnly)
{
    auto bus = openBus();
    ASSERT_EQ(send(*bus, 10, 248, 256, 0).status, 0);
    // Word 258 in bank 0 writes the interval given in lv and echoes the stored value, which is
    // held at 366 at most.
    Reply r = send(*bus, 10, 248, 258, 200);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lv, 200);
    EXPECT_EQ(send(*bus, 10, 248, 2).lv, 200);
    EXPECT_EQ(send(*bus, 10, 248, 258, 900).lv, 366) << "held at the instrument's maximum";
    EXPECT_EQ(send(*bus, 10, 248, 256, 5).status, kInvalidParameter);
    ASSERT_EQ(send(*bus, 10, 248, 256, 2).status, 0);
    // In bank 2 word 259 cannot be written, a fractional word number is refused, and an instrument
    // without calibration memory refuses the bank choice.
    EXPECT_EQ(send(*bus, 10, 248, 259, 1).status, kNotSupported);
    EXPECT_EQ(send(*bus, 10, 248, 12.5).status, kInvalidParameter);
    EXPECT_EQ(send(*bus, 1, 248, 256, 0).status, kNotSupported) << "no calibration memory";
}

TEST(DemoInstrument, EdgeFixturesLoadAndAnswer)
{
    auto zero = openBus("address-zero.json");
    ASSERT_TRUE(zero);
    // OLSysinit here gives the number of entries that OLReadID then reads by index, two for the
    // fixture whose instrument sits at address 0.
    ASSERT_EQ(zero->OLSysinit(0), 2);
    EXPECT_EQ(zero->OLReadAddress(0), 0);
    EXPECT_EQ(send(*zero, 0, 208).lv, 2);
    EXPECT_EQ(send(*zero, 1, 0).status, 0) << "channel 2 of the instrument at 0";

    auto id9 = openBus("identity-9xxx.json");
    ASSERT_TRUE(id9);
    // This identity keeps only its low 20 bits set, so its top 12-bit code is zero.
    EXPECT_EQ(uint32_t(send(*id9, 1, 12).lv), 0x000FFFFFu);

    auto p209 = openBus("program209.json");
    ASSERT_TRUE(p209);
    const Reply v = send(*p209, 1, 254);
    EXPECT_EQ(v.lv, 209);
    EXPECT_EQ(v.d[0], 31);
    EXPECT_EQ(send(*p209, 1, 32, 1).lv, 1) << "it has alarms; the program must not ask";

    auto many = openBus("many-instruments.json");
    ASSERT_TRUE(many);
    const int n = many->OLSysinit(0);
    int accepted = 0;
    for (int i = 0; i < n; ++i) {
        // Each bool adds 0 or 1: an identity counts when its top bits match 0x3 or 0x9, or when
        // bit 0x40000000 is set; one of the 13 fails all three.
        const uint32_t id = uint32_t(many->OLReadID(int16_t(i)));
        accepted += (id & 0x30000000u) == 0x30000000u || (id & 0x40000000u) ||
                    (id & 0x90000000u) == 0x90000000u;
    }
    EXPECT_EQ(n, 13);
    EXPECT_EQ(accepted, 12);
}

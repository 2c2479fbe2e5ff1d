// Loggers of the demo bus: state, recordings, block reads, manual records
// with L-Ids, start/stop/clear, intervals, a memory that fills up, and the
// simulated clock that makes cyclic loggers gain records.

#include "BusCalls.h"

#include "ordalink/LibraryTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace bustest;
using namespace ordalink;

namespace {

// Reads a channel's records in blocks of up to 120 values, each block tried
// up to four times, as the read-out does.
int16_t readCyclic(Bus& bus, int address, int n, std::vector<double>& out)
{
    out.clear();
    for (int first = 0; first < n; first += 120) {
        const int want = std::min(120, n - first);
        Reply r;
        for (int attempt = 0; attempt < 4; ++attempt) {
            r = send(bus, address, 224, first, want);
            if (r.status >= 0 && r.lv == want)
                break;
        }
        if (r.status != 0 || r.lv != want)
            return r.status != 0 ? r.status : int16_t(-1);
        out.insert(out.end(), r.d.begin(), r.d.begin() + want);
    }
    return 0;
}

} // namespace

TEST(DemoLogger, RunningCyclicLoggerGainsRecordsWithTheClock)
{
    auto bus = openBus();
    EXPECT_EQ(send(*bus, 1, 32, 50).lv, 1);
    EXPECT_EQ(send(*bus, 1, 32, 51).lv, 1);
    EXPECT_EQ(send(*bus, 1, 237).status, kNotSupported) << "single-recording logger";
    EXPECT_EQ(send(*bus, 1, 229).lv, 1);
    EXPECT_EQ(send(*bus, 1, 225).lv, 60);
    EXPECT_EQ(send(*bus, 1, 236).lv, 16000);
    EXPECT_EQ(send(*bus, 1, 228).lv, 3000);
    EXPECT_EQ(send(*bus, 1, 261).lv, 13000);

    bus->clock().advanceSeconds(10 * 60 + 5);
    EXPECT_EQ(send(*bus, 1, 228).lv, 3010);
    // The newest record lies at most one interval back, on the instrument's
    // clock.
    const double clock = send(*bus, 1, 233).d[0];
    const double newest = send(*bus, 1, 231).d[0];
    EXPECT_GE(newest, clock - 60 / 86400.0);
    EXPECT_LE(newest, clock);

    EXPECT_EQ(send(*bus, 1, 224, 0, 120).status, kNotWhileRecording);
    ASSERT_EQ(send(*bus, 1, 227, 0, 0).status, 0);
    EXPECT_EQ(send(*bus, 1, 229).lv, 7);
    bus->clock().advanceSeconds(3600);
    EXPECT_EQ(send(*bus, 1, 228).lv, 3010) << "a halted logger takes no more records";

    std::vector<double> t, h;
    ASSERT_EQ(readCyclic(*bus, 1, 3010, t), 0);
    ASSERT_EQ(readCyclic(*bus, 2, 3010, h), 0);
    ASSERT_EQ(t.size(), 3010u);
    for (size_t i = 0; i < t.size(); ++i) {
        ASSERT_GT(t[i], 15);
        ASSERT_LT(t[i], 28);
        ASSERT_GT(h[i], 30);
        ASSERT_LT(h[i], 66);
    }
    // The values move over the recording (its first and last may meet: the
    // simulated curve repeats, and where it is depends on the day's time).
    EXPECT_NE(std::adjacent_find(t.begin(), t.end(), std::not_equal_to<>()), t.end());
    // The last block is short: asking past the end delivers what is there.
    const Reply tail = send(*bus, 1, 224, 3000, 120);
    EXPECT_EQ(tail.status, 0);
    EXPECT_EQ(tail.lv, 10);
    EXPECT_EQ(tail.d[9], t[3009]);
    EXPECT_EQ(send(*bus, 1, 224, 3010, 1).status, kInvalidParameter);
    EXPECT_EQ(send(*bus, 1, 224, 0, 121).status, kInvalidParameter);
    EXPECT_EQ(send(*bus, 1, 224, 0, 0).status, kInvalidParameter);

    // A new recording on a single-recording logger starts afresh.
    ASSERT_EQ(send(*bus, 1, 227, 0, 6).status, 0);
    EXPECT_EQ(send(*bus, 1, 229).lv, 1);
    EXPECT_EQ(send(*bus, 1, 228).lv, 1);
    EXPECT_EQ(send(*bus, 1, 227, 0, 7).status, kNotWhileRecording);
}

TEST(DemoLogger, FullMemoryStopsOrWrapsAsDescribed)
{
    const char* json = R"({"instruments":[
      {"address":1,"identity":"0x33100001","channels":[{"range":[0,100],"value":10,"swing":5}],
       "logger":{"capacity":100,"interval":60,"whenFull":"stop","recordings":[{"records":90,"running":true}]}},
      {"address":2,"identity":"0x33100002","channels":[{"range":[0,100],"value":10,"swing":5}],
       "logger":{"capacity":100,"interval":60,"whenFull":"wrap","recordings":[{"records":90,"running":true}]}}]})";
    auto bus = busFromJson(json);
    ASSERT_TRUE(bus);
    bus->clock().advanceSeconds(30 * 60);

    EXPECT_EQ(send(*bus, 1, 228).lv, 100);
    EXPECT_EQ(send(*bus, 1, 229).lv, 7) << "stopped by itself when full";
    EXPECT_EQ(send(*bus, 1, 261).lv, 0);

    EXPECT_EQ(send(*bus, 2, 228).lv, 100);
    EXPECT_EQ(send(*bus, 2, 229).lv, 1) << "wraps and goes on";
    const double newest = send(*bus, 2, 231).d[0];
    bus->clock().advanceSeconds(600);
    EXPECT_NEAR((send(*bus, 2, 231).d[0] - newest) * 86400, 600, 1e-3);
    EXPECT_EQ(send(*bus, 2, 228).lv, 100);
}

TEST(DemoLogger, MultiRecordingLoggerSelectsAndDescribesItsRecordings)
{
    auto bus = openBus();
    Reply r = send(*bus, 3, 237);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.lv, 3);
    EXPECT_EQ(send(*bus, 3, 262).lv, 7);
    EXPECT_EQ(send(*bus, 3, 261).lv, 64000 - 2140);
    EXPECT_EQ(send(*bus, 3, 229).lv, 7);
    EXPECT_EQ(send(*bus, 3, 228).lv, 0) << "no recording runs";

    const int counts[] = {500, 1440, 200}, intervals[] = {10, 60, 300};
    double lastEnd = 0;
    for (int i = 0; i < 3; ++i) {
        r = send(*bus, 3, 238, 0, i);
        ASSERT_EQ(r.status, 0);
        r = send(*bus, 3, 239, 0, 3);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.lv, 3);
        EXPECT_EQ(r.d[0], counts[i]);
        EXPECT_EQ(r.d[2], intervals[i]);
        const double first = r.d[1] - (r.d[0] - 1) * r.d[2] / 86400;
        EXPECT_GT(first, lastEnd) << "recordings follow one another";
        lastEnd = r.d[1];
    }
    // Channel descriptions of the selected recording, per channel address.
    r = send(*bus, 4, 263, 0, 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.d[0], 1);
    EXPECT_EQ(r.d[1], 3);
    EXPECT_EQ(r.d[2], 2);
    std::vector<double> v;
    EXPECT_EQ(readCyclic(*bus, 6, 200, v), 0);
    EXPECT_EQ(send(*bus, 3, 238, 0, 3).status, kInvalidParameter);

    // A new cyclic recording joins the stored ones.
    ASSERT_EQ(send(*bus, 3, 226, 0, 30).status, 0);
    ASSERT_EQ(send(*bus, 3, 227, 0, 6).status, 0);
    EXPECT_EQ(send(*bus, 3, 237).lv, 4);
    EXPECT_EQ(send(*bus, 3, 262).lv, 6);
    bus->clock().advanceSeconds(95);
    EXPECT_EQ(send(*bus, 3, 228).lv, 4);
    EXPECT_EQ(send(*bus, 3, 227, 0, 6).status, kNotWhileRecording);

    // Clearing: deselect, stop, clear.
    EXPECT_EQ(send(*bus, 3, 238, 0, -1).status, 0);
    EXPECT_EQ(send(*bus, 3, 239, 0, 3).status, kInvalidParameter) << "nothing selected";
    EXPECT_EQ(send(*bus, 3, 227, 0, 7).status, kNotWhileRecording);
    ASSERT_EQ(send(*bus, 3, 227, 0, 0).status, 0);
    ASSERT_EQ(send(*bus, 3, 227, 0, 7).status, 0);
    EXPECT_EQ(send(*bus, 3, 237).lv, 0);
    EXPECT_EQ(send(*bus, 3, 229).lv, 0);
    EXPECT_EQ(send(*bus, 3, 261).lv, 64000);
}

TEST(DemoLogger, MultiRecordingLoggerRefusesANewRecordingWhenNoSlotIsFree)
{
    auto bus = busFromJson(R"({"instruments":[{"address":1,"identity":"0x33200001",
        "channels":[{}],"logger":{"multi":true,"maxRecordings":2,"capacity":50,
        "recordings":[{"records":10},{"records":5}]}}]})");
    ASSERT_TRUE(bus);
    EXPECT_EQ(send(*bus, 1, 262).lv, 0);
    EXPECT_EQ(send(*bus, 1, 227, 0, 6).status, kMemoryFull);
    EXPECT_EQ(send(*bus, 1, 237).lv, 2);
}

TEST(DemoLogger, ManualLoggerRecordsWithLIds)
{
    auto bus = openBus();
    EXPECT_EQ(send(*bus, 8, 32, 51).lv, 0);
    EXPECT_EQ(send(*bus, 8, 229).lv, 1) << "listening to its store key";
    EXPECT_EQ(send(*bus, 8, 228).lv, 25);
    EXPECT_EQ(send(*bus, 8, 265).lv, 5);
    EXPECT_EQ(send(*bus, 8, 266).lv, 10);

    char buf[1001];
    std::memset(buf, 'x', sizeof buf);
    int16_t unused = 0;
    int32_t bytes = 50;
    ASSERT_EQ(bus->OLTransmitString(8, 3, unused, buf, bytes), 0);
    EXPECT_EQ(bytes, 50);
    EXPECT_EQ(QByteArray(buf, 10), QByteArray("Tank A\0\0\0\0", 10));
    EXPECT_EQ(QByteArray(buf + 20, 10), QByteArray("Kessel 1\0\0", 10));
    EXPECT_EQ(QByteArray(buf + 40, 10), QByteArray(10, '\0')) << "a blank L-Id";

    // Time only, then a full record: time, two channels, L-Id.
    Reply first = send(*bus, 8, 260, 0, 2);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.lv, 2);
    Reply full = send(*bus, 8, 260, 0, 5);
    ASSERT_EQ(full.status, 0);
    EXPECT_EQ(full.lv, 5);
    EXPECT_EQ(full.d[1], first.d[1]);
    EXPECT_GT(full.d[2], 40);
    EXPECT_GT(full.d[3], 6);
    EXPECT_EQ(full.d[4], 1);
    const Reply last = send(*bus, 8, 260, 24, 2);
    EXPECT_GT(last.d[1], first.d[1]);
    EXPECT_EQ(send(*bus, 8, 260, 25, 2).status, kInvalidParameter);
    EXPECT_EQ(send(*bus, 8, 224, 0, 10).status, kNotSupported);
    EXPECT_EQ(send(*bus, 8, 231).status, kNotSupported);

    // The store key adds a record stamped with the instrument's clock.
    bus->clock().advanceSeconds(120);
    ASSERT_TRUE(bus->pressStoreKey(8, 3));
    EXPECT_EQ(send(*bus, 8, 228).lv, 26);
    full = send(*bus, 8, 260, 25, 5);
    EXPECT_NEAR(full.d[1], send(*bus, 8, 233).d[0], 1e-9);
    EXPECT_EQ(full.d[4], 3);

    // Halted, the key does nothing; a store command takes a record and
    // listens again.
    ASSERT_EQ(send(*bus, 8, 227, 0, 0).status, 0);
    EXPECT_EQ(send(*bus, 8, 229).lv, 7);
    EXPECT_FALSE(bus->pressStoreKey(8, 1));
    ASSERT_EQ(send(*bus, 8, 227, 0, 6).status, 0);
    EXPECT_EQ(send(*bus, 8, 228).lv, 27);
    EXPECT_EQ(send(*bus, 8, 260, 26, 5).d[4], 0) << "no L-Id from the PC";
    EXPECT_TRUE(bus->pressStoreKey(8, 2));
}

TEST(DemoLogger, IntervalsOutsideWhatTheLoggerTakesComeBackWithMinus44)
{
    auto bus = openBus();
    Reply r = send(*bus, 12, 226, 0, 50);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_EQ(r.lv, 60);
    EXPECT_EQ(send(*bus, 12, 225).lv, 60);
    r = send(*bus, 12, 226, 0, 600);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lv, 600);
    // The TH logger takes 2 s at the shortest, and nothing while it records.
    EXPECT_EQ(send(*bus, 1, 226, 0, 10).status, kNotWhileRecording);
    send(*bus, 1, 227, 0, 0);
    r = send(*bus, 1, 226, 0, 1);
    EXPECT_EQ(r.status, kValueChanged);
    EXPECT_EQ(r.lv, 2);
}

TEST(DemoLogger, SwitchingAndModesOfTheLogger)
{
    auto bus = openBus();
    // No logger at all.
    EXPECT_EQ(send(*bus, 10, 32, 50).status, kNotSupported);
    for (int code : {225, 228, 229, 236})
        EXPECT_EQ(send(*bus, 10, code).status, kNotSupported) << code;

    // The oxygen meter's logger is switched off.
    EXPECT_EQ(send(*bus, 16, 32, 50).lv, 0);
    EXPECT_EQ(send(*bus, 16, 227, 0, 6).status, kLoggerOff);
    ASSERT_EQ(send(*bus, 16, 160, 50, 1).status, 0);
    EXPECT_EQ(send(*bus, 16, 229).lv, 0);
    ASSERT_EQ(send(*bus, 16, 160, 51, 0).status, 0);
    EXPECT_EQ(send(*bus, 16, 229).lv, 1) << "manual mode listens at once";
    ASSERT_TRUE(bus->pressStoreKey(16, 0));
    EXPECT_EQ(send(*bus, 16, 228).lv, 1);
    // Back to cyclic: the memory is formatted anew.
    ASSERT_EQ(send(*bus, 16, 160, 51, 1).status, 0);
    EXPECT_EQ(send(*bus, 16, 228).lv, 0);
    ASSERT_EQ(send(*bus, 16, 227, 0, 6).status, 0);
    bus->clock().advanceSeconds(1200);
    EXPECT_EQ(send(*bus, 16, 228).lv, 3);
    // Switching off ends the recording and erases it.
    ASSERT_EQ(send(*bus, 16, 160, 50, 0).status, 0);
    EXPECT_EQ(send(*bus, 16, 229).lv, 0);
    EXPECT_EQ(send(*bus, 16, 228).lv, 0);
    EXPECT_EQ(send(*bus, 16, 160, 51, 3).status, kInvalidParameter);
}

TEST(DemoLogger, BlockFaultsHitTheChosenAttempts)
{
    auto bus = openBus("logger-64000.json");
    ASSERT_TRUE(bus);
    auto* inst = bus->instrument(1);
    inst->addBlockFault({2, 1, -24, -1});
    inst->addBlockFault({3, 2, 0, 100});
    EXPECT_EQ(send(*bus, 1, 224, 0, 120).lv, 120);
    EXPECT_EQ(send(*bus, 1, 224, 0, 120).status, -24);
    Reply r = send(*bus, 1, 224, 0, 120);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lv, 100);
    EXPECT_EQ(send(*bus, 1, 224, 0, 120).lv, 100);
    EXPECT_EQ(send(*bus, 1, 224, 0, 120).lv, 120);
    EXPECT_EQ(inst->blockAttempts, 5);

    // The program's reader gets over one failing attempt per block.
    inst->blockAttempts = 0;
    inst->blockFaults.clear();
    for (int a = 1; a < 2000; a += 7)
        inst->addBlockFault({a, 1, -24, -1});
    std::vector<double> v;
    EXPECT_EQ(readCyclic(*bus, 2, 64000, v), 0);
    EXPECT_EQ(v.size(), 64000u);
}

TEST(DemoLogger, ValuesOfAStoredRecordingAreTheSameOnEveryRead)
{
    auto bus = openBus("logger-64000.json");
    ASSERT_TRUE(bus);
    const Reply a = send(*bus, 4, 224, 63880, 120);
    bus->clock().advanceSeconds(86400);
    const Reply b = send(*bus, 4, 224, 63880, 120);
    ASSERT_EQ(a.lv, 120);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(a.d[size_t(i)], b.d[size_t(i)]);
    EXPECT_GT(a.d[0], 990);
    const Reply info = send(*bus, 1, 239, 0, 3);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(info.d[0], 64000);
    EXPECT_EQ(info.d[2], 10);
}

TEST(DemoLogger, GivenValuesAreDeliveredAsWritten)
{
    auto bus = busFromJson(R"({"instruments":[{"address":1,"identity":"0x33100001",
        "channels":[{"decimals":2},{"decimals":0}],
        "logger":{"recordings":[{"start":"2024-01-01T00:00:00","interval":120,
                                 "values":[[1.25,2.5,3.75],[10,20,30]]}]}}]})");
    ASSERT_TRUE(bus);
    EXPECT_EQ(send(*bus, 1, 228).lv, 3);
    EXPECT_DOUBLE_EQ(send(*bus, 1, 231).d[0], 45292.0 + 240 / 86400.0);
    const Reply r = send(*bus, 2, 224, 1, 120);
    EXPECT_EQ(r.lv, 2);
    EXPECT_EQ(r.d[0], 20);
    EXPECT_EQ(r.d[1], 30);
}

#pragma once
// Simulated instruments on one bus: what answers the numbered commands on
// the instrument side. The demo transport (DemoBus) calls it in-process;
// korvexlog-sim serves it on a pseudo-terminal for the serial transport.
//
// Time: the bus keeps its own clock of day numbers (days since 30 December
// 1899, time of day as fraction). It runs on with the wall clock unless it is
// frozen; tests set and advance it. Every instrument's clock is the bus clock
// plus its own offset, so setting an instrument's clock (code 234) never
// changes how many records a running recording has taken.
//
// Nothing here starts a thread or a timer: each command first brings the
// addressed instrument up to the present (records taken since the last
// call, a memory that filled up), then answers.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ordalink::sim {

class Clock {
public:
    Clock();
    double now() const;
    void set(double day);
    void advanceSeconds(double seconds);
    // A frozen clock moves only through set() and advanceSeconds().
    void setRunning(bool running);
    bool running() const { return running_; }

private:
    double anchorDay_;
    std::chrono::steady_clock::time_point anchorWall_;
    bool running_ = true;
};

// The wall clock as a day number (local time, no zone shift).
double wallClockDay();

struct ChannelDesc {
    int decimals = 1;
    int unit = 0;
    int kind = 0;
};

// A channel's simulated signal: base + swing * sin(2 pi t / period + phase)
// + noise in [-noise, +noise], rounded to the channel's decimals.
struct Signal {
    double base = 0;
    double swing = 0;
    double periodSeconds = 3600;
    double phase = 0;
    double noise = 0;
};

struct Alarm {
    bool present = false;
    bool hasSwitch = false;
    bool on = true;
    bool hasLimits = false;
    double min = 0, max = 0;
    double limitLow = 0, limitHigh = 0; // what the instrument accepts
    bool hasDelay = false;
    int delay = 0, delayMax = 99;
    bool hasHorn = false;
    bool horn = false;
    bool switchFixed = false, limitsFixed = false, delayFixed = false, hornFixed = false;
};

struct Channel {
    ChannelDesc desc;
    double rangeMin = 0, rangeMax = 100;
    int16_t rangeStatus = 0; // answer of codes 200/201 (0, -36 or -38)
    int16_t valueStatus = 0; // answer of code 0 besides the range check
    Signal signal;
    std::optional<double> errorValue; // an error-coded value instead of a measurement
    Alarm alarm;
};

struct Recording {
    double firstSim = 0;   // bus time of the first record
    double firstClock = 0; // instrument time of the first record (as reported)
    int interval = 60;     // seconds
    int64_t taken = 1;     // records taken so far (running: brought up to date)
    int64_t limit = 0;     // records the memory holds for it while running
    bool running = false;
    bool wrap = false;     // a full memory overwrites the oldest records
    std::vector<ChannelDesc> channels;
    uint64_t seed = 1;
    std::vector<std::vector<double>> values; // explicit values per channel, or empty

    int64_t count() const { return limit > 0 && taken > limit ? limit : taken; }
    int64_t dropped() const { return taken - count(); }
    double timeOf(int64_t index) const; // index 0 = oldest record kept
};

struct ManualRecord {
    double time = 0;
    std::vector<double> values;
    int lid = 0;
};

struct Logger {
    bool present = false;
    bool on = true;
    bool cyclic = true;
    bool multi = false;
    int maxRecordings = 1;
    int64_t capacity = 16000;
    int interval = 60;
    int intervalMin = 1, intervalMax = 86400;
    std::vector<int> intervals; // allowed intervals; empty = any in range
    bool wrap = false;
    bool manualReady = false; // manual mode: key presses are recorded
    std::vector<Recording> recordings;
    int selected = -1;
    std::vector<ManualRecord> manual;
    std::vector<QByteArray> lids;
    int lidLength = 0;

    bool recording() const;
    int status() const; // code 229
    int64_t used() const;
    const Recording* current() const; // running, else newest
};

struct Calibration {
    bool present = false;
    std::map<int, std::vector<uint16_t>> banks; // 256 words each
    int selectedBank = 0;
    int maxIntervalDays = 366;
};

// Statuses a test (or the JSON) forces on a command code.
struct ForcedStatus {
    int code = 0;
    int16_t status = 0;
    int address = -1; // -1: every address of the instrument
    int times = 0;    // 0: for good; else this many answers
    // >= 0: only requests whose double argument is this number (the word
    // address or operation of code 248, the parameter of codes 32 and 160).
    int selector = -1;
};

// Faults on block reads (codes 224 and 260), by 1-based attempt number
// counted over the instrument's block reads.
struct BlockFault {
    int64_t from = 1;
    int64_t count = 1;
    int16_t status = 0; // non-zero: the attempt fails with this status
    int deliver = -1;   // >= 0: the attempt delivers at most this many values
};

class Instrument {
public:
    QString name;
    int16_t base = 1;
    int32_t identity = 0;
    int32_t programNumber = 100;
    double version10 = 10;
    int reportedChannels = -1; // code 208 answer; -1 = the channel count
    std::vector<Channel> channels;
    bool hasClock = true;
    double clockOffset = 0; // days
    Logger logger;
    Calibration calibration;

    bool unplugged = false;
    int16_t unpluggedStatus = -23;
    std::vector<ForcedStatus> forced;
    std::vector<BlockFault> blockFaults;
    int64_t blockAttempts = 0;

    int lastAddress() const { return base + int(channels.size()) - 1; }

    // Test controls.
    void pullPlug(int16_t status = -23) { unplugged = true; unpluggedStatus = status; }
    void plugIn() { unplugged = false; }
    // The plug goes right after the instrument gave its `answers`-th answer
    // to `code` (from now on): a connection lost between two requests.
    void pullPlugAfter(int code, int answers = 1)
    {
        pullAfterCode = code;
        pullAfterAnswers = answers;
    }
    int pullAfterCode = -1;
    int pullAfterAnswers = 0;
    void forceStatus(int code, int16_t status, int address = -1, int times = 0, int selector = -1)
    {
        forced.push_back({code, status, address, times, selector});
    }
    void addBlockFault(const BlockFault& f) { blockFaults.push_back(f); }

    // The instrument's live value of channel `ch` (0-based) at bus time.
    double liveValue(int ch, double simNow) const;
    double recordedValue(const Recording& r, int ch, int64_t index) const;

    // Brings running recordings up to the bus time.
    void settle(double simNow);
    // One command at `address` (channel ch = address - base).
    int16_t execute(double simNow, int ch, int address, int16_t code, double* values, int32_t& lv);
    int16_t executeString(int ch, int16_t code, char* buffer, int32_t& lv);
    // The store key on the instrument: a manual record with an L-Id.
    bool pressStoreKey(double simNow, int lid);

private:
    int16_t channelCommand(double simNow, int ch, int16_t code, double* values, int32_t& lv);
    int16_t loggerCommand(double simNow, int ch, int16_t code, double* values, int32_t& lv);
    int16_t alarmWrite(int ch, int16_t code, double* values, int32_t& lv);
    int16_t parameterRead(int ch, int param, int32_t& lv) const;
    int16_t parameterWrite(double simNow, int ch, int param, int32_t value);
    int16_t loggerCommand227(double simNow, int32_t command);
    int16_t setInterval(int32_t& lv);
    int16_t calibrationCommand(double* values, int32_t& lv);
    void clearMemory();
    void startCyclic(double simNow);
    std::vector<double> liveRecord(double simNow) const;
};

class SimBus {
public:
    SimBus();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Library-side settings the JSON carries along with the instruments.
    int16_t libraryVersion = 0x0219;
    std::vector<int16_t> ports{1, 2};
    int lineSetting = 1; // instruments answer at: 1 = 4800/8, 2 = 3840/10
    int latencyMs = 0;
    int16_t searchStatus = 0; // forced negative result of the bus search

    std::vector<std::unique_ptr<Instrument>>& instruments() { return instruments_; }
    Instrument* instrument(int16_t base);
    Instrument* byName(const QString& name);
    // The instrument answering at `address`, and its channel index.
    Instrument* at(int address, int* channel);

    int16_t sysinit();
    int32_t readId(int16_t position) const;
    int16_t readAddress(int16_t position) const;
    int16_t transmit(int16_t address, int16_t code, double* values, int32_t& lv);
    int16_t transmitString(int16_t address, int16_t code, char* buffer, int32_t& lv);
    bool pressStoreKey(int16_t base, int lid);

private:
    int16_t gate(Instrument* inst, int address, int16_t code, double selector, bool* runThenForce);

    Clock clock_;
    std::vector<std::unique_ptr<Instrument>> instruments_;
    std::vector<Instrument*> found_; // positions of the last search
};

// Builds a bus from the JSON description. `source` names the file in
// messages. On failure returns null and `error` reads
// "<source>: <place>: <problem>".
std::unique_ptr<SimBus> loadSimBus(const QByteArray& json, const QString& source, QString* error);
// The built-in instrument set.
std::unique_ptr<SimBus> builtInSimBus();
QByteArray builtInJson();

} // namespace ordalink::sim

#pragma once
// Reading an instrument's identity and channel description: what a device
// window reads when it opens, and what the unattended read-out reads before
// it touches a logger. Free of widgets; the device window shows the result,
// the command-line tool reports it.

#include "data/MeasurementDataSet.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace logger {

// The program holds at most this many instrument channels (the data file's
// limit).
constexpr int kMaxInstrumentChannels = kxdata::kMaxInstrumentChannels;

// Channel count (command 208). Only status 0 with a count the program can
// hold is accepted; 0 counts as 1.
struct ChannelCount {
    int16_t status = 0;
    int32_t reported = 0;
    int count = 0;   // accepted count, 1 .. kMaxInstrumentChannels
    bool ok = false;
};
ChannelCount acceptChannelCount(int16_t status, int32_t reported);
ChannelCount readChannelCount(int16_t base);
// What a refused count shows: the bus status text, or text 1745 and the
// reported count when the instrument answered with a count out of range.
QString channelCountFailureText(const ChannelCount& c);

struct InstrumentInfo {
    double P_ProgVersion = 0;
    int32_t ProgNummer = 0;
    int32_t GeraeteID = 0;
    QString P_LoggerTyp;
    std::vector<kxdata::InstrumentChannel> channels;
};

// Program version, per-channel description (channel i at base + i - 1) and
// identity. Returns 0, or the status of the request that failed; `info`
// holds what was read up to then.
int16_t readInstrumentInfo(int16_t base, int channelCount, InstrumentInfo& info);

// Puts what was read into the data set's instrument description: channel
// count and descriptions, identity number and type name.
void applyInstrumentInfo(const InstrumentInfo& info, kxdata::MeasurementDataSet& set);

// A channel count from a later state read: taken by the rule of
// acceptChannelCount (a refused count changes nothing), the descriptions of
// the channels that stay are kept. True when the count changed.
bool adoptChannelCount(kxdata::MeasurementDataSet& set, int32_t reported);

// The whole identity load of an instrument window: channel count, then the
// identity and channel descriptions into `set`. An empty text on success,
// else what to tell the user (the bus status text, or the refused count).
struct IdentityLoad {
    bool ok = false;
    // The instrument answered, with a channel count the program can't hold.
    bool countRefused = false;
    QString failure;
    InstrumentInfo info;
};
IdentityLoad loadInstrumentIdentity(int16_t base, kxdata::MeasurementDataSet& set);

} // namespace logger

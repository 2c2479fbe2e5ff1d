// A simulated instrument: its logger memory as records taken so far, the
// values its channels show, the command dispatch, and the commands of
// identity, channel description, live values and texts.

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"
#include "ordalink/SimDetail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ordalink::sim {

using namespace detail;

// ---------------------------------------------------------------- Recording / Logger

double Recording::timeOf(int64_t index) const
{
    return firstClock + double(dropped() + index) * interval / kSecondsPerDay;
}

bool Logger::recording() const
{
    if (!cyclic)
        return on && manualReady;
    for (const Recording& r : recordings)
        if (r.running)
            return true;
    return false;
}

int Logger::status() const
{
    // 1 recording (a manual logger waiting for key presses counts as
    // recording), 7 halted with records, 0 halted and empty.
    if (recording())
        return 1;
    return used() > 0 ? 7 : 0;
}

int64_t Logger::used() const
{
    int64_t n = int64_t(manual.size());
    for (const Recording& r : recordings)
        n += r.count();
    return n;
}

const Recording* Logger::current() const
{
    for (const Recording& r : recordings)
        if (r.running)
            return &r;
    return recordings.empty() ? nullptr : &recordings.back();
}

// ---------------------------------------------------------------- Instrument

double Instrument::liveValue(int ch, double simNow) const
{
    const Channel& c = channels[size_t(ch)];
    if (c.errorValue)
        return *c.errorValue;
    const double secs = (simNow + clockOffset) * kSecondsPerDay;
    return signalAt(c, secs, noise(uint64_t(identity), ch, int64_t(std::floor(secs))),
                    c.desc.decimals);
}

double Instrument::recordedValue(const Recording& r, int ch, int64_t index) const
{
    if (!r.values.empty())
        return r.values[size_t(ch)][size_t(index)];
    const Channel& c = channels[size_t(ch)];
    if (c.errorValue)
        return *c.errorValue;
    const int64_t n = r.dropped() + index;
    const double secs = r.firstClock * kSecondsPerDay + double(n) * r.interval;
    const int decimals =
        ch < int(r.channels.size()) ? r.channels[size_t(ch)].decimals : c.desc.decimals;
    return signalAt(c, secs, noise(r.seed, ch, n), decimals);
}

std::vector<double> Instrument::liveRecord(double simNow) const
{
    std::vector<double> v;
    for (int ch = 0; ch < int(channels.size()); ++ch)
        v.push_back(liveValue(ch, simNow));
    return v;
}

void Instrument::settle(double simNow)
{
    for (Recording& r : logger.recordings) {
        if (!r.running || !r.values.empty())
            continue;
        const double elapsed = (simNow - r.firstSim) * kSecondsPerDay;
        const int64_t total = elapsed < 0 ? 1 : int64_t(std::floor(elapsed / r.interval + 1e-9)) + 1;
        r.taken = std::max(r.taken, total);
        if (!r.wrap && r.limit > 0 && r.taken >= r.limit) {
            r.taken = r.limit; // memory full: the recording stops by itself
            r.running = false;
        }
    }
}

void Instrument::clearMemory()
{
    logger.recordings.clear();
    logger.manual.clear();
    logger.selected = -1;
}

void Instrument::startCyclic(double simNow)
{
    Recording r;
    r.firstSim = simNow;
    r.firstClock = simNow + clockOffset;
    r.interval = logger.interval;
    r.taken = 1;
    r.running = true;
    r.wrap = logger.wrap && !logger.multi;
    r.limit = logger.capacity - logger.used();
    for (const Channel& c : channels)
        r.channels.push_back(c.desc);
    r.seed = mix(uint64_t(identity) ^ uint64_t(simNow * kSecondsPerDay));
    logger.recordings.push_back(std::move(r));
    logger.selected = int(logger.recordings.size()) - 1;
}

bool Instrument::pressStoreKey(double simNow, int lid)
{
    settle(simNow);
    if (unplugged || !logger.present || !logger.on || logger.cyclic || !logger.manualReady)
        return false;
    if (logger.used() >= logger.capacity)
        return false;
    logger.manual.push_back({simNow + clockOffset, liveRecord(simNow), lid});
    return true;
}

int16_t Instrument::execute(double simNow, int ch, int address, int16_t code, double* values,
                            int32_t& lv)
{
    (void)address;
    settle(simNow);
    if (isBaseCode(code) && ch != 0)
        return kNotSupported;
    switch (code) {
    case 12:
        lv = identity;
        return kOk;
    case 208:
        lv = reportedChannels >= 0 ? reportedChannels : int32_t(channels.size());
        return kOk;
    case 254:
        values[0] = version10;
        lv = programNumber;
        return kOk;
    case 233:
        if (!hasClock)
            return kNotSupported;
        values[0] = simNow + clockOffset;
        return kOk;
    case 234:
        if (!hasClock)
            return kNotSupported;
        if (!(values[0] > 1 && values[0] < 2958466)) // 31 December 9999
            return kInvalidParameter;
        clockOffset = values[0] - simNow;
        return kOk;
    case 248:
        return calibrationCommand(values, lv);
    default:
        break;
    }
    switch (code) {
    case 0: case 22: case 23: case 24: case 32: case 102: case 103: case 104: case 160:
    case 199: case 200: case 201: case 202: case 204:
        return channelCommand(simNow, ch, code, values, lv);
    case 224: case 225: case 226: case 227: case 228: case 229: case 231: case 236: case 237:
    case 238: case 239: case 260: case 261: case 262: case 263: case 265: case 266:
        return loggerCommand(simNow, ch, code, values, lv);
    default:
        return kNotSupported;
    }
}

int16_t Instrument::channelCommand(double simNow, int ch, int16_t code, double* values,
                                   int32_t& lv)
{
    Channel& c = channels[size_t(ch)];
    Alarm& a = c.alarm;
    switch (code) {
    case 0: {
        const double v = liveValue(ch, simNow);
        values[0] = v;
        lv = c.desc.decimals;
        if (c.valueStatus != 0)
            return c.valueStatus;
        const double lo = std::min(c.rangeMin, c.rangeMax), hi = std::max(c.rangeMin, c.rangeMax);
        if (!c.errorValue && (v < lo || v > hi))
            return kValueWarning;
        return kOk;
    }
    case 199:
        lv = c.desc.kind;
        return kOk;
    case 200:
    case 201:
        if (c.rangeStatus == kNotSupported)
            return kNotSupported;
        values[0] = code == 200 ? c.rangeMin : c.rangeMax;
        return c.rangeStatus;
    case 202:
        lv = c.desc.unit;
        return kOk;
    case 204:
        lv = c.desc.decimals;
        return kOk;
    case 22:
    case 23:
        if (!a.present || !a.hasLimits)
            return kNotSupported;
        values[0] = code == 22 ? a.min : a.max;
        return kOk;
    case 24:
        if (!a.present || !a.hasDelay)
            return kNotSupported;
        lv = a.delay;
        return kOk;
    case 32: {
        if (!isWhole(values[0]))
            return kInvalidParameter;
        return parameterRead(ch, int(values[0]), lv);
    }
    case 160:
        if (!isWhole(values[0]))
            return kInvalidParameter;
        return parameterWrite(simNow, ch, int(values[0]), lv);
    case 102:
    case 103:
    case 104:
        return alarmWrite(ch, code, values, lv);
    }
    return kNotSupported;
}

int16_t Instrument::executeString(int ch, int16_t code, char* buffer, int32_t& lv)
{
    if (code != 3 || ch != 0 || !logger.present || logger.lids.empty())
        return kNotSupported;
    const int total = int(logger.lids.size()) * logger.lidLength;
    if (lv < 0)
        return kInvalidParameter;
    const int n = std::min(lv, total);
    std::memset(buffer, 0, size_t(n) + 1);
    for (int t = 0; t < int(logger.lids.size()); ++t) {
        const QByteArray& s = logger.lids[size_t(t)];
        for (int i = 0; i < s.size() && i < logger.lidLength; ++i) {
            const int at = t * logger.lidLength + i;
            if (at < n)
                buffer[at] = s[i];
        }
    }
    lv = n;
    return kOk;
}

} // namespace ordalink::sim

#include "ordalink/SimBus.h"

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ordalink::sim {

namespace {

constexpr double kSecondsPerDay = 86400.0;
constexpr int kMaxBlock = 120;

bool isWhole(double v) { return std::isfinite(v) && v == std::floor(v); }

double roundTo(double v, int decimals)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    const double f = kScale[std::clamp(decimals, 0, 9)];
    return std::nearbyint(v * f) / f;
}

uint64_t mix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Deterministic noise in [-1, 1] for a channel and a record (or second).
double noise(uint64_t seed, int ch, int64_t n)
{
    const uint64_t h = mix(seed ^ mix(uint64_t(ch) << 40 ^ uint64_t(n)));
    return double(h >> 11) / double(1ull << 52) * 2.0 - 1.0;
}

double signalAt(const Channel& c, double daySeconds, double noiseUnit, int decimals)
{
    const Signal& s = c.signal;
    double v = s.base;
    if (s.swing != 0 && s.periodSeconds > 0)
        v += s.swing * std::sin(2 * std::numbers::pi * std::fmod(daySeconds, s.periodSeconds) /
                                    s.periodSeconds + s.phase);
    v += s.noise * noiseUnit;
    return roundTo(v, decimals);
}

bool isBaseCode(int code)
{
    switch (code) {
    case 208: case 225: case 226: case 227: case 228: case 229: case 231: case 233: case 234:
    case 236: case 237: case 238: case 239: case 248: case 254: case 260: case 261: case 262:
    case 265: case 266:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- Clock

double wallClockDay()
{
    const QDateTime now = QDateTime::currentDateTime();
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

Clock::Clock() : anchorDay_(wallClockDay()), anchorWall_(std::chrono::steady_clock::now()) {}

double Clock::now() const
{
    if (!running_)
        return anchorDay_;
    const auto elapsed = std::chrono::steady_clock::now() - anchorWall_;
    return anchorDay_ + std::chrono::duration<double>(elapsed).count() / kSecondsPerDay;
}

void Clock::set(double day)
{
    anchorDay_ = day;
    anchorWall_ = std::chrono::steady_clock::now();
}

void Clock::advanceSeconds(double seconds) { set(now() + seconds / kSecondsPerDay); }

void Clock::setRunning(bool running)
{
    if (running == running_)
        return;
    const double t = now();
    running_ = running;
    set(t);
}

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

int16_t Instrument::parameterRead(int ch, int param, int32_t& lv) const
{
    const Alarm& a = channels[size_t(ch)].alarm;
    switch (param) {
    case 1:
        if (!a.present || !a.hasSwitch)
            return kNotSupported;
        lv = a.on ? 1 : 0;
        return kOk;
    case 3:
        if (!a.present || !a.hasHorn)
            return kNotSupported;
        lv = a.horn ? 1 : 0;
        return kOk;
    case 50:
        if (!logger.present)
            return kNotSupported;
        lv = logger.on ? 1 : 0;
        return kOk;
    case 51:
        if (!logger.present)
            return kNotSupported;
        lv = logger.cyclic ? 1 : 0;
        return kOk;
    default:
        return kNotSupported;
    }
}

int16_t Instrument::parameterWrite(double simNow, int ch, int param, int32_t value)
{
    Alarm& a = channels[size_t(ch)].alarm;
    const bool flag = value == 1;
    if (param == 1 || param == 3 || param == 50 || param == 51) {
        if (value != 0 && value != 1) {
            // Only the two switch positions exist; check presence first so
            // that a missing function still reads as missing.
            int32_t dummy = 0;
            const int16_t s = parameterRead(ch, param, dummy);
            return s != kOk ? s : kInvalidParameter;
        }
    }
    switch (param) {
    case 1:
        if (!a.present || !a.hasSwitch || a.switchFixed)
            return kNotSupported;
        a.on = flag;
        return kOk;
    case 3:
        if (!a.present || !a.hasHorn || a.hornFixed)
            return kNotSupported;
        a.horn = flag;
        return kOk;
    case 50:
        if (!logger.present)
            return kNotSupported;
        if (!flag && logger.on) {
            // Switching the logger off ends the recording and erases the
            // memory.
            settle(simNow);
            clearMemory();
            logger.manualReady = false;
        }
        if (flag && !logger.on && !logger.cyclic)
            logger.manualReady = true;
        logger.on = flag;
        return kOk;
    case 51:
        if (!logger.present)
            return kNotSupported;
        if (flag != logger.cyclic) {
            // Another mode formats the memory anew.
            clearMemory();
            logger.cyclic = flag;
        }
        logger.manualReady = !logger.cyclic && logger.on;
        return kOk;
    default:
        return kNotSupported;
    }
}

int16_t Instrument::alarmWrite(int ch, int16_t code, double* values, int32_t& lv)
{
    Channel& c = channels[size_t(ch)];
    Alarm& a = c.alarm;
    if (code == 104) {
        if (!a.present || !a.hasDelay || a.delayFixed)
            return kNotSupported;
        const int32_t taken = std::clamp<int32_t>(lv, 0, a.delayMax);
        const bool changed = taken != lv;
        a.delay = taken;
        lv = taken;
        return changed ? kValueChanged : kOk;
    }
    if (!a.present || !a.hasLimits || a.limitsFixed)
        return kNotSupported;
    const double asked = values[0];
    if (!std::isfinite(asked))
        return kInvalidParameter;
    // The instrument keeps its limits inside what it accepts and never lets
    // the lower limit pass the upper one.
    double taken = roundTo(asked, c.desc.decimals);
    if (code == 102)
        taken = std::clamp(taken, a.limitLow, std::max(a.limitLow, std::min(a.limitHigh, a.max)));
    else
        taken = std::clamp(taken, std::min(a.limitHigh, std::max(a.limitLow, a.min)), a.limitHigh);
    (code == 102 ? a.min : a.max) = taken;
    values[0] = taken;
    return std::fabs(taken - asked) > 1e-9 ? kValueChanged : kOk;
}

int16_t Instrument::calibrationCommand(double* values, int32_t& lv)
{
    if (!calibration.present)
        return kNotSupported;
    const double sel = values[0];
    if (!isWhole(sel) || sel < 0 || sel > 511)
        return kInvalidParameter;
    const int s = int(sel);
    if (s == 256) {
        if (!calibration.banks.count(lv))
            return kInvalidParameter;
        calibration.selectedBank = lv;
        return kOk;
    }
    auto bank = calibration.banks.find(calibration.selectedBank);
    if (bank == calibration.banks.end())
        return kInvalidParameter;
    if (s < 256) {
        lv = bank->second[size_t(s)];
        return kOk;
    }
    // Only the settings bank can be written; the history is the
    // instrument's own record.
    if (calibration.selectedBank != 0)
        return kNotSupported;
    if (lv < 0 || lv > 0xFFFF)
        return kInvalidParameter;
    const int word = s - 256;
    int32_t stored = lv;
    if (word == 2)
        stored = std::min(stored, calibration.maxIntervalDays);
    bank->second[size_t(word)] = uint16_t(stored);
    lv = stored;
    return kOk;
}

int16_t Instrument::setInterval(int32_t& lv)
{
    if (logger.recording() && logger.cyclic)
        return kNotWhileRecording;
    int32_t taken = std::clamp<int32_t>(lv, logger.intervalMin, logger.intervalMax);
    if (!logger.intervals.empty()) {
        int best = logger.intervals.front();
        for (int v : logger.intervals)
            if (std::abs(int64_t(v) - lv) < std::abs(int64_t(best) - lv))
                best = v;
        taken = best;
    }
    const bool changed = taken != lv;
    logger.interval = taken;
    lv = taken;
    return changed ? kValueChanged : kOk;
}

int16_t Instrument::loggerCommand227(double simNow, int32_t command)
{
    switch (command) {
    case 6:
        if (!logger.on)
            return kLoggerOff;
        if (!logger.cyclic) {
            // One record now, and the logger listens to its key again.
            if (logger.used() >= logger.capacity)
                return kMemoryFull;
            logger.manual.push_back({simNow + clockOffset, liveRecord(simNow), 0});
            logger.manualReady = true;
            return kOk;
        }
        if (logger.multi) {
            if (logger.recording())
                return kNotWhileRecording;
            if (int(logger.recordings.size()) >= logger.maxRecordings ||
                logger.used() >= logger.capacity)
                return kMemoryFull;
        } else {
            // A single-recording logger starts afresh: the old records go.
            clearMemory();
        }
        startCyclic(simNow);
        return kOk;
    case 0:
        for (Recording& r : logger.recordings)
            r.running = false;
        logger.manualReady = false;
        return kOk;
    case 7:
        if (logger.recording())
            return kNotWhileRecording;
        clearMemory();
        return kOk;
    default:
        return kInvalidParameter;
    }
}

int16_t Instrument::loggerCommand(double simNow, int ch, int16_t code, double* values, int32_t& lv)
{
    if (!logger.present)
        return kNotSupported;
    Logger& L = logger;
    const auto selectedRecording = [&]() -> Recording* {
        if (L.multi)
            return L.selected >= 0 && L.selected < int(L.recordings.size())
                       ? &L.recordings[size_t(L.selected)]
                       : nullptr;
        return L.recordings.empty() ? nullptr : &L.recordings.back();
    };
    switch (code) {
    case 225:
        lv = L.interval;
        return kOk;
    case 226:
        return setInterval(lv);
    case 227:
        return loggerCommand227(simNow, lv);
    case 228:
        if (!L.cyclic)
            lv = int32_t(L.manual.size());
        else if (L.multi) {
            const Recording* r = L.current();
            lv = r && r->running ? int32_t(r->count()) : 0;
        } else
            lv = L.recordings.empty() ? 0 : int32_t(L.recordings.back().count());
        return kOk;
    case 229:
        lv = L.status();
        return kOk;
    case 231: {
        if (!L.cyclic)
            return kNotSupported;
        const Recording* r = L.current();
        if (!r)
            return kNoData;
        values[0] = r->timeOf(r->count() - 1);
        return kOk;
    }
    case 236:
        lv = int32_t(L.capacity);
        return kOk;
    case 237:
        if (!L.multi)
            return kNotSupported;
        lv = int32_t(L.recordings.size());
        return kOk;
    case 238:
        if (!L.multi)
            return kNotSupported;
        if (lv == -1) {
            L.selected = -1;
            return kOk;
        }
        if (lv < 0 || lv >= int32_t(L.recordings.size()))
            return kInvalidParameter;
        L.selected = lv;
        return kOk;
    case 239: {
        if (lv < 1)
            return kInvalidParameter;
        const Recording* r = selectedRecording();
        if (!r)
            return L.multi ? kInvalidParameter : kNoData;
        const double info[3] = {double(r->count()), r->timeOf(r->count() - 1), double(r->interval)};
        const int n = std::min(lv, 3);
        for (int i = 0; i < n; ++i)
            values[i] = info[i];
        lv = n;
        return kOk;
    }
    case 261:
        lv = int32_t(std::max<int64_t>(0, L.capacity - L.used()));
        return kOk;
    case 262:
        if (!L.multi)
            return kNotSupported;
        lv = L.maxRecordings - int32_t(L.recordings.size());
        return kOk;
    case 263: {
        if (lv < 1)
            return kInvalidParameter;
        const Recording* r = selectedRecording();
        if (!r)
            return kNoData;
        const ChannelDesc d = ch < int(r->channels.size()) ? r->channels[size_t(ch)]
                                                           : channels[size_t(ch)].desc;
        const double desc[3] = {double(d.decimals), double(d.unit), double(d.kind)};
        const int n = std::min(lv, 3);
        for (int i = 0; i < n; ++i)
            values[i] = desc[i];
        lv = n;
        return kOk;
    }
    case 265:
        if (L.lids.empty())
            return kNotSupported;
        lv = int32_t(L.lids.size());
        return kOk;
    case 266:
        if (L.lids.empty())
            return kNotSupported;
        lv = L.lidLength;
        return kOk;
    case 224: {
        if (!L.cyclic)
            return kNotSupported;
        Recording* r = selectedRecording();
        if (!r)
            return kNoData;
        if (r->running)
            return kNotWhileRecording;
        const double first = values[0];
        if (lv < 1 || lv > kMaxBlock || !isWhole(first) || first < 0 || first >= double(r->count()))
            return kInvalidParameter;
        const int64_t f = int64_t(first);
        const int n = int(std::min<int64_t>(lv, r->count() - f));
        for (int i = 0; i < n; ++i)
            values[i] = recordedValue(*r, ch, f + i);
        lv = n;
        return kOk;
    }
    case 260: {
        if (L.cyclic)
            return kNotSupported;
        const double index = values[0];
        if (!isWhole(index) || index < 0 || index >= double(L.manual.size()) || lv < 2)
            return kInvalidParameter;
        const ManualRecord& m = L.manual[size_t(index)];
        std::vector<double> rec{index, m.time};
        rec.insert(rec.end(), m.values.begin(), m.values.end());
        if (!L.lids.empty())
            rec.push_back(m.lid);
        const int n = std::min<int>(lv, int(rec.size()));
        for (int i = 1; i < n; ++i)
            values[i] = rec[size_t(i)];
        lv = n;
        return kOk;
    }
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

// ---------------------------------------------------------------- SimBus

SimBus::SimBus() = default;

Instrument* SimBus::instrument(int16_t base)
{
    for (auto& i : instruments_)
        if (i->base == base)
            return i.get();
    return nullptr;
}

Instrument* SimBus::byName(const QString& name)
{
    for (auto& i : instruments_)
        if (i->name == name)
            return i.get();
    return nullptr;
}

Instrument* SimBus::at(int address, int* channel)
{
    for (auto& i : instruments_)
        if (address >= i->base && address <= i->lastAddress()) {
            if (channel)
                *channel = address - i->base;
            return i.get();
        }
    return nullptr;
}

int16_t SimBus::sysinit()
{
    found_.clear();
    if (searchStatus < 0)
        return searchStatus;
    for (auto& i : instruments_)
        if (!i->unplugged)
            found_.push_back(i.get());
    std::stable_sort(found_.begin(), found_.end(),
                     [](const Instrument* a, const Instrument* b) { return a->base < b->base; });
    return int16_t(found_.size());
}

int32_t SimBus::readId(int16_t position) const
{
    if (position < 0 || position >= int(found_.size()))
        return 0;
    return found_[size_t(position)]->identity;
}

int16_t SimBus::readAddress(int16_t position) const
{
    if (position < 0 || position >= int(found_.size()))
        return 0;
    return found_[size_t(position)]->base;
}

int16_t SimBus::gate(Instrument* inst, int address, int16_t code, double selector, bool* runThenForce)
{
    *runThenForce = false;
    if (!inst)
        return kNotFound;
    if (inst->unplugged)
        return inst->unpluggedStatus;
    for (auto it = inst->forced.begin(); it != inst->forced.end(); ++it) {
        if (it->code != code || (it->address >= 0 && it->address != address) ||
            (it->selector >= 0 && selector != double(it->selector)))
            continue;
        const int16_t s = it->status;
        if (it->times > 0 && --it->times == 0)
            inst->forced.erase(it);
        // The accepted warnings still carry the instrument's answer.
        if (s == kValueWarning || s == kValueChanged) {
            *runThenForce = true;
            return s;
        }
        return s;
    }
    return kOk;
}

int16_t SimBus::transmit(int16_t address, int16_t code, double* values, int32_t& lv)
{
    int ch = 0;
    Instrument* inst = at(address, &ch);
    bool runThenForce = false;
    const int16_t g = gate(inst, address, code, values ? values[0] : -1.0, &runThenForce);
    if (g != kOk && !runThenForce)
        return g;
    const double now = clock_.now();
    if (code == 224 || code == 260) {
        ++inst->blockAttempts;
        for (const BlockFault& f : inst->blockFaults) {
            if (inst->blockAttempts < f.from || inst->blockAttempts >= f.from + f.count)
                continue;
            if (f.status != 0)
                return f.status;
            const int16_t s = inst->execute(now, ch, address, code, values, lv);
            if (s >= 0 && f.deliver >= 0 && lv > f.deliver)
                lv = f.deliver;
            return s;
        }
    }
    const int16_t s = inst->execute(now, ch, address, code, values, lv);
    if (code == inst->pullAfterCode && inst->pullAfterAnswers > 0 && --inst->pullAfterAnswers == 0) {
        inst->pullAfterCode = -1;
        inst->pullPlug();
    }
    return runThenForce && s == kOk ? g : s;
}

int16_t SimBus::transmitString(int16_t address, int16_t code, char* buffer, int32_t& lv)
{
    int ch = 0;
    Instrument* inst = at(address, &ch);
    bool runThenForce = false;
    const int16_t g = gate(inst, address, code, -1.0, &runThenForce);
    if (g != kOk && !runThenForce)
        return g;
    return inst->executeString(ch, code, buffer, lv);
}

bool SimBus::pressStoreKey(int16_t base, int lid)
{
    Instrument* inst = instrument(base);
    return inst && inst->pressStoreKey(clock_.now(), lid);
}

} // namespace ordalink::sim

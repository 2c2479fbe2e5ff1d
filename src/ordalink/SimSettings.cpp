// The simulated instrument's settings commands: channel parameters,
// alarm limits, calibration history and the logger interval.

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"
#include "ordalink/SimDetail.h"

#include <algorithm>
#include <cmath>

namespace ordalink::sim {

using namespace detail;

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

} // namespace ordalink::sim

// The simulated bus: its clock, the bus search, and each command's way to
// its instrument (forced statuses, pulled plugs, block faults on the way).
// The instruments' answers are in SimInstrument.cpp (identity, values,
// texts), SimSettings.cpp (parameters, alarms, calibration) and
// SimLogger.cpp (logger memory).

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"
#include "ordalink/SimDetail.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace ordalink::sim {

using namespace detail;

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

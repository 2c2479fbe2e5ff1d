#include "devicewindow/AlarmSettings.h"

#include "devicelink/BusHelpers.h"
#include "ordalink/Ordalink.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <cmath>
#include <limits>

using texts::T;

namespace devicewindow {

namespace {

// Command codes of the alarm settings.
constexpr int16_t kReadMin = 22, kReadMax = 23, kReadDelay = 24, kReadParameter = 32;
constexpr int16_t kWriteMin = 102, kWriteMax = 103, kWriteDelay = 104, kWriteParameter = 160;
constexpr double kParamSwitch = 1, kParamHorn = 3;

int16_t transmit(int16_t address, int16_t code, double& d, int32_t& lv)
{
    int16_t unused = 0;
    return ordalink::bus().OLTransmit(address, code, unused, &d, lv);
}

int16_t readParameter(int16_t address, double param, int32_t& lv)
{
    double d = param;
    return transmit(address, kReadParameter, d, lv);
}

int16_t writeParameter(int16_t address, double param, int32_t value)
{
    double d = param;
    int32_t lv = value;
    return transmit(address, kWriteParameter, d, lv);
}

// A limit write: `value` in, the limit as the instrument took it out.
int16_t writeLimit(int16_t address, int16_t code, double& value)
{
    int32_t lv = 0;
    return transmit(address, code, value, lv);
}

bool accepted(int16_t status)
{
    return status >= 0 || status == ordalink::kValueChanged;
}

struct BusyPointer {
    BusyPointer() { ui::services().setBusyPointer(true); }
    ~BusyPointer() { ui::services().setBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

struct Flag {
    explicit Flag(bool& f) : f_(f) { f_ = true; }
    ~Flag() { f_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;
    bool& f_;
};

template <class T>
void ensureEntry(std::vector<T>& v, int index)
{
    if (static_cast<int>(v.size()) <= index)
        v.resize(static_cast<size_t>(index) + 1, T{});
}

} // namespace

QString AlarmBlock::minText() const
{
    return FormatByDecimals(min, decimals);
}

QString AlarmBlock::maxText() const
{
    return FormatByDecimals(max, decimals);
}

AlarmSettings::AlarmSettings(AlarmView& view) : view_(view) {}

AlarmInstrument AlarmSettings::instrument() const
{
    return source_ ? source_() : AlarmInstrument{};
}

bool AlarmSettings::known(int index) const
{
    return index >= 1 && index < static_cast<int>(channels_.size()) && index < static_cast<int>(blocks_.size());
}

int AlarmSettings::AlarmKanal(int index) const
{
    return index >= 1 && index < static_cast<int>(channels_.size()) ? channels_[static_cast<size_t>(index)] : 0;
}

const AlarmBlock* AlarmSettings::block(int index) const
{
    return known(index) && blocks_[static_cast<size_t>(index)].channel != 0 ? &blocks_[static_cast<size_t>(index)]
                                                                             : nullptr;
}

void AlarmSettings::warn(const QString& text) const
{
    ui::message(parent_, text, ui::Icon::Warning, T(1000));
}

void AlarmSettings::inform(const QString& text) const
{
    ui::message(parent_, text, ui::Icon::Information, T(1000));
}

void AlarmSettings::AlarmeAnzeigen()
{
    view_.clearBlocks();
    channels_.assign(1, 0);
    blocks_.assign(1, AlarmBlock{});
    blockCount_ = 0;
    const AlarmInstrument inst = instrument();
    if (inst.base == 0) {
        view_.setStatusText(QString());
        return;
    }
    view_.setStatusText(T(1032));
    BusyPointer busy;
    bool anyAnswer = false;
    for (int i = 1; i <= static_cast<int>(inst.channels.size()); ++i) {
        const auto address = static_cast<int16_t>(inst.base + i - 1);
        double d = 0;
        int32_t lv = 0;
        const int16_t minStatus = transmit(address, kReadMin, d, lv);
        lv = 0;
        const int16_t switchStatus = readParameter(address, kParamSwitch, lv);
        if (minStatus != 0 && switchStatus != 0)
            continue;
        // The block gets the next number only once it is shown: a channel
        // whose read fails or finds nothing leaves no gap for the next one.
        const auto candidate = static_cast<int16_t>(blockCount_ + 1);
        channels_.resize(static_cast<size_t>(candidate) + 1);
        channels_[static_cast<size_t>(candidate)] = i;
        const int16_t result = AlarmLesen(candidate, false);
        anyAnswer = anyAnswer || result != 0;
        if (result == candidate)
            blockCount_ = candidate;
        else
            channels_.resize(static_cast<size_t>(candidate));
    }
    if (!anyAnswer)
        view_.setStatusText(T(1732) + QLatin1Char('\n') + T(1733));
    else if (blockCount_ == 0)
        // Every read failed and was reported: "reading alarm data..." would
        // stay on the tab for good.
        view_.setStatusText(QString());
}

int16_t AlarmSettings::AlarmLesen(int16_t index, bool refresh)
{
    Q_UNUSED(refresh); // the view adds a block the first time it is shown
    return readBlock(index, true);
}

int16_t AlarmSettings::readBlock(int16_t index, bool report)
{
    const AlarmInstrument inst = instrument();
    const int k = AlarmKanal(index);
    if (inst.base == 0 || k < 1 || k > static_cast<int>(inst.channels.size()))
        return 0;
    Flag reading(reading_);
    BusyPointer busy;
    if (inst.programNumber == kAlarmlessProgram && inst.version10 <= kAlarmlessProgramLastVersion)
        return 0;

    const kxdata::InstrumentChannel& ch = inst.channels[static_cast<size_t>(k) - 1];
    AlarmBlock b;
    b.channel = k;
    b.address = static_cast<int16_t>(inst.base + k - 1);
    b.unit = ch.KanalEinheit;
    b.decimals = ch.KanalDezimalstellen;
    const int16_t a = b.address;
    auto fail = [this, report](int16_t status) {
        if (report)
            warn(buslink::BusStatusText(status));
        return status;
    };

    bool present = false;
    int32_t lv = 0;
    int16_t s = readParameter(a, kParamSwitch, lv);
    if (s == 0) {
        present = true;
        b.switchShown = true;
        b.on = lv == 1;
        b.switchEditable = writeParameter(a, kParamSwitch, lv) == 0;
    } else if (s == ordalink::kNotSupported) {
        present = true;
        b.on = true;
    } else {
        return fail(s);
    }

    if (present && b.on) {
        struct Limit {
            int16_t read, write;
            bool* shown;
            bool* editable;
            double* value;
        };
        const Limit limits[] = {{kReadMin, kWriteMin, &b.minShown, &b.minEditable, &b.min},
                                {kReadMax, kWriteMax, &b.maxShown, &b.maxEditable, &b.max}};
        for (const Limit& l : limits) {
            double d = 0;
            lv = 0;
            s = transmit(a, l.read, d, lv);
            if (s == 0) {
                *l.shown = true;
                *l.value = d;
                double back = d;
                *l.editable = writeLimit(a, l.write, back) == 0;
            } else if (s != ordalink::kNotSupported) {
                return fail(s);
            }
        }
        double d = 0;
        lv = 0;
        s = transmit(a, kReadDelay, d, lv);
        if (s == 0) {
            b.delayShown = true;
            b.delay = lv;
            int32_t back = lv;
            b.delayEditable = transmit(a, kWriteDelay, d, back) == 0;
        } else if (s != ordalink::kNotSupported) {
            return fail(s);
        }
        lv = 0;
        s = readParameter(a, kParamHorn, lv);
        if (s == 0) {
            // The horn box is always editable; the write-back only keeps the
            // probing the same for every setting.
            b.hornShown = true;
            b.horn = lv == 1;
            writeParameter(a, kParamHorn, lv);
        } else if (s != ordalink::kNotSupported) {
            return fail(s);
        }
    }
    if (!present)
        return 0;

    b.heading = T(1915) + QLatin1Char(' ') + QString::number(a) + QStringLiteral(": ") + ch.KanalMessart;
    ensureEntry(blocks_, index);
    ensureEntry(minLast_, index);
    ensureEntry(maxLast_, index);
    ensureEntry(delayLast_, index);
    blocks_[static_cast<size_t>(index)] = b;
    view_.showBlock(index, b);
    return index;
}

int16_t AlarmSettings::AlarmgrenzenSchreiben(int16_t index, const QString& minText, const QString& maxText,
                                             AlarmField edited)
{
    const AlarmBlock* b = block(index);
    if (reading_ || writing_ || !b || !(b->minShown && b->minEditable && b->maxShown && b->maxEditable))
        return -1;
    Flag writing(writing_);
    double lower = 0, upper = 0;
    if (!ParseNumberText(minText, &lower) || !ParseNumberText(maxText, &upper)) {
        inform(T(1737));
        return 0;
    }
    if (lower == AlarmMinZuletzt(index) && upper == AlarmMaxZuletzt(index))
        return -1;
    const AlarmInstrument inst = instrument();
    const int k = b->channel;
    if (inst.base == 0 || k > static_cast<int>(inst.channels.size()))
        return 0;
    BusyPointer busy;
    const kxdata::InstrumentChannel& ch = inst.channels[static_cast<size_t>(k) - 1];
    const int16_t a = b->address;
    const int32_t decimals = b->decimals;

    // Whatever went wrong, the instrument may now hold other limits than the
    // boxes show (opened to the measuring range, one of the two written):
    // read the block again. Only a read that worked may be called what the
    // instrument holds; otherwise its limits are unknown and the alarm may be
    // off in effect, which the user must hear plainly. The focus goes back
    // to the offending box once the block is shown again.
    auto fail = [&](int16_t status, AlarmField offending) -> int16_t {
        QString text = buslink::BusStatusText(status) + QLatin1Char('\n');
        if (readBlock(index, false) == index) {
            if (const AlarmBlock* now = block(index)) {
                minLast_[static_cast<size_t>(index)] = now->min;
                maxLast_[static_cast<size_t>(index)] = now->max;
            }
            text += T(1734);
        } else {
            // Nothing known was written: leaving the boxes writes them again.
            minLast_[static_cast<size_t>(index)] = std::numeric_limits<double>::quiet_NaN();
            maxLast_[static_cast<size_t>(index)] = std::numeric_limits<double>::quiet_NaN();
            view_.markLimitsUnknown(index, T(1631));
            text += T(1630);
        }
        // Before the box (which hands the focus back to where it was when it
        // closes) and after it (a window manager may not).
        view_.focusField(index, offending);
        warn(text);
        view_.focusField(index, offending);
        return 0;
    };

    // Open the limits to the measuring range, so that neither of the new
    // limits can collide with an old one; the lower code gets the lower end.
    const bool reversed = ch.KanalBereichMin > ch.KanalBereichMax;
    double first = ch.KanalBereichMin, second = ch.KanalBereichMax;
    int16_t s = writeLimit(a, reversed ? kWriteMax : kWriteMin, first);
    if (!accepted(s))
        return fail(s, edited);
    s = writeLimit(a, reversed ? kWriteMin : kWriteMax, second);
    if (!accepted(s))
        return fail(s, edited);

    // Upper before lower: the instrument never sees a lower limit above the
    // upper one.
    double taken = upper;
    s = writeLimit(a, kWriteMax, taken);
    if (!accepted(s))
        return fail(s, AlarmField::Max);
    if (s == ordalink::kValueChanged) {
        view_.setFieldText(index, AlarmField::Max, FormatByDecimals(taken, decimals));
        view_.focusField(index, AlarmField::Max);
        inform(T(1735));
    }
    maxLast_[static_cast<size_t>(index)] = taken;
    blocks_[static_cast<size_t>(index)].max = taken;

    taken = lower;
    s = writeLimit(a, kWriteMin, taken);
    if (!accepted(s))
        return fail(s, AlarmField::Min);
    if (s == ordalink::kValueChanged) {
        view_.setFieldText(index, AlarmField::Min, FormatByDecimals(taken, decimals));
        view_.focusField(index, AlarmField::Min);
        inform(T(1736));
    }
    minLast_[static_cast<size_t>(index)] = taken;
    blocks_[static_cast<size_t>(index)].min = taken;
    // Both limits are known again.
    view_.markLimitsUnknown(index, QString());
    return -1;
}

void AlarmSettings::AlarmVerzoegerungSchreiben(int16_t index, const QString& text)
{
    const AlarmBlock* b = block(index);
    if (reading_ || writing_ || !b || !(b->delayShown && b->delayEditable))
        return;
    Flag writing(writing_);
    double v = 0;
    const bool numeric = ParseNumberText(text, &v);
    const double whole = numeric ? rounding::roundHalfEven(v, 0) : 0;
    if (!numeric || whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) {
        inform(QStringLiteral("Alarmverzoegerung ist keine gültige Zahl!"));
        return;
    }
    auto delay = static_cast<int32_t>(whole);
    if (delay == AlarmVerzZuletzt(index))
        return;
    if (instrument().base == 0)
        return;
    BusyPointer busy;
    double d = 0;
    const int16_t s = transmit(b->address, kWriteDelay, d, delay);
    if (s == ordalink::kValueChanged) {
        view_.focusField(index, AlarmField::Delay);
        inform(QStringLiteral("Alarmverzögerung wurde vom Gerät verändert"));
    } else if (s < 0) {
        view_.focusField(index, AlarmField::Delay);
        warn(buslink::BusStatusText(s));
        return;
    }
    delayLast_[static_cast<size_t>(index)] = delay;
    blocks_[static_cast<size_t>(index)].delay = delay;
    view_.setFieldText(index, AlarmField::Delay, QString::number(delay));
}

void AlarmSettings::alarmSwitchClicked(int16_t index, bool ticked)
{
    const AlarmBlock* b = block(index);
    if (reading_ || writing_ || !b || instrument().base == 0)
        return;
    BusyPointer busy;
    const int16_t s = writeParameter(b->address, kParamSwitch, ticked ? 1 : 0);
    if (s < 0)
        warn(buslink::BusStatusText(s));
    // Limits, delay and horn appear or disappear with the switch.
    AlarmLesen(index, true);
}

void AlarmSettings::hornClicked(int16_t index, bool ticked)
{
    const AlarmBlock* b = block(index);
    if (reading_ || writing_ || !b || instrument().base == 0)
        return;
    BusyPointer busy;
    const int16_t s = writeParameter(b->address, kParamHorn, ticked ? 1 : 0);
    if (s < 0) {
        warn(buslink::BusStatusText(s));
        // Show the instrument's real setting again.
        AlarmLesen(index, true);
    }
}

} // namespace devicewindow

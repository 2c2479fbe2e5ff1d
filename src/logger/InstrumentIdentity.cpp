#include "logger/InstrumentIdentity.h"

#include "devicelink/BusHelpers.h"
#include "ordalink/Ordalink.h"
#include "shell/Texts.h"

#include <algorithm>

using texts::T;

namespace logger {

ChannelCount acceptChannelCount(int16_t status, int32_t reported)
{
    ChannelCount c;
    c.status = status;
    c.reported = reported;
    if (status != 0 || reported < 0 || reported > kMaxInstrumentChannels)
        return c;
    c.count = reported == 0 ? 1 : reported;
    c.ok = true;
    return c;
}

ChannelCount readChannelCount(int16_t base)
{
    int16_t unused = 0;
    double d = 0;
    int32_t lv = 0;
    const int16_t status = ordalink::bus().OLTransmit(base, 208, unused, &d, lv);
    return acceptChannelCount(status, lv);
}

QString channelCountFailureText(const ChannelCount& c)
{
    if (c.status != 0)
        return buslink::BusStatusText(c.status);
    return T(1745) + QStringLiteral(": ") + QString::number(c.reported);
}

namespace {

// One request: the double and the 32-bit output, whatever the status.
int16_t request(int16_t address, int16_t code, double& d, int32_t& lv)
{
    int16_t unused = 0;
    return ordalink::bus().OLTransmit(address, code, unused, &d, lv);
}

bool passes(int16_t status, std::initializer_list<int16_t> accepted)
{
    for (int16_t s : accepted)
        if (status == s)
            return true;
    return false;
}

} // namespace

int16_t readInstrumentInfo(int16_t base, int channelCount, InstrumentInfo& info)
{
    double d = 0;
    int32_t lv = 0;
    int16_t status = request(base, 254, d, lv);
    if (status < 0)
        return status;
    info.P_ProgVersion = d;
    info.ProgNummer = lv;

    const int n = std::clamp(channelCount, 0, kMaxInstrumentChannels);
    info.channels.assign(n, kxdata::InstrumentChannel{});
    for (int i = 0; i < n; ++i) {
        kxdata::InstrumentChannel& ch = info.channels[i];
        const auto address = static_cast<int16_t>(base + i);
        d = 0;
        lv = 0;
        status = request(address, 204, d, lv);
        if (status != 0)
            return status;
        ch.KanalDezimalstellen = lv;
        d = 0;
        status = request(address, 200, d, lv);
        if (!passes(status, {0, ordalink::kValueWarning, ordalink::kNotSupported}))
            return status;
        ch.KanalBereichMin = d;
        d = 0;
        status = request(address, 201, d, lv);
        if (!passes(status, {0, ordalink::kValueWarning, ordalink::kNotSupported}))
            return status;
        ch.KanalBereichMax = d;
        lv = 0;
        status = request(address, 202, d, lv);
        if (!passes(status, {0, ordalink::kNotSupported}))
            return status;
        ch.KanalEinheitCode = lv;
        lv = 0;
        status = request(address, 199, d, lv);
        if (!passes(status, {0, ordalink::kNotSupported}))
            return status;
        ch.KanalMessartCode = lv;
        ch.KanalEinheit = buslink::UnitText(ch.KanalEinheitCode);
        ch.KanalMessart = buslink::MeasurementKindText(ch.KanalMessartCode);
    }

    lv = 0;
    status = request(base, 12, d, lv);
    if (status < 0)
        return status;
    info.GeraeteID = lv;
    info.P_LoggerTyp = buslink::DeviceTypeName(lv);
    return 0;
}

void applyInstrumentInfo(const InstrumentInfo& info, kxdata::MeasurementDataSet& set)
{
    set.setGeraeteKanalzahl(static_cast<int>(info.channels.size()));
    for (int i = 0; i < static_cast<int>(info.channels.size()); ++i)
        set.instrumentChannel(i + 1) = info.channels[static_cast<size_t>(i)];
    set.GeraeteID = info.GeraeteID;
    set.P_LoggerTyp = info.P_LoggerTyp;
}

bool adoptChannelCount(kxdata::MeasurementDataSet& set, int32_t reported)
{
    const ChannelCount c = acceptChannelCount(0, reported);
    if (!c.ok || c.count == set.GeraeteKanalzahl())
        return false;
    std::vector<kxdata::InstrumentChannel> keep;
    for (int i = 1; i <= set.GeraeteKanalzahl(); ++i)
        keep.push_back(set.instrumentChannel(i));
    set.setGeraeteKanalzahl(c.count);
    for (int i = 0; i < static_cast<int>(keep.size()) && i < c.count; ++i)
        set.instrumentChannel(i + 1) = keep[static_cast<size_t>(i)];
    return true;
}

IdentityLoad loadInstrumentIdentity(int16_t base, kxdata::MeasurementDataSet& set)
{
    IdentityLoad out;
    const ChannelCount count = readChannelCount(base);
    if (!count.ok) {
        out.countRefused = count.status == 0;
        out.failure = channelCountFailureText(count);
        return out;
    }
    set.setGeraeteKanalzahl(count.count);
    const int16_t status = readInstrumentInfo(base, count.count, out.info);
    if (status != 0) {
        out.failure = buslink::BusStatusText(status);
        return out;
    }
    applyInstrumentInfo(out.info, set);
    out.ok = true;
    return out;
}

} // namespace logger

// The simulated instrument's logger commands: start, stop, clear, the
// state, the recordings list and the block reads of stored records.

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"
#include "ordalink/SimDetail.h"

#include <algorithm>
#include <cmath>

namespace ordalink::sim {

using namespace detail;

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

} // namespace ordalink::sim

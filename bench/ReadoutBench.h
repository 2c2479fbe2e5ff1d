#pragma once
// What the read-out benchmarks share: the CPU time of the calling thread, and
// a bus on the demo bus that records the requests of a first run and the
// instruments' answers to them. The requests replayed on their own to the
// demo bus give the bus time; the run done again with the recorded answers
// handed back in place of the instruments (`canned`) gives the program's own
// work without the bus. Both are measured, neither is a difference: a run's
// total minus the replay also holds what the simulated instruments and the
// program cost each other in caches when they take turns, which moved that
// difference by a factor of four from run to run.

#include "ordalink/DemoBus.h"
#include "ordalink/ForwardingBus.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

namespace readoutbench {

// CPU time of this thread: the machine may be shared, and time spent in other
// processes (or waiting for the disk) must count neither as bus time nor as
// the program's own work.
inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Code elsewhere in the process (start-up, parts of the toolkit) may leave the
// upper halves of the vector registers in use; until they are cleared, every
// SSE instruction of the simulated instruments pays for it and the same bus
// calls take up to six times as long. Clearing them before each call keeps the
// bus's share independent of what ran before it, in the run and in the replay
// alike.
inline void cleanVectorState()
{
#if defined(__x86_64__)
    asm volatile("vzeroupper" ::: "memory");
#endif
}

// Forwards to the demo bus and, while `recording`, keeps every request that
// goes to the instruments (search, identity, commands, texts).
class RecordingBus : public ordalink::ForwardingBus {
public:
    explicit RecordingBus(ordalink::DemoBus* demo) : ForwardingBus(demo), demo_(demo) {}

    enum class Kind { Sysinit, ReadId, ReadAddress, Transmit, Text };
    struct Call {
        Kind kind;
        int16_t address, code;
        int32_t lv;
        double d0;
    };
    bool recording = true;
    // Answer from the recording instead of asking the instruments; a request
    // that differs from the recorded one at its place is handed on and
    // counted in `cannedMisses` (the benchmark then refuses its figure).
    bool canned = false;
    std::vector<Call> calls;
    int cannedMisses = 0;

    // Forgets what was recorded so far.
    void clear()
    {
        calls.clear();
        answers_.clear();
        values_.clear();
        text_.clear();
    }

    // Starts handing back the recorded answers from the first one.
    void startCanned()
    {
        canned = true;
        next_ = 0;
        cannedMisses = 0;
    }

    // CPU seconds of handing back every recorded answer on its own, into a
    // buffer of the program's size: what a run with recorded answers spends
    // in place of the instruments, to be taken off its time.
    double cannedAlone()
    {
        std::vector<double> buffer(ordalink::kValueBufferSize);
        std::vector<char> text(4096);
        startCanned();
        const double t0 = threadSeconds();
        for (const Call& c : calls) {
            int16_t u = 0;
            int32_t lv = c.lv;
            buffer[0] = c.d0;
            switch (c.kind) {
            case Kind::Sysinit: OLSysinit(c.address); break;
            case Kind::ReadId: OLReadID(c.address); break;
            case Kind::ReadAddress: OLReadAddress(c.address); break;
            case Kind::Transmit: OLTransmit(c.address, c.code, u, buffer.data(), lv); break;
            case Kind::Text: OLTransmitString(c.address, c.code, u, text.data(), lv); break;
            }
        }
        const double t = threadSeconds() - t0;
        canned = false;
        return cannedMisses ? -1.0 : t;
    }

    int16_t OLSysinit(int16_t mode) override
    {
        return single<int16_t>({Kind::Sysinit, mode, 0, 0, 0}, [&] { return ForwardingBus::OLSysinit(mode); });
    }
    int32_t OLReadID(int16_t position) override
    {
        return single<int32_t>({Kind::ReadId, position, 0, 0, 0}, [&] { return ForwardingBus::OLReadID(position); });
    }
    int16_t OLReadAddress(int16_t position) override
    {
        return single<int16_t>({Kind::ReadAddress, position, 0, 0, 0},
                               [&] { return ForwardingBus::OLReadAddress(position); });
    }
    int16_t OLTransmit(int16_t a, int16_t c, int16_t& u, double* v, int32_t& lv) override
    {
        const Call call{Kind::Transmit, a, c, lv, v[0]};
        if (const Answer* ans = cannedAnswer(call)) {
            u = ans->u;
            lv = ans->lv;
            std::memcpy(v, values_.data() + ans->offset, ans->count * sizeof(double));
            return static_cast<int16_t>(ans->result);
        }
        note(call);
        // A block code fills up to a whole buffer, any other code one value;
        // what the call changed is kept (the leading part up to the last
        // change), so that handing it back leaves the buffer as the call did.
        const size_t n = isBlockCode(c) ? ordalink::kValueBufferSize : 1;
        before_.assign(v, v + n);
        const int16_t r = ForwardingBus::OLTransmit(a, c, u, v, lv);
        keepChanged(r, u, lv, reinterpret_cast<const char*>(before_.data()), reinterpret_cast<const char*>(v),
                    n * sizeof(double), values_, sizeof(double));
        return r;
    }
    int16_t OLTransmitString(int16_t a, int16_t c, int16_t& u, char* b, int32_t& lv) override
    {
        const Call call{Kind::Text, a, c, lv, 0};
        if (const Answer* ans = cannedAnswer(call)) {
            u = ans->u;
            lv = ans->lv;
            std::memcpy(b, text_.data() + ans->offset, ans->count);
            return static_cast<int16_t>(ans->result);
        }
        note(call);
        const size_t n = static_cast<size_t>(std::max<int32_t>(lv + 1, 1001));
        beforeText_.assign(b, b + n);
        const int16_t r = ForwardingBus::OLTransmitString(a, c, u, b, lv);
        keepChanged(r, u, lv, beforeText_.data(), b, n, text_, 1);
        return r;
    }

    // CPU seconds of `reps` replays of the recorded requests straight to the
    // demo bus, on `port` opened for the replay (the run may have closed it).
    double replay(int reps, int16_t port)
    {
        std::vector<double> buffer(ordalink::kValueBufferSize);
        std::vector<char> text(4096);
        demo_->OLOpenCom(port, 4800, 8);
        const double t0 = threadSeconds();
        for (int r = 0; r < reps; ++r) {
            for (const Call& c : calls) {
                int16_t u = 0;
                int32_t lv = c.lv;
                buffer[0] = c.d0;
                cleanVectorState();
                switch (c.kind) {
                case Kind::Sysinit: demo_->OLSysinit(c.address); break;
                case Kind::ReadId: demo_->OLReadID(c.address); break;
                case Kind::ReadAddress: demo_->OLReadAddress(c.address); break;
                case Kind::Transmit: demo_->OLTransmit(c.address, c.code, u, buffer.data(), lv); break;
                case Kind::Text: demo_->OLTransmitString(c.address, c.code, u, text.data(), lv); break;
                }
            }
        }
        return threadSeconds() - t0;
    }

private:
    struct Answer {
        int32_t result;
        int16_t u;
        int32_t lv;
        size_t offset, count;
    };

    static bool isBlockCode(int16_t code) { return code == 224 || code == 239 || code == 260; }

    void note(const Call& c)
    {
        if (recording)
            calls.push_back(c);
        cleanVectorState();
    }

    const Answer* cannedAnswer(const Call& c)
    {
        if (!canned)
            return nullptr;
        if (next_ < answers_.size()) {
            const Call& r = calls[next_];
            if (r.kind == c.kind && r.address == c.address && r.code == c.code && r.lv == c.lv)
                return &answers_[next_++];
        }
        ++cannedMisses;
        canned = false; // the order is lost: the rest of the run goes to the instruments
        return nullptr;
    }

    // A request whose answer is its result alone.
    template <typename R, typename F>
    R single(const Call& call, F&& ask)
    {
        if (const Answer* a = cannedAnswer(call))
            return static_cast<R>(a->result);
        note(call);
        const R r = ask();
        keep(r, 0, 0);
        return r;
    }

    void keep(int32_t result, int16_t u, int32_t lv)
    {
        if (recording)
            answers_.push_back({result, u, lv, 0, 0});
    }

    template <typename T>
    void keepChanged(int32_t result, int16_t u, int32_t lv, const char* before, const char* after, size_t bytes,
                     std::vector<T>& store, size_t unit)
    {
        if (!recording)
            return;
        size_t count = bytes / unit;
        while (count > 0 && std::memcmp(before + (count - 1) * unit, after + (count - 1) * unit, unit) == 0)
            --count;
        const T* first = reinterpret_cast<const T*>(after);
        answers_.push_back({result, u, lv, store.size(), count});
        store.insert(store.end(), first, first + count);
    }

    ordalink::DemoBus* demo_;
    std::vector<Answer> answers_;
    std::vector<double> values_;
    std::vector<char> text_;
    std::vector<double> before_;
    std::vector<char> beforeText_;
    size_t next_ = 0;
};

} // namespace readoutbench

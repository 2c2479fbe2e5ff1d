#pragma once
// What the read-out benchmarks share: the CPU time of the calling thread, and
// a bus on the demo bus that records the requests of a first run, so that
// they can be replayed on their own. The replay's time is the bus time; the
// rest of a run is the program's own work.

#include "ordalink/DemoBus.h"
#include "ordalink/ForwardingBus.h"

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
    std::vector<Call> calls;

    int16_t OLSysinit(int16_t mode) override
    {
        note({Kind::Sysinit, mode, 0, 0, 0});
        return ForwardingBus::OLSysinit(mode);
    }
    int32_t OLReadID(int16_t position) override
    {
        note({Kind::ReadId, position, 0, 0, 0});
        return ForwardingBus::OLReadID(position);
    }
    int16_t OLReadAddress(int16_t position) override
    {
        note({Kind::ReadAddress, position, 0, 0, 0});
        return ForwardingBus::OLReadAddress(position);
    }
    int16_t OLTransmit(int16_t a, int16_t c, int16_t& u, double* v, int32_t& lv) override
    {
        note({Kind::Transmit, a, c, lv, v[0]});
        return ForwardingBus::OLTransmit(a, c, u, v, lv);
    }
    int16_t OLTransmitString(int16_t a, int16_t c, int16_t& u, char* b, int32_t& lv) override
    {
        note({Kind::Text, a, c, lv, 0});
        return ForwardingBus::OLTransmitString(a, c, u, b, lv);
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
    void note(const Call& c)
    {
        if (recording)
            calls.push_back(c);
        cleanVectorState();
    }

    ordalink::DemoBus* demo_;
};

} // namespace readoutbench

#pragma once
// Instruments that an operation has taken for itself: a logger dialog that
// lists an instrument, or a read-out of its memory. Work that runs on its own
// timer (the PC recording) leaves a claimed instrument alone until the claim
// ends; other instruments go on.
//
// Claims nest and are counted per base address. GUI thread only.

#include <cstdint>
#include <vector>

namespace buslink {

enum class ClaimReason : int8_t { None, LoggerDialog, LoggerReadout };

class InstrumentClaim {
public:
    InstrumentClaim() = default;
    InstrumentClaim(int16_t base, ClaimReason reason);
    ~InstrumentClaim();
    InstrumentClaim(InstrumentClaim&& other) noexcept;
    InstrumentClaim& operator=(InstrumentClaim&& other) noexcept;
    InstrumentClaim(const InstrumentClaim&) = delete;
    InstrumentClaim& operator=(const InstrumentClaim&) = delete;

private:
    void release();
    int16_t base_ = 0;
    ClaimReason reason_ = ClaimReason::None;
};

// The strongest claim on `base` now (a read-out before a dialog), or None.
ClaimReason claimOn(int16_t base);

} // namespace buslink

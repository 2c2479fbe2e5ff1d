#include "devicelink/BusClaims.h"

#include <algorithm>

namespace buslink {

namespace {

struct Entry {
    int16_t base;
    ClaimReason reason;
};

std::vector<Entry>& claims()
{
    static std::vector<Entry> list;
    return list;
}

} // namespace

InstrumentClaim::InstrumentClaim(int16_t base, ClaimReason reason) : base_(base), reason_(reason)
{
    if (base_ > 0 && reason_ != ClaimReason::None)
        claims().push_back({base_, reason_});
    else
        reason_ = ClaimReason::None;
}

InstrumentClaim::~InstrumentClaim()
{
    release();
}

InstrumentClaim::InstrumentClaim(InstrumentClaim&& other) noexcept : base_(other.base_), reason_(other.reason_)
{
    other.reason_ = ClaimReason::None;
}

InstrumentClaim& InstrumentClaim::operator=(InstrumentClaim&& other) noexcept
{
    if (this != &other) {
        release();
        base_ = other.base_;
        reason_ = other.reason_;
        other.reason_ = ClaimReason::None;
    }
    return *this;
}

void InstrumentClaim::release()
{
    if (reason_ == ClaimReason::None)
        return;
    auto& list = claims();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Entry& e) { return e.base == base_ && e.reason == reason_; });
    if (it != list.end())
        list.erase(it);
    reason_ = ClaimReason::None;
}

ClaimReason claimOn(int16_t base)
{
    ClaimReason best = ClaimReason::None;
    for (const Entry& e : claims()) {
        if (e.base != base)
            continue;
        if (e.reason == ClaimReason::LoggerReadout)
            return e.reason;
        best = e.reason;
    }
    return best;
}

} // namespace buslink

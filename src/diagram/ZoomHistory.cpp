#include "diagram/ZoomHistory.h"

#include <algorithm>

namespace plotvane {

void ZoomHistory::setCurrent(int level)
{
    current_ = std::clamp(level, 0, MaxLevel);
}

ZoomLevel& ZoomHistory::level(int i)
{
    return levels_[std::clamp(i, 0, MaxLevel)];
}

const ZoomLevel& ZoomHistory::level(int i) const
{
    return levels_[std::clamp(i, 0, MaxLevel)];
}

int ZoomHistory::advance()
{
    if (current_ < MaxLevel) {
        ++current_;
        return current_;
    }
    std::move(levels_.begin() + 2, levels_.end(), levels_.begin() + 1);
    levels_[MaxLevel] = levels_[MaxLevel - 1];
    return current_;
}

void ZoomHistory::reset()
{
    levels_ = {};
    current_ = 0;
}

} // namespace plotvane

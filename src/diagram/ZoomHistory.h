#pragma once
// The zoom history: levels 0..20, each holding a time range and the ranges of
// the left and right Y axes. Level 0 is the full view; levels above the
// current one are stale.

#include "diagram/PlotvaneExport.h"

#include <array>

namespace plotvane {

struct Range {
    double min = 0;
    double max = 0;
};

struct ZoomLevel {
    Range t;  // time
    Range y1; // left axis
    Range y2; // right axis

    // axis 0 time, 2 right, anything else left
    Range& axis(int a) { return a == 0 ? t : a == 2 ? y2 : y1; }
    const Range& axis(int a) const { return a == 0 ? t : a == 2 ? y2 : y1; }
};

class PLOTVANE_EXPORT ZoomHistory {
public:
    static constexpr int MaxLevel = 20;

    int current() const { return current_; }
    // Clamped into 0..MaxLevel.
    void setCurrent(int level);
    bool isFull() const { return current_ >= MaxLevel; }

    // Level `i` clamped into 0..MaxLevel.
    ZoomLevel& level(int i);
    const ZoomLevel& level(int i) const;
    ZoomLevel& currentLevel() { return levels_[current_]; }

    // Makes room for a new level above the current one and returns its
    // number; the level's content is the caller's to fill. When the history
    // is full the oldest level above 0 is dropped, the others move down one,
    // and the new level is the top one.
    int advance();

    void reset();

private:
    std::array<ZoomLevel, MaxLevel + 1> levels_{};
    int current_ = 0;
};

} // namespace plotvane

#pragma once
// Where the picker Kurven places its sources and items, in twips: sources
// stacked in the left column, a source's items stacked in the right column
// from the source's line (40 between items, 100 before the next source), the
// list growing up to 3000 and scrolling beyond.

#include <vector>

namespace kurven {

constexpr int kItemGap = 40;
constexpr int kSourceGap = 100;
constexpr int kLabelExtra = 180; // left column = widest label + this
constexpr int kMargin = 120;
constexpr int kMaxListHeight = 3000;
constexpr int kSmallScrollStep = 150;
// The two select-all buttons need more than this many items.
constexpr int kButtonsAboveItems = 4;

struct SourceSize {
    int labelWidth = 0;
    int labelHeight = 0;
    std::vector<int> itemWidths; // one per item
    int itemHeight = 0;
};

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    int bottom() const { return top + height; }
    int middle() const { return top + height / 2; }
};

struct Geometry {
    std::vector<Box> labels;
    std::vector<std::vector<Box>> items;
    int itemColumnLeft = 0;
    int joinX = 0;          // where the vertical joining lines run
    int width = 0;          // of the list
    int contentHeight = 0;  // everything, margins included
    int visibleHeight = 0;  // of the list on the screen
    bool scroll = false;
    int largeStep = 0;
    int smallStep = kSmallScrollStep;
    int scrollMaximum = 0;
    bool showButtons = false;
};

// `headingWidth`: the source column's heading, which the column holds too.
Geometry layout(const std::vector<SourceSize>& sources, bool singleSelect, int headingWidth = 0);

} // namespace kurven

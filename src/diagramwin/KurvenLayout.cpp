/*
 * Computes the picker's geometry from measured sizes. One pass finds the widest label (at least
 * the heading), the widest item and the item count. A second pass stacks each source and its items
 * downward, and the final height decides whether the list scrolls.
 */
#include "diagramwin/KurvenLayout.h"

#include <algorithm>

namespace kurven {

Geometry layout(const std::vector<SourceSize>& sources, bool singleSelect, int headingWidth)
{
    Geometry g;
    int widestLabel = headingWidth;
    int widestItem = 0;
    int itemTotal = 0;
    for (const SourceSize& s : sources) {
        widestLabel = std::max(widestLabel, s.labelWidth);
        for (int w : s.itemWidths)
            widestItem = std::max(widestItem, w);
        itemTotal += static_cast<int>(s.itemWidths.size());
    }
    // With a widest label of 900, the item column starts at 120 + 900 + 180 = 1200, and the
    // joining lines run at 1110.
    g.itemColumnLeft = kMargin + widestLabel + kLabelExtra;
    g.joinX = g.itemColumnLeft - kLabelExtra / 2;
    g.width = g.itemColumnLeft + widestItem + kMargin;

    int y = kMargin;
    for (const SourceSize& s : sources) {
        g.labels.push_back(Box{kMargin, y, s.labelWidth, s.labelHeight});
        std::vector<Box> items;
        int itemTop = y;
        for (int w : s.itemWidths) {
            items.push_back(Box{g.itemColumnLeft, itemTop, w, s.itemHeight});
            itemTop += s.itemHeight + kItemGap;
        }
        const int itemsBottom = items.empty() ? y : items.back().bottom();
        // A source ends below whichever is taller, its label or its stacked items.
        const int bottom = std::max(itemsBottom, y + s.labelHeight);
        g.items.push_back(std::move(items));
        y = bottom + kSourceGap;
    }
    // The last source's gap is replaced by the bottom margin.
    g.contentHeight = sources.empty() ? 2 * kMargin : y - kSourceGap + kMargin;

    if (g.contentHeight > kMaxListHeight) {
        g.scroll = true;
        g.visibleHeight = kMaxListHeight;
        g.largeStep = g.visibleHeight;
        // With content 4200, the scroll range is 0 to 1200.
        g.scrollMaximum = g.contentHeight - g.largeStep;
    } else {
        g.visibleHeight = g.contentHeight;
    }
    g.showButtons = !singleSelect && itemTotal > kButtonsAboveItems;
    return g;
}

} // namespace kurven

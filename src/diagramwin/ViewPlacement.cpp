#include "diagramwin/ViewPlacement.h"

#include <algorithm>

namespace viewfile {

QRect heldToArea(const QRect& wanted, const QRect& area)
{
    if (area.isEmpty())
        return wanted;
    const int w = std::clamp(wanted.width(), 1, area.width());
    const int h = std::clamp(wanted.height(), 1, area.height());
    const int x = std::clamp(wanted.x(), area.x(), area.x() + area.width() - w);
    const int y = std::clamp(wanted.y(), area.y(), area.y() + area.height() - h);
    return QRect(x, y, w, h);
}

} // namespace viewfile

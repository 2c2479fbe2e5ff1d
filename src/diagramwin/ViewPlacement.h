#pragma once
// Where a restored window goes: a view file may come from a larger screen,
// from another arrangement or from a damaged file, so a stored size and
// place are held to what the screen's available area can show before they
// are applied.

#include <QRect>

namespace viewfile {

// `wanted` held to `area`: its size no larger than the area's (at least one
// pixel), its place moved just far enough that the whole window lies inside
// the area. An empty area leaves `wanted` as it is.
QRect heldToArea(const QRect& wanted, const QRect& area);

} // namespace viewfile

#pragma once
// A child window never runs past the area that holds it: a window that would
// be larger than the area is made as large as the area, and one that sticks
// out is moved back inside.

class QMdiSubWindow;

namespace shell {

// Shrinks `sub` to its area's visible size where it is larger, then moves it
// so that it lies wholly inside. A maximised or minimised window, or one not
// in an area, is left alone.
void keepInsideArea(QMdiSubWindow* sub);

} // namespace shell

#pragma once
// The control's pictures, drawn in code: the toolbar's buttons and the two
// custom mouse pointers (zoom, and label placement), 32 × 32 pixels each.

#include <QCursor>
#include <QIcon>

namespace plotvane::pictures {

// Picture of the toolbar button with this description ("Settings",
// "ZoomAll", ... "LabelRemove", "Measure").
QIcon toolbarIcon(const QString& description);
QCursor zoomPointer();
QCursor labelPointer();

} // namespace plotvane::pictures

#pragma once
// Pens and symbols of the curves and grid lines, from the control's style
// numbers: line patterns 1 (none) .. 7, symbol shapes 1 (none) .. 16, colours
// with red in the lowest byte.

#include <QColor>
#include <QPen>

class QCPScatterStyle;

namespace plotvane {

QColor colorOf(quint32 c);
QPen penFor(int pattern, quint32 color, int width);
QCPScatterStyle scatterFor(int shape, quint32 color, int size);

} // namespace plotvane

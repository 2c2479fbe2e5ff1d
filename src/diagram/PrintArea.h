#pragma once
// Where PrintToDestination draws: the rectangle on the destination, and the
// size the control takes meanwhile so that the time axis labels and grids are
// chosen for the printed width. Arguments are millimetres.

#include "diagram/PlotvaneExport.h"

#include <QRect>
#include <QSize>
#include <QVariant>
#include <optional>

class QPainter;

namespace plotvane {

struct PrintArea {
    QRect target;      // device pixels of the destination
    QSize controlSize; // screen pixels
};

// The rectangle for (X0, Y0) and size x1 × y1 at the given resolution: the
// picture starts 1 mm below Y0 and is 1 mm shorter than y1.
PLOTVANE_EXPORT QRect printRect(int dpiX, int dpiY, double X0, double Y0, double x1, double y1);

// Nothing when the destination is not painting or an argument is no number,
// or the width is not positive or the height not above 1 mm.
PLOTVANE_EXPORT std::optional<PrintArea> printArea(const QPainter* destination, const QVariant& X0,
                                                   const QVariant& Y0, const QVariant& x1, const QVariant& y1,
                                                   int screenDpiX, int screenDpiY);

} // namespace plotvane

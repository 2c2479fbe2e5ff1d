#include "diagram/PrintArea.h"

#include "diagram/AxisScaling.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace plotvane {

namespace {
constexpr double twipsPerMm = 56.7;
}

QRect printRect(int dpiX, int dpiY, double X0, double Y0, double x1, double y1)
{
    const double tppX = 1440.0 / std::max(1, dpiX);
    const double tppY = 1440.0 / std::max(1, dpiY);
    return QRect(int(roundEven(twipsPerMm * X0 / tppX)), int(roundEven(twipsPerMm * (Y0 + 1) / tppY)),
                 int(roundEven(twipsPerMm * x1 / tppX)), int(roundEven(twipsPerMm * (y1 - 1) / tppY)));
}

std::optional<PrintArea> printArea(const QPainter* destination, const QVariant& X0, const QVariant& Y0,
                                   const QVariant& x1, const QVariant& y1, int screenDpiX, int screenDpiY)
{
    if (!destination || !destination->isActive() || !destination->device())
        return std::nullopt;
    bool ok[4] = {};
    const double x0 = X0.toDouble(&ok[0]), top = Y0.toDouble(&ok[1]);
    const double w = x1.toDouble(&ok[2]), h = y1.toDouble(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !(w > 0) || !(h > 1))
        return std::nullopt;
    const QPaintDevice* dev = destination->device();
    PrintArea area;
    area.target = printRect(dev->logicalDpiX(), dev->logicalDpiY(), x0, top, w, h);
    const double screenTwipsX = 1440.0 / std::max(1, screenDpiX);
    const double screenTwipsY = 1440.0 / std::max(1, screenDpiY);
    area.controlSize = QSize(int(std::lround(w * twipsPerMm / screenTwipsX)),
                             int(std::lround((h - 1) * twipsPerMm / screenTwipsY)));
    return area;
}

} // namespace plotvane

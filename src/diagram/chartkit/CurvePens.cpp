#include "diagram/chartkit/CurvePens.h"

#include <qcustomplot.h>

#include <algorithm>

namespace plotvane {

QColor colorOf(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

QPen penFor(int pattern, quint32 color, int width)
{
    QPen pen(colorOf(color));
    pen.setWidth(std::max(1, width));
    switch (pattern) {
    case 1: pen.setStyle(Qt::NoPen); break;
    case 3: pen.setDashPattern({8, 4}); break;
    case 4: pen.setStyle(Qt::DotLine); break;
    case 5: pen.setDashPattern({3, 3}); break;
    case 6: pen.setDashPattern({3, 3, 9, 3, 3, 6}); break;
    case 7: pen.setStyle(Qt::DashDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
    }
    return pen;
}

QCPScatterStyle scatterFor(int shape, quint32 color, int size)
{
    const QColor c = colorOf(color);
    const QPen pen(c);
    const QBrush fill(c);
    const double sz = std::max(1, size);
    auto custom = [&](bool vertical) {
        QPainterPath p;
        if (vertical) {
            p.moveTo(0, -0.5);
            p.lineTo(0, 0.5);
        } else {
            p.moveTo(-0.5, 0);
            p.lineTo(0.5, 0);
        }
        return QCPScatterStyle(p, pen, Qt::NoBrush, sz);
    };
    switch (shape) {
    case 2: return QCPScatterStyle(QCPScatterStyle::ssDisc, pen, fill, std::max(2.0, sz * 0.6));
    case 3: return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, fill, sz);
    case 4: return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, fill, sz);
    case 5: return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, fill, sz);
    case 6: return QCPScatterStyle(QCPScatterStyle::ssStar, pen, Qt::NoBrush, sz);
    case 7: return custom(true);
    case 8: return custom(false);
    case 9: return QCPScatterStyle(QCPScatterStyle::ssPlus, pen, Qt::NoBrush, sz);
    case 10: return QCPScatterStyle(QCPScatterStyle::ssCircle, pen, Qt::NoBrush, sz);
    case 11: return QCPScatterStyle(QCPScatterStyle::ssSquare, pen, Qt::NoBrush, sz);
    case 12: return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, fill, sz);
    case 13: return QCPScatterStyle(QCPScatterStyle::ssCross, pen, Qt::NoBrush, sz);
    case 14: return QCPScatterStyle(QCPScatterStyle::ssTriangle, pen, Qt::NoBrush, sz);
    case 15: return QCPScatterStyle(QCPScatterStyle::ssDiamond, pen, Qt::NoBrush, sz);
    case 16: return QCPScatterStyle(QCPScatterStyle::ssTriangleInverted, pen, Qt::NoBrush, sz);
    default: return QCPScatterStyle(QCPScatterStyle::ssNone);
    }
}

} // namespace plotvane

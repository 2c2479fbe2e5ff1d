#include "diagram/Pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace plotvane::pictures {

namespace {

constexpr int S = 32; // drawn at 32 px, scaled down by the toolbar

void magnifier(QPainter& p, QColor glass, double cx = 13, double cy = 13, double r = 8)
{
    p.setPen(QPen(QColor(40, 40, 40), 2.5));
    p.setBrush(glass);
    p.drawEllipse(QPointF(cx, cy), r, r);
    p.setPen(QPen(QColor(90, 60, 20), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx + r * 0.72, cy + r * 0.72), QPointF(cx + r * 1.9, cy + r * 1.9));
}

void tag(QPainter& p, QColor fill)
{
    QPainterPath path;
    path.moveTo(4, 10);
    path.lineTo(18, 10);
    path.lineTo(26, 17);
    path.lineTo(18, 24);
    path.lineTo(4, 24);
    path.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(fill);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(19, 17), 2, 2);
}

void badge(QPainter& p, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(plus ? QColor(0, 140, 0) : QColor(200, 0, 0));
    p.drawEllipse(QPointF(24, 24), 7, 7);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
    if (plus)
        p.drawLine(QPointF(24, 20), QPointF(24, 28));
}

void axisText(QPainter& p, const QString& text)
{
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 120));
    p.drawText(QRectF(8, 4, 24, 14), Qt::AlignCenter, text);
}

void curve(QPainter& p, QColor color, double yShift = 0)
{
    QPainterPath path;
    path.moveTo(3, 24 + yShift);
    path.cubicTo(10, 4 + yShift, 18, 30 + yShift, 29, 8 + yShift);
    p.setPen(QPen(color, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPixmap draw(const QString& d)
{
    QPixmap pm(S, S);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (d == QLatin1String("Settings")) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.setBrush(QColor(170, 170, 170));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const QPointF c(16 + 12 * std::cos(a), 16 + 12 * std::sin(a));
            gear.addEllipse(c, 3.2, 3.2);
        }
        gear.addEllipse(QPointF(16, 16), 10, 10);
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
    } else if (d == QLatin1String("ZoomAll")) {
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawRect(3, 3, 26, 26);
        magnifier(p, QColor(220, 235, 255), 14, 14, 7);
    } else if (d == QLatin1String("ZoomY1") || d == QLatin1String("ZoomY2")) {
        magnifier(p, QColor(220, 235, 255), 11, 18, 7);
        axisText(p, d.right(2));
    } else if (d == QLatin1String("ZoomBack")) {
        magnifier(p, QColor(220, 235, 255), 18, 18, 7);
        p.setPen(QPen(QColor(0, 120, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 7), QPointF(15, 7));
        p.drawLine(QPointF(3, 7), QPointF(8, 2));
        p.drawLine(QPointF(3, 7), QPointF(8, 12));
    } else if (d == QLatin1String("Name")) {
        QFont f = p.font();
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(30, 30, 30));
        p.drawText(QRect(0, 0, 24, 30), Qt::AlignCenter, QStringLiteral("A"));
        p.setPen(QPen(QColor(200, 120, 0), 3));
        p.drawLine(QPointF(20, 28), QPointF(30, 14));
    } else if (d == QLatin1String("Cursor")) {
        p.setPen(QPen(QColor(30, 30, 30), 2, Qt::DashLine));
        p.drawLine(16, 2, 16, 30);
        p.drawLine(2, 16, 30, 16);
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 5, 5);
    } else if (d == QLatin1String("Legend")) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(2, 5, 28, 22);
        const QColor colors[3] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 160, 0)};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(colors[i], 3));
            p.drawLine(6, 11 + 6 * i, 12, 11 + 6 * i);
            p.setPen(QPen(QColor(90, 90, 90), 1.5));
            p.drawLine(15, 11 + 6 * i, 27, 11 + 6 * i);
        }
    } else if (d == QLatin1String("Symbols")) {
        curve(p, QColor(0, 0, 255));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 0, 0));
        for (const QPointF c : {QPointF(3, 24), QPointF(10, 13), QPointF(16, 17), QPointF(23, 16), QPointF(29, 8)})
            p.drawEllipse(c, 3, 3);
    } else if (d == QLatin1String("Add") || d == QLatin1String("Remove")) {
        curve(p, QColor(0, 0, 255), -4);
        badge(p, d == QLatin1String("Add"));
    } else if (d == QLatin1String("LabelAdd") || d == QLatin1String("LabelRemove")) {
        tag(p, QColor(255, 250, 190));
        badge(p, d == QLatin1String("LabelAdd"));
    } else if (d == QLatin1String("Measure")) {
        // A curve between two cursor lines and the span measured across them.
        curve(p, QColor(120, 120, 120), 2);
        p.setPen(QPen(QColor(0, 90, 200), 2.5));
        p.drawLine(QPointF(8, 3), QPointF(8, 29));
        p.setPen(QPen(QColor(200, 90, 0), 2.5));
        p.drawLine(QPointF(24, 3), QPointF(24, 29));
        p.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 6), QPointF(22, 6));
        p.drawLine(QPointF(10, 6), QPointF(13, 3));
        p.drawLine(QPointF(10, 6), QPointF(13, 9));
        p.drawLine(QPointF(22, 6), QPointF(19, 3));
        p.drawLine(QPointF(22, 6), QPointF(19, 9));
    }
    return pm;
}

} // namespace

QIcon toolbarIcon(const QString& description)
{
    return QIcon(draw(description));
}

QCursor zoomPointer()
{
    static const QCursor c = [] {
        QPixmap pm(S, S);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Cross hair at the hot spot, magnifier beside it.
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 6, 12, 6);
        p.drawLine(6, 0, 6, 12);
        magnifier(p, QColor(255, 255, 255, 200), 20, 18, 6);
        return QCursor(pm, 6, 6);
    }();
    return c;
}

QCursor labelPointer()
{
    static const QCursor c = [] {
        QPixmap pm(S, S);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(0, 6, 12, 6);
        p.drawLine(6, 0, 6, 12);
        p.translate(6, 8);
        p.scale(0.8, 0.8);
        tag(p, QColor(255, 250, 190));
        return QCursor(pm, 6, 6);
    }();
    return c;
}

} // namespace plotvane::pictures

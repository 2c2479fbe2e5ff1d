#include "shell/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kInk(48, 58, 72);
const QColor kBlue(40, 110, 190);
const QColor kGreen(46, 150, 80);
const QColor kRed(200, 60, 50);
const QColor kPaper(250, 250, 246);
const QColor kAmber(230, 170, 40);

void drawKey(QPainter& p, const QString& key, bool disabled)
{
    auto pen = [&](const QColor& c, qreal w = 2.0) {
        QColor cc = disabled ? QColor(160, 160, 160) : c;
        p.setPen(QPen(cc, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    auto brush = [&](const QColor& c) { p.setBrush(disabled ? QColor(215, 215, 215) : c); };

    if (key == "open") {
        pen(kInk); brush(kAmber);
        QPainterPath f;
        f.moveTo(3, 9); f.lineTo(12, 9); f.lineTo(15, 12); f.lineTo(29, 12); f.lineTo(29, 27); f.lineTo(3, 27);
        f.closeSubpath();
        p.drawPath(f);
        brush(QColor(250, 210, 100));
        QPolygonF front({QPointF(6, 15), QPointF(31, 15), QPointF(28, 27), QPointF(3, 27)});
        p.drawPolygon(front);
    } else if (key == "save") {
        pen(kInk); brush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        brush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        brush(QColor(220, 225, 235));
        p.drawRect(QRectF(8, 18, 16, 10));
    } else if (key == "print") {
        pen(kInk); brush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 10));
        brush(QColor(120, 130, 145));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 3, 3);
        brush(kPaper);
        p.drawRect(QRectF(9, 20, 14, 9));
        pen(kInk, 1.2);
        p.drawLine(QPointF(11, 23.5), QPointF(21, 23.5));
        p.drawLine(QPointF(11, 26.5), QPointF(19, 26.5));
    } else if (key == "search") {
        pen(kInk, 2.5); brush(QColor(200, 225, 250));
        p.drawEllipse(QPointF(13, 13), 8.5, 8.5);
        pen(kInk, 4.0);
        p.drawLine(QPointF(19.5, 19.5), QPointF(28, 28));
    } else if (key == "store") {
        pen(kInk); brush(kAmber);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        pen(kInk, 2.5);
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    } else if (key == "start") {
        pen(kGreen.darker(130)); brush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(27, 16), QPointF(8, 27)}));
    } else if (key == "stop") {
        pen(kRed.darker(130)); brush(kRed);
        p.drawRoundedRect(QRectF(6, 6, 20, 20), 3, 3);
    } else if (key == "read") {
        pen(kInk); brush(QColor(210, 215, 225));
        p.drawRoundedRect(QRectF(4, 18, 24, 10), 2, 2);
        pen(kBlue.darker(120)); brush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(20, 3), QPointF(20, 11), QPointF(25, 11),
                                 QPointF(16, 20), QPointF(7, 11), QPointF(12, 11)}));
    } else if (key == "clear") {
        pen(kInk); brush(QColor(210, 215, 225));
        p.drawRect(QRectF(8, 9, 16, 19));
        p.drawLine(QPointF(5, 9), QPointF(27, 9));
        p.drawLine(QPointF(13, 5), QPointF(19, 5));
        pen(kRed, 2.5);
        p.drawLine(QPointF(12, 14), QPointF(20, 23));
        p.drawLine(QPointF(20, 14), QPointF(12, 23));
    } else if (key == "pcrecord") {
        pen(kInk); brush(kPaper);
        p.drawRoundedRect(QRectF(3, 5, 26, 18), 2, 2);
        p.drawLine(QPointF(11, 27), QPointF(21, 27));
        p.drawLine(QPointF(16, 23), QPointF(16, 27));
        pen(kBlue, 2);
        p.drawPolyline(QPolygonF({QPointF(6, 18), QPointF(11, 12), QPointF(15, 15), QPointF(19, 9)}));
        pen(kRed.darker(130)); brush(kRed);
        p.drawEllipse(QPointF(23.5, 11.5), 4, 4);
    } else if (key == "diagram") {
        pen(kInk); brush(kPaper);
        p.drawRect(QRectF(3, 4, 26, 24));
        pen(kBlue, 2.2);
        p.drawPolyline(QPolygonF({QPointF(5, 22), QPointF(11, 14), QPointF(16, 18), QPointF(22, 8), QPointF(27, 12)}));
        pen(kRed, 2.2);
        p.drawPolyline(QPolygonF({QPointF(5, 25), QPointF(12, 22), QPointF(18, 24), QPointF(27, 19)}));
    } else if (key == "interface") {
        pen(kInk); brush(QColor(120, 130, 145));
        QPainterPath d;
        d.moveTo(4, 10); d.lineTo(28, 10); d.lineTo(25, 22); d.lineTo(7, 22); d.closeSubpath();
        p.drawPath(d);
        brush(kAmber);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(8.5 + i * 3.75, 14), 1.2, 1.2);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(10.5 + i * 3.75, 18), 1.2, 1.2);
    } else if (key == "info") {
        pen(kBlue.darker(130)); brush(kBlue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
        p.drawRoundedRect(QRectF(14, 14, 4, 11), 1.5, 1.5);
    }
}

QPixmap render(const QString& key, bool disabled, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    drawKey(p, key, disabled);
    return pm;
}

} // namespace

QIcon toolbarIcon(const QString& key)
{
    QIcon icon;
    for (int s : {16, 24, 32, 48}) {
        icon.addPixmap(render(key, false, s), QIcon::Normal);
        icon.addPixmap(render(key, true, s), QIcon::Disabled);
    }
    return icon;
}

QIcon programIcon()
{
    // The application icon's PNG sizes, rendered from its SVG at build time
    // (the same pictures the desktop shows for the installed launcher).
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            i.addFile(QStringLiteral(":/appicon/korvexlog-%1.png").arg(size), QSize(size, size));
        return i;
    }();
    return icon;
}

QPixmap logoPixmap(int size)
{
    return programIcon().pixmap(size, size);
}

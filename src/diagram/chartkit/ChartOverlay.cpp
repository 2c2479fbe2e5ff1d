#include "diagram/chartkit/ChartOverlay.h"

#include <QEvent>
#include <QPainter>
#include <qcustomplot.h>

#include <cmath>

namespace plotvane {

ChartOverlay::ChartOverlay(QCustomPlot* plot) : QWidget(plot), plot_(plot)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(plot->rect());
    plot->installEventFilter(this);
    show();
}

void ChartOverlay::setMarker(int m, bool shown, double position)
{
    if (markerOn_[m] == shown && (!shown || markerPos_[m] == position))
        return;
    const QRect before = markerRect(m);
    markerOn_[m] = shown;
    markerPos_[m] = position;
    update(QRegion(before) + markerRect(m));
}

void ChartOverlay::setBand(const QRect& rect, bool shown)
{
    const QRect before = bandArea();
    bandOn_ = shown;
    band_ = rect;
    update(QRegion(before) + bandArea());
}

QRect ChartOverlay::markerRect(int m) const
{
    if (!markerOn_[m])
        return {};
    const QRect area = plot_->axisRect()->rect();
    if (m == 0) {
        const double x = plot_->xAxis->coordToPixel(markerPos_[0]);
        if (!std::isfinite(x) || x < area.left() || x > area.right())
            return {};
        return QRect(int(std::lround(x)) - 1, area.top(), 3, area.height());
    }
    const double y = plot_->yAxis->coordToPixel(markerPos_[1]);
    if (!std::isfinite(y) || y < area.top() || y > area.bottom())
        return {};
    return QRect(area.left(), int(std::lround(y)) - 1, area.width(), 3);
}

bool ChartOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == plot_ && event->type() == QEvent::Resize)
        setGeometry(plot_->rect());
    return false;
}

void ChartOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QPen pen(QColor(0, 0, 0), 1, Qt::DashLine);
    p.setPen(pen);
    for (int m = 0; m < 2; ++m) {
        const QRect r = markerRect(m);
        if (r.isEmpty())
            continue;
        if (m == 0)
            p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
        else
            p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
    }
    if (bandOn_) {
        // Inverted: drawn over white it is a grey area with a black
        // frame, over a curve it shows the curve in its complement.
        const QRect r = band_.normalized();
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(r, QColor(70, 70, 70));
        p.setPen(QPen(Qt::white, 1, Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
}

} // namespace plotvane

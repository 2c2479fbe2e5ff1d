#include "diagram/chartkit/ChartLabels.h"

#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"

#include <qcustomplot.h>

namespace plotvane {

namespace {
constexpr double kOffset = 20; // pixels from the point to the text's corner
}

ChartLabels::ChartLabels(QCustomPlot* plot, const ChartKit& points) : plot_(plot), points_(points)
{
    // Zoom, scrolling and resizing move points in and out of view.
    beforeReplot_ = QObject::connect(plot_, &QCustomPlot::beforeReplot, plot_, [this] {
        for (const Label& l : labels_)
            fit(l);
    });
}

ChartLabels::~ChartLabels()
{
    QObject::disconnect(beforeReplot_);
}

void ChartLabels::add(int group, int series, int point, const QString& text, QCPAxis* valueAxis)
{
    Label l{group, series, point, nullptr, nullptr, nullptr};
    l.anchor = new QCPItemTracer(plot_);
    l.anchor->setStyle(QCPItemTracer::tsNone);
    l.anchor->position->setAxes(plot_->xAxis, valueAxis);
    l.anchor->position->setType(QCPItemPosition::ptPlotCoords);
    l.text = new QCPItemText(plot_);
    l.text->position->setParentAnchor(l.anchor->position);
    l.text->position->setType(QCPItemPosition::ptAbsolute);
    l.text->position->setCoords(kOffset, -kOffset);
    l.text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    l.text->setText(text);
    l.text->setPadding(QMargins(2, 1, 2, 1));
    l.text->setBrush(QBrush(QColor(255, 255, 225)));
    // Never over the axes: what does not fit the plot area is not drawn.
    l.text->setClipToAxisRect(true);
    l.line = new QCPItemLine(plot_);
    l.line->start->setParentAnchor(l.anchor->position);
    l.line->end->setParentAnchor(l.text->bottomLeft);
    l.line->setClipToAxisRect(true);
    place(l);
    labels_.push_back(l);
}

void ChartLabels::place(Label& l)
{
    const double x = points_.pointX(l.group, l.series, l.point);
    const double y = points_.pointY(l.group, l.series, l.point);
    l.onData = l.series <= points_.seriesCount(l.group) && x != NoData && y != NoData && y != HoleValue;
    if (l.onData)
        l.anchor->position->setCoords(x, y);
    fit(l);
}

void ChartLabels::fit(const Label& l) const
{
    const QCPAxis* timeAxis = l.anchor->position->keyAxis();
    const QCPAxis* valueAxis = l.anchor->position->valueAxis();
    const QPointF at = l.anchor->position->coords();
    const bool shown = l.onData && timeAxis && valueAxis && timeAxis->range().contains(at.x()) &&
                       valueAxis->range().contains(at.y());
    l.anchor->setVisible(shown);
    l.text->setVisible(shown);
    l.line->setVisible(shown);
    if (!shown)
        return;
    // Right of and above the point where there is room, else on the other side.
    const QRect area = plot_->axisRect()->rect();
    const QPointF p = l.anchor->position->pixelPosition();
    const QFontMetrics fm(l.text->font());
    const QMargins pad = l.text->padding();
    const QSizeF size(fm.boundingRect(QRect(), Qt::TextDontClip, l.text->text()).width() + pad.left() + pad.right(),
                      fm.boundingRect(QRect(), Qt::TextDontClip, l.text->text()).height() + pad.top() + pad.bottom());
    const bool left = p.x() + kOffset + size.width() > area.right() && p.x() - kOffset - size.width() >= area.left();
    const bool below = p.y() - kOffset - size.height() < area.top() && p.y() + kOffset + size.height() <= area.bottom();
    l.text->position->setCoords(left ? -kOffset : kOffset, below ? kOffset : -kOffset);
    l.text->setPositionAlignment((left ? Qt::AlignRight : Qt::AlignLeft) | (below ? Qt::AlignTop : Qt::AlignBottom));
    QCPItemAnchor* corner = left ? (below ? l.text->topRight : l.text->bottomRight)
                                 : (below ? l.text->topLeft : l.text->bottomLeft);
    if (l.line->end->parentAnchor() != corner)
        l.line->end->setParentAnchor(corner);
}

QRectF ChartLabels::textRect(int index) const
{
    if (!valid(index))
        return {};
    const Label& l = labels_[size_t(index - 1)];
    fit(l);
    if (!l.text->visible())
        return {};
    return QRectF(l.text->topLeft->pixelPosition(), l.text->bottomRight->pixelPosition()).normalized();
}

void ChartLabels::placeOf(int g, int s)
{
    for (Label& l : labels_)
        if (l.group == g && l.series == s)
            place(l);
}

QPointF ChartLabels::anchor(int index) const
{
    if (!valid(index))
        return {NoData, NoData};
    const Label& l = labels_[size_t(index - 1)];
    return {points_.pointX(l.group, l.series, l.point), points_.pointY(l.group, l.series, l.point)};
}

bool ChartLabels::visible(int index) const
{
    if (!valid(index))
        return false;
    // As the chart stands now, not as it was at the last replot.
    const Label& l = labels_[size_t(index - 1)];
    fit(l);
    return l.text->visible();
}

void ChartLabels::remove(int index)
{
    if (!valid(index))
        return;
    Label& l = labels_[size_t(index - 1)];
    plot_->removeItem(l.line);
    plot_->removeItem(l.text);
    plot_->removeItem(l.anchor);
    labels_.erase(labels_.begin() + (index - 1));
}

QString ChartLabels::text(int index) const
{
    return valid(index) ? labels_[size_t(index - 1)].text->text() : QString();
}

void ChartLabels::setText(int index, const QString& text)
{
    if (valid(index))
        labels_[size_t(index - 1)].text->setText(text);
}

int ChartLabels::group(int index) const { return valid(index) ? labels_[size_t(index - 1)].group : 0; }
int ChartLabels::series(int index) const { return valid(index) ? labels_[size_t(index - 1)].series : 0; }
int ChartLabels::point(int index) const { return valid(index) ? labels_[size_t(index - 1)].point : 0; }

} // namespace plotvane

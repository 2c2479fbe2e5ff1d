#include "diagram/chartkit/ChartLabels.h"

#include "diagram/AxisScaling.h"
#include "diagram/ChartKit.h"

#include <qcustomplot.h>

namespace plotvane {

ChartLabels::ChartLabels(QCustomPlot* plot, const ChartKit& points) : plot_(plot), points_(points) {}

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
    l.text->position->setCoords(20, -20);
    l.text->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    l.text->setText(text);
    l.text->setPadding(QMargins(2, 1, 2, 1));
    l.text->setBrush(QBrush(QColor(255, 255, 225)));
    l.text->setClipToAxisRect(false);
    l.line = new QCPItemLine(plot_);
    l.line->start->setParentAnchor(l.anchor->position);
    l.line->end->setParentAnchor(l.text->bottomLeft);
    place(l);
    labels_.push_back(l);
}

void ChartLabels::place(Label& l)
{
    const double x = points_.pointX(l.group, l.series, l.point);
    const double y = points_.pointY(l.group, l.series, l.point);
    const bool shown = l.series <= points_.seriesCount(l.group) && x != NoData && y != NoData && y != HoleValue;
    if (shown)
        l.anchor->position->setCoords(x, y);
    l.anchor->setVisible(shown);
    l.text->setVisible(shown);
    l.line->setVisible(shown);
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
    return valid(index) && labels_[size_t(index - 1)].text->visible();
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

/*
 * Draws the right axis title as a separate rotated text item, moved by place() after every plot
 * layout. setText makes the axis's own label transparent, so the layout still reserves room for
 * the title while the item is drawn in its place.
 */
#include "diagram/chartkit/RightAxisTitle.h"

#include <qcustomplot.h>

namespace plotvane {

RightAxisTitle::RightAxisTitle(QCustomPlot* plot) : plot_(plot)
{
    text_ = new QCPItemText(plot_);
    text_->setClipToAxisRect(false);
    text_->position->setType(QCPItemPosition::ptAbsolute);
    text_->setPositionAlignment(Qt::AlignCenter);
    text_->setRotation(-90);
    text_->setVisible(false);
    afterLayout_ = QObject::connect(plot_, &QCustomPlot::afterLayout, plot_, [this] { place(); });
}

RightAxisTitle::~RightAxisTitle()
{
    QObject::disconnect(afterLayout_);
}

void RightAxisTitle::setText(const QString& title)
{
    QCPAxis* axis = plot_->yAxis2;
    // A label colour not yet made transparent is copied to the item; later calls keep the item's
    // colour.
    if (axis->labelColor() != Qt::transparent)
        text_->setColor(axis->labelColor());
    axis->setLabel(title);
    axis->setLabelColor(Qt::transparent);
    text_->setFont(axis->labelFont());
    text_->setText(title);
    place();
}

void RightAxisTitle::place()
{
    QCPAxis* axis = plot_->yAxis2;
    const bool shown = axis->visible() && !text_->text().isEmpty();
    text_->setVisible(shown);
    if (!shown)
        return;
    // The title is the outermost part of the axis's margin.
    const QRect outer = plot_->axisRect()->outerRect();
    const double lineHeight = QFontMetricsF(text_->font()).height();
    // Centres the text half a line inside the margin's outer edge, less the axis padding, level
    // with the plot's vertical centre.
    text_->position->setCoords(outer.right() + 1 - axis->padding() - lineHeight / 2,
                               plot_->axisRect()->center().y());
}

} // namespace plotvane

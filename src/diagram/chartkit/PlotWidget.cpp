#include "diagram/chartkit/PlotWidget.h"

#include <QPaintEvent>

namespace plotvane {

PlotWidget::PlotWidget(QWidget* parent) : QCustomPlot(parent)
{
    // The toolkit appends buffers of its own only past the ones it has, so
    // the bottom one (every layer's but a separately buffered layer's) stays
    // this one.
    mPaintBuffers.clear();
    mPaintBuffers.append(QSharedPointer<QCPAbstractPaintBuffer>(
        new BackgroundBuffer(viewport().size(), bufferDevicePixelRatio(), this)));
}

QColor PlotWidget::opaqueBackground() const
{
    if (mBackgroundBrush.style() != Qt::SolidPattern || !mBackgroundPixmap.isNull())
        return {};
    const QColor c = mBackgroundBrush.color();
    return c.alpha() == 255 ? c : QColor();
}

bool PlotWidget::paintsOpaque() const
{
    if (mPaintBuffers.isEmpty())
        return false;
    const auto* bottom = dynamic_cast<const BackgroundBuffer*>(mPaintBuffers.first().data());
    return bottom && bottom->opaque() && bottom->size() == viewport().size();
}

void PlotWidget::paintEvent(QPaintEvent* event)
{
    if (!paintsOpaque()) {
        QCustomPlot::paintEvent(event);
        return;
    }
    // The bottom buffer covers the viewport with the background already.
    QCPPainter painter(this);
    if (!painter.isActive())
        return;
    for (const QSharedPointer<QCPAbstractPaintBuffer>& buffer : std::as_const(mPaintBuffers))
        buffer->draw(&painter);
}

BackgroundBuffer::BackgroundBuffer(const QSize& size, double devicePixelRatio, const PlotWidget* plot)
    : QCPAbstractPaintBuffer(size, devicePixelRatio), plot_(plot)
{
    allocate(QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
}

void BackgroundBuffer::allocate(QImage::Format format)
{
    image_ = QImage(mSize * mDevicePixelRatio, format);
    image_.setDevicePixelRatio(mDevicePixelRatio);
}

void BackgroundBuffer::reallocateBuffer()
{
    setInvalidated();
    allocate(image_.format());
    opaque_ = false;
    image_.fill(Qt::transparent);
}

QCPPainter* BackgroundBuffer::startPainting() { return new QCPPainter(&image_); }

void BackgroundBuffer::draw(QCPPainter* painter) const
{
    if (painter && painter->isActive())
        painter->drawImage(QPointF(0, 0), image_);
}

void BackgroundBuffer::clear(const QColor& color)
{
    // The toolkit clears with transparent before every replot; the bottom
    // buffer starts with the background the widget would fill under it.
    const QColor background = color.alpha() == 0 ? plot_->opaqueBackground() : QColor();
    opaque_ = background.isValid();
    const QImage::Format format = opaque_ ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (image_.format() != format)
        allocate(format);
    image_.fill(opaque_ ? background : color);
}

} // namespace plotvane

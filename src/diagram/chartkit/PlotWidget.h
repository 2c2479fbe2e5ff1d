#pragma once
// The toolkit's plot widget as the chart uses it. Besides reaching the
// layout pass (so that the plot rectangle is known before the next replot),
// it changes how a replot reaches the screen: the bottom paint buffer starts
// each replot filled with the chart's opaque background instead of
// transparent, so the finished picture is copied to the widget row by row
// rather than blended pixel by pixel over a background filled first. For a
// chart of a few short lines that fill and blend were about a quarter of a
// replot.

#include <QImage>
#include <qcustomplot.h>

namespace plotvane {

class PlotWidget : public QCustomPlot {
public:
    explicit PlotWidget(QWidget* parent);

    void layoutNow() { updateLayout(); }
    // Whether the last replot's bottom buffer holds the background itself
    // (no transparent pixel left to show the widget's own fill through).
    bool paintsOpaque() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class BackgroundBuffer;
    // The colour the bottom buffer starts with; invalid when the background
    // is no single opaque colour (then it starts transparent, as the
    // toolkit's own buffers do, and the widget paints the background).
    QColor opaqueBackground() const;
};

// A paint buffer in a plain image whose format follows its contents: no
// alpha channel while it starts opaque, so that copying it to the widget is
// a straight copy of its rows.
class BackgroundBuffer : public QCPAbstractPaintBuffer {
public:
    BackgroundBuffer(const QSize& size, double devicePixelRatio, const PlotWidget* plot);

    QCPPainter* startPainting() override;
    void draw(QCPPainter* painter) const override;
    void clear(const QColor& color) override;
    bool opaque() const { return opaque_; }

protected:
    void reallocateBuffer() override;

private:
    void allocate(QImage::Format format);

    const PlotWidget* plot_;
    QImage image_;
    bool opaque_ = false;
};

} // namespace plotvane

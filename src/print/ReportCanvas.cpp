#include "print/ReportCanvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <memory>

namespace print {

QFont reportFont(ReportFont which)
{
    QFont f;
    if (which == ReportFont::Kommentar) {
        f.setFamilies({QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else {
        f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("sans-serif")});
        f.setStyleHint(QFont::SansSerif);
    }
    f.setPointSizeF(which == ReportFont::Titel ? 12 : 8);
    f.setBold(which == ReportFont::Titel);
    // Outline metrics, not hinted ones: widths must add up the same on a
    // 96 dpi image and a 1200 dpi printer.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

// Width of texts per font: table reports measure the same dates, times and
// numbers over and over.
struct ReportCanvas::Metrics {
    std::unique_ptr<QFontMetricsF> fm;
    QHash<QString, double> widths;
};

ReportCanvas::ReportCanvas(QPainter& painter, QSizeF pageMm, std::function<bool()> newPage)
    : painter_(painter), page_(pageMm), newPage_(std::move(newPage)), metrics_(new Metrics)
{
    const QPaintDevice* dev = painter_.device();
    dpmmX_ = (dev ? dev->logicalDpiX() : 96) / 25.4;
    dpmmY_ = (dev ? dev->logicalDpiY() : 96) / 25.4;
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    mmMode();
    setFont(ReportFont::Allgemein);
}

ReportCanvas::~ReportCanvas()
{
    delete metrics_;
}

void ReportCanvas::textMode()
{
    if (textMode_)
        return;
    painter_.resetTransform();
    textMode_ = true;
}

void ReportCanvas::mmMode()
{
    painter_.setWorldTransform(QTransform::fromScale(dpmmX_, dpmmY_));
    textMode_ = false;
}

void ReportCanvas::usePen(int dots)
{
    if (penDots_ == dots)
        return;
    QPen pen(Qt::black);
    if (dots > 0) {
        pen.setWidthF(dots * 25.4 / 300.0);
        pen.setCapStyle(Qt::SquareCap);
    }
    painter_.setPen(pen);
    penDots_ = dots;
}

void ReportCanvas::setFont(ReportFont which)
{
    if (metrics_->fm && which == font_)
        return;
    font_ = which;
    qfont_ = reportFont(which);
    fontSet_ = false;
    metrics_->fm = std::make_unique<QFontMetricsF>(qfont_, painter_.device());
    metrics_->widths.clear();
    lineHeight_ = metrics_->fm->height() / dpmmY_;
    ascent_ = metrics_->fm->ascent() / dpmmY_;
}

double ReportCanvas::textWidth(const QString& text) const
{
    auto it = metrics_->widths.constFind(text);
    if (it != metrics_->widths.constEnd())
        return *it;
    const double w = metrics_->fm->horizontalAdvance(text) / dpmmX_;
    if (metrics_->widths.size() < 20000)
        metrics_->widths.insert(text, w);
    return w;
}

void ReportCanvas::text(double x, double y, const QString& text)
{
    if (text.isEmpty())
        return;
    textMode();
    if (!fontSet_) {
        painter_.setFont(qfont_);
        fontSet_ = true;
    }
    usePen(0);
    painter_.drawText(QPointF(x * dpmmX_, (y + ascent_) * dpmmY_), text);
}

void ReportCanvas::textRight(double right, double y, const QString& t)
{
    text(right - textWidth(t), y, t);
}

void ReportCanvas::line(double x1, double y1, double x2, double y2, int dots)
{
    if (textMode_)
        mmMode();
    usePen(dots);
    painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ReportCanvas::lines(const QList<QLineF>& l, int dots)
{
    if (l.isEmpty())
        return;
    if (textMode_)
        mmMode();
    usePen(dots);
    painter_.drawLines(l);
}

void ReportCanvas::image(const QImage& img, double x, double y, double w, double h)
{
    if (textMode_)
        mmMode();
    painter_.drawImage(QRectF(x, y, w, h), img);
}

bool ReportCanvas::newPage()
{
    if (!newPage_ || !newPage_())
        return false;
    // A new page starts with the painter's state as the device sets it up.
    mmMode();
    penDots_ = -1;
    fontSet_ = false;
    return true;
}

QSizeF pictureSizeMm(const QImage& image)
{
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    return QSizeF(image.width() / dpmX * 1000.0, image.height() / dpmY * 1000.0);
}

} // namespace print

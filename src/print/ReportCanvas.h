#pragma once
// Drawing a report page in millimetres through a QPainter, whatever the
// device: a printer, a PDF file or an image. The painter's world transform
// maps millimetres on the page to device pixels for lines and pictures;
// text is placed in millimetres too but drawn at the device's own
// resolution, so that fonts keep their point sizes and their metrics are
// those of the device.
//
// The report fonts are Arial and Courier New sizes, taken from their
// metric-compatible free equivalents (Liberation Sans and Liberation Mono),
// with the system's sans and mono fonts as fall-back.

#include <QFont>
#include <QLineF>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

class QImage;
class QPainter;

namespace print {

enum class ReportFont { Titel, Allgemein, Tabelle, Kommentar };

QFont reportFont(ReportFont which);

class ReportCanvas {
public:
    // `painter` is active on the page device; `pageMm` is the area the
    // report may use (the device's printable area), whose top left corner is
    // the painter's origin. `newPage` ends the current page and starts the
    // next one (false when the device refuses).
    ReportCanvas(QPainter& painter, QSizeF pageMm, std::function<bool()> newPage);
    ~ReportCanvas();
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    QPainter& painter() { return painter_; }
    QSizeF pageSize() const { return page_; }
    double dotsPerMmX() const { return dpmmX_; }
    double dotsPerMmY() const { return dpmmY_; }

    void setFont(ReportFont which);
    ReportFont font() const { return font_; }
    // Height of a line of the current font (the height of "W") and widths,
    // in millimetres.
    double textHeight() const { return lineHeight_; }
    double textWidth(const QString& text) const;
    // Text with its top left corner at (x, y).
    void text(double x, double y, const QString& text);
    // Text with its top right corner at (right, y).
    void textRight(double right, double y, const QString& text);
    // Lines `dots` printer dots wide (dots of a 300 dpi printer, so the
    // line keeps its weight on every device).
    void line(double x1, double y1, double x2, double y2, int dots);
    // Many lines of one width at once (one pen change for all of them).
    void lines(const QList<QLineF>& lines, int dots);
    // A picture in the rectangle (mm).
    void image(const QImage& image, double x, double y, double w, double h);

    bool newPage();

private:
    // Text is drawn in device pixels, lines and pictures in millimetres:
    // the painter switches only when the kind of drawing changes, because
    // every switch costs a state change in the output (a PDF page grows by
    // one for each).
    void textMode();
    void mmMode();
    void usePen(int dots);

    QPainter& painter_;
    bool textMode_ = false;
    int penDots_ = -1; // the pen the painter holds: dots, 0 for text, -1 unknown
    bool fontSet_ = false;
    QSizeF page_;
    std::function<bool()> newPage_;
    double dpmmX_ = 1;
    double dpmmY_ = 1;
    ReportFont font_ = ReportFont::Allgemein;
    QFont qfont_;
    double lineHeight_ = 0;
    double ascent_ = 0;
    struct Metrics;
    Metrics* metrics_ = nullptr;
};

// The size of a picture in millimetres, from its own resolution (96 dpi when
// it carries none).
QSizeF pictureSizeMm(const QImage& image);

} // namespace print

#pragma once
// A paged paint device that records what a report draws: every text with its
// position, every line and picture, page by page, in millimetres of the page.
// The layout tests read the recording instead of comparing pixels.

#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <vector>

struct RecordedText {
    int page;
    double x;        // left end of the baseline, mm
    double baseline; // mm
    QString text;
};

struct RecordedLine {
    int page;
    QLineF line; // mm
};

struct RecordedPicture {
    int page;
    QRectF rect; // mm
};

class RecordingEngine : public QPaintEngine {
public:
    explicit RecordingEngine(double dpi) : QPaintEngine(QPaintEngine::AllFeatures), mm_(25.4 / dpi) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override
    {
        if (s.state() & QPaintEngine::DirtyTransform)
            xf_ = s.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        pictures.push_back({page, toMm(xf_.mapRect(r))});
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        pictures.push_back({page, toMm(xf_.mapRect(r))});
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QPointF d = xf_.map(p);
        texts.push_back({page, d.x() * mm_, d.y() * mm_, item.text()});
    }
    void drawLines(const QLineF* l, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF d = xf_.map(l[i]);
            lines.push_back({page, QLineF(d.p1() * mm_, d.p2() * mm_)});
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        for (int i = 0; i < count; ++i)
            shapePoints.push_back(xf_.map(points[i]) * mm_);
    }
    void drawPath(const QPainterPath& path) override
    {
        const QRectF r = xf_.mapRect(path.boundingRect());
        shapePoints.push_back(r.topLeft() * mm_);
        shapePoints.push_back(r.bottomRight() * mm_);
    }
    Type type() const override { return QPaintEngine::User; }

    int page = 0;
    std::vector<RecordedText> texts;
    std::vector<RecordedLine> lines;
    std::vector<RecordedPicture> pictures;
    std::vector<QPointF> shapePoints; // corners of every other shape drawn (mm)

private:
    QRectF toMm(const QRectF& r) const { return QRectF(r.topLeft() * mm_, r.size() * mm_); }

    double mm_;
    QTransform xf_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(double widthMm, double heightMm, int dpi = 300)
        : engine_(dpi), widthMm_(widthMm), heightMm_(heightMm), dpi_(dpi)
    {
    }
    ~RecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine_); }
    bool newPage()
    {
        ++engine_.page;
        return refuseNewPage_ == 0 || engine_.page < refuseNewPage_;
    }
    // newPage fails from page index `n` on (0: never).
    void refuseNewPageFrom(int n) { refuseNewPage_ = n; }

    int pages() const { return engine_.page + 1; }
    const RecordingEngine& recording() const { return engine_; }

    // Texts on a page (all pages with -1), in drawing order.
    std::vector<RecordedText> textsOn(int page = -1) const
    {
        std::vector<RecordedText> out;
        for (const RecordedText& t : engine_.texts)
            if (page < 0 || t.page == page)
                out.push_back(t);
        return out;
    }
    int count(const QString& text, int page = -1) const
    {
        int n = 0;
        for (const RecordedText& t : engine_.texts)
            if (t.text == text && (page < 0 || t.page == page))
                ++n;
        return n;
    }
    const RecordedText* find(const QString& text, int page = -1) const
    {
        for (const RecordedText& t : engine_.texts)
            if (t.text == text && (page < 0 || t.page == page))
                return &t;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(widthMm_ / 25.4 * dpi_);
        case PdmHeight: return int(heightMm_ / 25.4 * dpi_);
        case PdmWidthMM: return int(widthMm_);
        case PdmHeightMM: return int(heightMm_);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi_;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    RecordingEngine engine_;
    double widthMm_, heightMm_;
    int dpi_;
    int refuseNewPage_ = 0;
};

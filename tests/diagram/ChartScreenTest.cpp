// What the chart leaves on the screen: after each change (view, labels,
// markers, background) the window's pixels must be the chart as drawn
// afresh - nothing left over from an earlier picture, nothing missing.
// Read from the offscreen platform's backing store, which is what a
// compositor would show.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace plotvane;

static void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2025, 2, 3), QTime(8, 0)));
constexpr double Minute = 1.0 / 1440.0;

// A chart of three series in a window of its own.
struct Chart {
    QWidget host;
    Diagram* d = nullptr;
    QCustomPlot* plot = nullptr;

    Chart()
    {
        host.setWindowTitle("Diagram 1");
        d = new Diagram(&host);
        host.resize(640, 420);
        d->resize(640, 420);
        d->setTimeZoneDeactivated(true);
        for (int s = 0; s < 3; ++s) {
            QList<double> x, y;
            for (int i = 0; i < 300; ++i) {
                x << T0 + i * Minute;
                y << 10 * s + 8 * std::sin(i * 0.05 * (s + 1));
            }
            d->SeriesAdd(QString("Logger %1").arg(s + 1), 0, 1, short(s + 1), int(x.size()), QVariant::fromValue(x),
                         QVariant::fromValue(y), "°C", "Temperature", false, 0, 0);
        }
        d->ZoomAll();
        host.show();
        plot = qobject_cast<QCustomPlot*>(d->chart().widget());
        settle();
    }

    void settle()
    {
        d->chart().redrawNow();
        QCoreApplication::processEvents();
    }

    // The chart's pixels as the window shows them.
    QImage onScreen() const
    {
        QCoreApplication::processEvents();
        const QPoint at = plot->mapTo(&host, QPoint(0, 0));
        return host.screen()
            ->grabWindow(host.winId(), at.x(), at.y(), plot->width(), plot->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Where two pictures differ.
QRect differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

class ChartScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
    }
};

// One chart goes through changes, another is drawn once in the state the
// first ends in: their screens must be the same.
TEST_F(ChartScreen, ShowsOnlyWhatTheChartHoldsNowAfterEachChange)
{
    Chart changed;
    const QImage whole = changed.onScreen();
    const double from = T0 + 100 * Minute, to = T0 + 160 * Minute;
    Chart fresh;
    fresh.d->chart().setView(ChartAxis::X, from, to);
    fresh.settle();

    // Another view moves every curve: nothing of the old one may stay.
    changed.d->chart().setView(ChartAxis::X, from, to);
    changed.settle();
    ASSERT_NE(differing(changed.onScreen(), whole), QRect()) << "the view did not change the picture";
    EXPECT_EQ(differing(changed.onScreen(), fresh.onScreen()), QRect());

    // A label appears and goes again.
    ASSERT_TRUE(changed.d->LabelAdd(1, 2, 130, "a label"));
    changed.settle();
    EXPECT_NE(differing(changed.onScreen(), fresh.onScreen()), QRect()) << "the label was not drawn";
    changed.d->chart().removeAllLabels();
    changed.settle();
    EXPECT_EQ(differing(changed.onScreen(), fresh.onScreen()), QRect());

    // The markers are drawn over the finished chart and repaint only what
    // they cover: where they were, the chart must show again.
    changed.d->chart().setMarker(Marker::X, true, T0 + 130 * Minute);
    changed.d->chart().setMarker(Marker::Y, true, 5);
    const QRect marked = differing(changed.onScreen(), fresh.onScreen());
    EXPECT_GT(marked.width(), 100) << "the horizontal marker was not drawn";
    EXPECT_GT(marked.height(), 100) << "the vertical marker was not drawn";
    changed.d->chart().setMarker(Marker::X, false, 0);
    changed.d->chart().setMarker(Marker::Y, false, 0);
    EXPECT_EQ(differing(changed.onScreen(), fresh.onScreen()), QRect());
}

// The background fills every pixel the chart leaves free, whether it is a
// single colour or not.
TEST_F(ChartScreen, BackgroundFillsTheFreePixels)
{
    Chart c;
    const int w = c.plot->width();
    QLinearGradient gradient(0, 0, w, 0);
    gradient.setColorAt(0, QColor(200, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 200));
    const struct {
        QBrush brush;
        QRgb left;  // expected near the top left corner, above the plot area
        QRgb right; // and near the top right one
    } cases[] = {
        {QBrush(QColor(255, 250, 200)), qRgb(255, 250, 200), qRgb(255, 250, 200)},
        {QBrush(gradient), qRgb(200, 0, 0), qRgb(0, 0, 200)},
        {QBrush(Qt::white), qRgb(255, 255, 255), qRgb(255, 255, 255)},
    };
    const auto near = [](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= 4 && std::abs(qGreen(p) - qGreen(q)) <= 4
            && std::abs(qBlue(p) - qBlue(q)) <= 4;
    };
    for (const auto& k : cases) {
        c.plot->setBackground(k.brush);
        c.settle();
        const QImage img = c.onScreen();
        const QRgb left = img.pixel(1, 1), right = img.pixel(w - 2, 1);
        EXPECT_TRUE(near(left, k.left)) << k.brush.style() << ": " << std::hex << left;
        EXPECT_TRUE(near(right, k.right)) << k.brush.style() << ": " << std::hex << right;
    }
}

} // namespace

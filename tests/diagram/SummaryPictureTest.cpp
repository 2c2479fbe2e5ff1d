// The line drawn from the min/max summary against the line through every
// point, for a table of series at several view widths: the same pixels,
// give or take one pixel column at the edges of runs.
#include "diagram/chartkit/SummaryGraph.h"
#include "diagram/chartkit/QcpChartKit.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"
#include "support/Shots.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace plotvane;

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();

struct Series {
    std::string name;
    std::vector<QCPGraphData> points; // any order; the graph sorts by time
};

std::vector<Series> seriesTable()
{
    constexpr int n = 150'000;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Series> t;
    auto make = [&](std::string name, int count, const std::function<QCPGraphData(int)>& f) {
        Series s{std::move(name), {}};
        for (int i = 0; i < count; ++i)
            s.points.push_back(f(i));
        t.push_back(std::move(s));
    };
    make("noise", n, [&](int i) { return QCPGraphData(i, std::sin(i * 1e-4) * 5 + u(rng)); });
    make("steps", n, [](int i) { return QCPGraphData(i, double((i / 5000) % 7)); });
    make("spikes of one point", n, [](int i) {
        return QCPGraphData(i, i % 7919 == 0 ? 50.0 : i % 6007 == 0 ? -50.0 : 0.0);
    });
    make("gaps", n, [&](int i) {
        const bool gap = i % 10007 == 0 || (i >= 40000 && i < 43000) || (i >= 90100 && i < 90300);
        return QCPGraphData(i, gap ? Nan : std::cos(i * 3e-4) * 3 + u(rng) * 0.5);
    });
    // A clock set back half-way: the second half lies between the first
    // half's times.
    make("time going backwards", n, [&](int i) {
        const double x = i < n / 2 ? i * 2.0 : (i - n / 2) * 2.0 + 1.0;
        return QCPGraphData(x, i < n / 2 ? u(rng) : 4 + u(rng));
    });
    make("flat", n, [](int i) { return QCPGraphData(i, 5.0); });
    // Logging paused for a long time half-way: the points on either side of
    // the pause lie many columns apart.
    make("jump in time", n, [&](int i) {
        return QCPGraphData(i < n / 2 ? i : i + 3 * n, std::sin(i * 2e-4) * 4 + u(rng) * 0.3);
    });
    make("two points", 2, [](int i) { return QCPGraphData(i * 1000.0, i * 3.0); });
    return t;
}

struct View {
    int width;
    double from, to; // share of the time range
    bool reversed = false; // time running right to left
};

QImage draw(const Series& s, const View& v, bool useSummary, bool* usedSummary = nullptr, bool* byColumn = nullptr)
{
    QCustomPlot plot;
    plot.resize(v.width, 240);
    SummaryGraph* g = new SummaryGraph(plot.xAxis, plot.yAxis);
    g->setPen(QPen(Qt::black, 1));
    g->data()->set(QVector<QCPGraphData>(s.points.begin(), s.points.end()), false);
    // The summary follows the graph's (time) order, as the chart kit keeps it.
    std::vector<double> values;
    for (const QCPGraphData& p : *g->data())
        values.push_back(std::isnan(p.value) ? 1e308 : p.value);
    SeriesSummary summary;
    summary.build(ValueSource::contiguous(values.data()), qsizetype(values.size()), 1e307);
    if (useSummary)
        g->setSummary(&summary);
    else
        g->setAdaptiveSampling(false); // every point, the reference
    bool found = false;
    const QCPRange keys = g->getKeyRange(found);
    const QCPRange vals = g->getValueRange(found);
    plot.xAxis->setRange(keys.lower + keys.size() * v.from, keys.lower + keys.size() * v.to);
    plot.xAxis->setRangeReversed(v.reversed);
    plot.yAxis->setRange(vals.lower - 1, vals.upper + 1);
    const QImage img = plot.toPixmap(v.width, 240).toImage().convertToFormat(QImage::Format_Grayscale8);
    if (usedSummary)
        *usedSummary = g->drewFromSummary();
    if (byColumn)
        *byColumn = g->paintedByColumn();
    return img;
}

// Pixels of `a` darker than `strong` that `b` has nowhere near as ink: in the
// same row within one column, or one row off at the end of a vertical run.
// (A thousand points a column draw a thousand overlapping zigzags whose faint
// edges add up to a dark end pixel; one vertical run leaves it light.)
int unmatched(const QImage& a, const QImage& b, int strong, int faint)
{
    int missing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] >= strong)
                continue;
            bool near = false;
            for (int dx = -1; dx <= 1 && !near; ++dx)
                near = x + dx >= 0 && x + dx < b.width() && rb[x + dx] < faint;
            for (int dy = -1; dy <= 1 && !near; dy += 2)
                near = y + dy >= 0 && y + dy < b.height() && b.constScanLine(y + dy)[x] < faint;
            missing += near ? 0 : 1;

        }
    }
    return missing;
}

} // namespace

TEST(SummaryPicture, SameLineAsEveryPointWithinOneColumn)
{
    const std::vector<View> views = {{150, 0, 1}, {420, 0, 1}, {200, 0.31, 0.77}, {300, 0.02, 0.98, true}};
    int fromSummary = 0, byColumn = 0;
    for (const Series& s : seriesTable()) {
        for (const View& v : views) {
            bool used = false, painted = false;
            const QImage fast = draw(s, v, true, &used, &painted);
            const QImage full = draw(s, v, false);
            fromSummary += used ? 1 : 0;
            byColumn += painted ? 1 : 0;
            const std::string where = s.name + " at " + std::to_string(v.width) + " px";
            EXPECT_EQ(unmatched(fast, full, 128, 235), 0) << where;
            EXPECT_EQ(unmatched(full, fast, 128, 235), 0) << where;

        }
    }
    // Most of the table must really have been drawn from the summary, and
    // painted as pixel runs rather than stroked.
    EXPECT_GE(fromSummary, 15);
    EXPECT_GE(byColumn, 15);
}

// A gap stays a gap: no line through it, however many points a column has.
TEST(SummaryPicture, GapsStayGaps)
{
    Series s{"hole", {}};
    for (int i = 0; i < 400'000; ++i)
        s.points.emplace_back(i, (i >= 150'000 && i < 250'000) ? Nan : 10.0 + (i % 2));
    bool used = false;
    const QImage img = draw(s, View{200, 0, 1}, true, &used);
    ASSERT_TRUE(used);
    const QImage full = draw(s, View{200, 0, 1}, false);
    // Columns well inside the hole carry no line in either picture (rows
    // clear of the axis at the bottom).
    auto inkAround = [](const QImage& im, int x0, int x1) {
        int ink = 0;
        for (int x = x0; x < x1; ++x)
            for (int y = 10; y < im.height() - 40; ++y)
                ink += qGray(im.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    };
    const int mid = img.width() / 2 + 10;
    EXPECT_EQ(inkAround(full, mid - 5, mid + 5), 0);
    EXPECT_EQ(inkAround(img, mid - 5, mid + 5), 0);
    EXPECT_EQ(unmatched(img, full, 128, 235), 0);
}

// The chart kit draws a long series from its summary, keeps the summary in
// step when points are appended (a live trend), and prints every point.
TEST(SummaryPicture, ChartKitDrawsFromTheSummaryAndPrintsEveryPoint)
{
    QWidget host;
    host.resize(600, 300);
    QcpChartKit kit(&host);
    kit.widget()->resize(600, 300);
    kit.setSeriesCount(1, 1);
    constexpr int n = 200'000;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = i;
        y[size_t(i)] = std::sin(i * 1e-3);
    }
    kit.setSeriesData(1, 1, x.data(), y.data(), n, 1e307);
    auto* plot = qobject_cast<QCustomPlot*>(kit.widget());
    ASSERT_NE(plot, nullptr);
    const auto* graph = dynamic_cast<const SummaryGraph*>(plot->graph(0));
    ASSERT_NE(graph, nullptr);
    kit.setView(ChartAxis::X, 0, n);
    kit.redrawNow();
    EXPECT_TRUE(graph->drewFromSummary());

    const double ax[] = {double(n), double(n + 1), double(n + 2)};
    const double ay[] = {0.5, 0.6, 0.7};
    kit.appendSeriesData(1, 1, ax, ay, 3, 1e307);
    kit.setView(ChartAxis::X, 0, n + 2);
    kit.redrawNow();
    EXPECT_TRUE(graph->drewFromSummary()) << "the append left the summary behind the points";

    QImage page(800, 400, QImage::Format_RGB32);
    QPainter p(&page);
    ASSERT_TRUE(kit.drawInto(&p, page.rect()));
    EXPECT_FALSE(graph->drewFromSummary()) << "the page must get every point";
}

// The control as a host uses it: a long recording with error-marked values
// is drawn from the summaries of its series.
TEST(SummaryPicture, ControlDrawsALongRecordingFromItsSummaries)
{
    QWidget host;
    host.setWindowTitle("Diagram");
    auto* d = new Diagram(&host);
    host.resize(900, 560);
    d->resize(900, 560);
    constexpr int n = 300'000;
    const double t0 = daynumber::fromDate(QDate(2026, 1, 5));
    QList<double> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = t0 + i / 8640.0; // every 10 s, about 35 days
    for (int s = 0; s < 3; ++s) {
        QList<double> y(n);
        std::mt19937 rng(s + 1);
        std::uniform_real_distribution<double> noise(-0.4, 0.4);
        for (int i = 0; i < n; ++i)
            y[i] = (i / 20000) % 9 == 4 && i % 20000 < 600 ? 1e308 // a pulled plug
                                                             : 8 + 4 * s + 3 * std::sin(i * 2e-4 + s) + noise(rng);
        ASSERT_TRUE(d->SeriesAdd(QString("Probe %1").arg(s + 1), 0, 1, short(s + 1), n, QVariant::fromValue(x),
                                 QVariant::fromValue(y), "°C", "Temperature", false, 0, 0));
    }
    d->ZoomAll();
    host.show();
    d->redrawNow();
    auto* plot = qobject_cast<QCustomPlot*>(d->chart().widget());
    ASSERT_NE(plot, nullptr);
    int drawn = 0;
    for (int g = 0; g < plot->graphCount(); ++g) {
        const auto* graph = dynamic_cast<const SummaryGraph*>(plot->graph(g));
        ASSERT_NE(graph, nullptr);
        if (graph->visible() && !graph->data()->isEmpty()) {
            EXPECT_TRUE(graph->drewFromSummary()) << "graph " << g;
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 3);
    shots::save(&host, "diagram-long-recording-en");
}

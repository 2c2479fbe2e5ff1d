// plotvane-demo: hosts one Diagram with generated measurement series.
//
//   plotvane-demo [--zoom=all|minutes|hours|days|months] [--legend] [--lang=2000]
//                 [--tz-display] [--screenshot=FILE.png]
//
// With --screenshot the window is drawn into FILE.png and the program ends.

#include "diagram/Diagram.h"
#include "platform/DayNumber.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

struct Series {
    QList<double> x;
    QList<double> y;
};

// A year of 10-minute readings: daily and seasonal swings plus a little noise.
Series generate(double start, int n, double base, double daily, double seasonal, double phase, unsigned seed)
{
    Series s;
    s.x.resize(n);
    s.y.resize(n);
    unsigned state = seed;
    for (int i = 0; i < n; ++i) {
        const double t = start + i / 144.0;
        state = state * 1664525u + 1013904223u;
        const double noise = ((state >> 8) & 0xffff) / 65535.0 - 0.5;
        s.x[i] = t;
        s.y[i] = base + daily * std::sin(2 * M_PI * (t + phase)) + seasonal * std::sin(2 * M_PI * (t - start) / 365.25)
                 + 0.3 * noise;
    }
    // A few instrument errors show as gaps.
    for (int i = 5000; i < 5040 && i < n; ++i)
        s.y[i] = 1e308;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("plotvane-demo");
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"zoom", "all, minutes, hours, days or months", "view", "all"});
    parser.addOption({"legend", "show the legend"});
    parser.addOption({"lang", "language offset (1000 German ... 5000 French)", "offset", "2000"});
    parser.addOption({"tz-display", "show daylight-saving time (off by default, as in KorvexLog)"});
    parser.addOption({"screenshot", "write the window to this PNG file and quit", "file"});
    parser.addOption({"size", "window size WxH", "size", "1000x620"});
    parser.process(app);

    QWidget window;
    window.setWindowTitle("Plotvane demo");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* diagram = new Diagram(&window);
    layout->addWidget(diagram);
    const QStringList size = parser.value("size").split('x');
    window.resize(size.value(0).toInt() > 0 ? size.value(0).toInt() : 1000,
                  size.value(1).toInt() > 0 ? size.value(1).toInt() : 620);

    diagram->SetLanguage(short(parser.value("lang").toInt()));
    diagram->setTimeZoneDeactivated(!parser.isSet("tz-display"));
    diagram->setTitel("Cold store, hall 3");

    const double start = daynumber::fromDate(QDate(2023, 11, 1));
    const int n = 365 * 144;
    const struct {
        const char* caption;
        const char* kind;
        const char* unit;
        double base, daily, seasonal, phase;
    } channels[] = {
        {"Logger 7 (SN 40211)", "Temperature", "°C", 4.0, 1.5, 2.0, 0.10},
        {"Logger 8 (SN 40212)", "Temperature", "°C", 6.5, 1.0, 2.5, 0.25},
        {"Logger 9 (SN 40213)", "Temperature", "°C", 2.0, 0.8, 1.5, 0.40},
        {"Logger 7 (SN 40211)", "Humidity", "%rH", 62, 6, 10, 0.60},
        {"Logger 9 (SN 40213)", "Humidity", "%rH", 55, 4, 8, 0.75},
    };
    short channel = 1;
    for (const auto& c : channels) {
        const Series s = generate(start, n, c.base, c.daily, c.seasonal, c.phase, 17u * channel);
        diagram->SeriesAdd(QString::fromUtf8(c.caption), 0, 1, channel++, n, QVariant::fromValue(s.x),
                           QVariant::fromValue(s.y), QString::fromUtf8(c.unit), QString::fromUtf8(c.kind), false,
                           0, 0);
    }
    diagram->ZoomAll();
    if (parser.isSet("legend"))
        diagram->ToggleLegende();

    const QString zoom = parser.value("zoom");
    auto applyZoom = [diagram, zoom, start] {
        double a = start, b = start;
        double ymin = diagram->AnsichtYmin(1).toDouble(), ymax = diagram->AnsichtYmax(1).toDouble();
        if (zoom == "minutes") {
            a = start + 40.5;
            b = a + 25.0 / 1440;
            ymin = -2;
            ymax = 12;
        } else if (zoom == "hours") {
            a = start + 40.25;
            b = a + 0.5;
        } else if (zoom == "days") {
            a = start + 40;
            b = a + 6;
        } else if (zoom == "months") {
            a = start + 31;
            b = a + 150;
        } else {
            return;
        }
        diagram->ZoomExplizit(1, a, b, ymin, ymax);
    };

    window.show();
    applyZoom();
    if (parser.isSet("screenshot")) {
        const QString file = parser.value("screenshot");
        QTimer::singleShot(300, &window, [&window, diagram, file] {
            diagram->redrawNow();
            window.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}

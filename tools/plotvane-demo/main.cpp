// plotvane-demo: hosts one Diagram with generated measurement series, so that
// the control can be tried without the program. Every feature is on the
// control's toolbar and mouse: zoom, cursor, legend, symbols, labels,
// settings (right click), remove series, Ctrl+C; "add series" adds another
// generated channel.
//
//   plotvane-demo [--zoom=all|minutes|hours|days|months] [--legend] [--lang=2000]
//                 [--tz-display] [--size=WxH] [--scene=readout|band|labels]
//                 [--dialog=settings0|settings1|settings2|remove-series|remove-labels]
//                 [--screenshot=FILE.png] [--pdf=FILE.pdf]
//
// With --screenshot the window (or, with --dialog, that dialog) is drawn into
// FILE.png and the program ends; --pdf prints the chart onto an A4 page.

#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "platform/DayNumber.h"
#include "platform/QtUiServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTabWidget>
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

// Shows the control's dialogs for a moment, writes their picture and closes
// them, so that screenshots of them can be made without a person.
class DialogShots : public ui::QtUiServices {
public:
    QString file;
    int tab = -1;
    int execDialog(QDialog* dialog) override
    {
        if (auto* tabs = dialog->findChild<QTabWidget*>("Register"); tabs && tab >= 0)
            tabs->setCurrentIndex(tab);
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(file);
        dialog->hide();
        QTimer::singleShot(0, qApp, &QApplication::quit);
        return QDialog::Rejected;
    }
};

void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, bs, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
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
    parser.addOption({"scene", "readout, band or labels: a moment of use for the screenshot", "scene"});
    parser.addOption({"dialog", "settings0..2, remove-series or remove-labels: screenshot of that dialog", "dialog"});
    parser.addOption({"pdf", "print the chart onto an A4 PDF page and quit", "file"});
    parser.process(app);

    DialogShots shots;
    const QString dialog = parser.value("dialog");
    if (!dialog.isEmpty()) {
        shots.file = parser.value("screenshot");
        shots.tab = dialog.startsWith("settings") ? dialog.mid(8).toInt() : -1;
        ui::install(&shots);
    }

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
    struct Channel {
        const char* caption;
        const char* kind;
        const char* unit;
        double base, daily, seasonal, phase;
    };
    static const Channel channels[] = {
        {"Logger 7 (SN 40211)", "Temperature", "°C", 4.0, 1.5, 2.0, 0.10},
        {"Logger 8 (SN 40212)", "Temperature", "°C", 6.5, 1.0, 2.5, 0.25},
        {"Logger 9 (SN 40213)", "Temperature", "°C", 2.0, 0.8, 1.5, 0.40},
        {"Logger 7 (SN 40211)", "Humidity", "%rH", 62, 6, 10, 0.60},
        {"Logger 9 (SN 40213)", "Humidity", "%rH", 55, 4, 8, 0.75},
        {"Logger 10 (SN 40214)", "Temperature", "°C", 3.0, 1.2, 1.8, 0.85},
        {"Logger 11 (SN 40215)", "Humidity", "%rH", 58, 5, 9, 0.95},
    };
    short channel = 1;
    auto addChannel = [&](const Channel& c) {
        const Series s = generate(start, n, c.base, c.daily, c.seasonal, c.phase, 17u * channel);
        const bool added = diagram->SeriesAdd(QString::fromUtf8(c.caption), 0, 1, channel, n, QVariant::fromValue(s.x),
                                              QVariant::fromValue(s.y), QString::fromUtf8(c.unit),
                                              QString::fromUtf8(c.kind), false, 0, 0);
        ++channel;
        return added;
    };
    for (int i = 0; i < 5; ++i)
        addChannel(channels[i]);
    diagram->ZoomAll();
    // "Add series" offers the next generated channel.
    QObject::connect(diagram, &Diagram::AddSeriesButton, diagram, [&] {
        if (channel <= short(std::size(channels)) && addChannel(channels[channel - 1]))
            diagram->ZoomAll();
    });
    if (parser.isSet("legend") && !diagram->IsShowingLegend())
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

    const QString scene = parser.value("scene");
    auto setScene = [diagram, scene] {
        plotvane::ChartKit& kit = diagram->chart();
        QWidget* chart = kit.widget();
        const QRect r = kit.plotRect();
        if (scene == "readout") {
            if (!diagram->IsShowingCursor())
                diagram->ToggleCursor();
            const double t = kit.pointX(1, 2, 5870);
            const QPoint p = kit.dataToPixel(1, QPointF(t, kit.pointY(1, 2, 5870))).toPoint();
            sendMouse(chart, QEvent::MouseMove, p + QPoint(2, 3), Qt::NoButton, Qt::NoButton);
        } else if (scene == "band") {
            const QPoint a = r.topLeft() + QPoint(r.width() / 3, r.height() / 4);
            const QPoint b = r.topLeft() + QPoint(r.width() * 3 / 5, r.height() * 2 / 3);
            sendMouse(chart, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
            sendMouse(chart, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
        }
        if (scene == "labels" || scene == "readout") {
            diagram->LabelAdd(1, 1, 5832, "defrost cycle");
            diagram->LabelAdd(2, 1, 5900, "door open 14:20");
        }
    };

    if (!dialog.isEmpty()) {
        QTimer::singleShot(300, &window, [diagram, dialog] {
            diagram->LabelAdd(1, 1, 5832, "defrost cycle");
            diagram->LabelAdd(2, 1, 5900, "door open 14:20");
            diagram->LabelAdd(1, 2, 6000, "sensor check");
            if (dialog.startsWith("settings"))
                diagram->DialogSettings();
            else if (dialog == "remove-series")
                diagram->Delete();
            else if (dialog == "remove-labels")
                diagram->LabelRemove();
        });
    } else if (parser.isSet("pdf")) {
        const QString file = parser.value("pdf");
        QTimer::singleShot(300, &window, [diagram, file] {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setResolution(600);
            QPainter painter(&pdf);
            diagram->PrintToDestination(&painter, 20, 30, 170, 110);
            painter.end();
            QApplication::quit();
        });
    } else if (parser.isSet("screenshot")) {
        const QString file = parser.value("screenshot");
        QTimer::singleShot(300, &window, [&window, diagram, file, setScene] {
            diagram->redrawNow();
            setScene();
            QApplication::processEvents();
            window.grab().save(file);
            QApplication::quit();
        });
    } else if (!scene.isEmpty()) {
        QTimer::singleShot(300, &window, setScene);
    }
    return app.exec();
}

#include "diagram/ControlLayout.h"

#include "platform/PathText.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace plotvane {

int twipsToPixels(const QWidget* control, double twips)
{
    const double twipsPerPixel = 1440.0 / std::max(1, control->logicalDpiX());
    return int(std::lround(twips / twipsPerPixel));
}

bool layoutFits(const QWidget* control)
{
    return control->width() > twipsToPixels(control, 3500);
}

bool layOut(QWidget* control, const ControlWidgets& w, bool toolbarShown, bool statusShown, bool two)
{
    const int width = control->width(), height = control->height();
    const int toolbarH = toolbarShown ? w.toolbar->sizeHint().height() : 0;
    const int statusH = statusShown ? std::max(twipsToPixels(control, 255), w.status->sizeHint().height()) : 0;
    const int leftW = w.left->sizeHint().width();
    const int rightW = two ? w.right->sizeHint().width() : 0;
    const int timeH = w.time->sizeHint().height();

    w.toolbar->setVisible(toolbarShown);
    w.toolbar->setGeometry(0, 0, width, w.toolbar->sizeHint().height());
    const int oldWidth = w.chart->width();
    int chartH = w.chart->height();
    const int measureH = w.measure ? w.measureHeight : 0;
    if (height > twipsToPixels(control, 3500))
        chartH = height - toolbarH - statusH - timeH - measureH;
    const int chartW = width - leftW - rightW;
    w.chart->setGeometry(leftW, toolbarH, chartW, chartH);
    w.time->setGeometry(leftW, toolbarH + chartH, chartW, timeH);
    w.left->setGeometry(0, toolbarH, leftW, chartH);
    w.right->setGeometry(leftW + chartW, toolbarH, w.right->sizeHint().width(), chartH);
    w.right->setVisible(two);
    w.status->setGeometry(0, height - statusH, width, statusH);
    w.status->setVisible(statusShown);
    if (w.measure)
        w.measure->setGeometry(0, toolbarH + chartH + timeH, width, measureH);
    return oldWidth != chartW;
}

QString fittedLegend(const QString& full, double room, const QFontMetrics& fm)
{
    return fm.horizontalAdvance(full) > room ? ShortenPath(full, 10) : full;
}

} // namespace plotvane

#pragma once
// The measuring read-out printed under the chart of a diagram report: its
// title line and the table of the panel, columns without any content left
// out, split into stacked blocks (each starting with the series column) when
// the page is too narrow for all of them.

#include "print/ReportCanvas.h"

#include <QString>
#include <QStringList>
#include <vector>

class Diagram;

namespace print {

struct MeasureTable {
    QString title;
    QStringList headings;
    std::vector<QStringList> rows;
};

// The panel of a diagram that is measuring, in the control's language.
MeasureTable measureTableOf(Diagram& diagram);

// Height in millimetres the table takes between `left` and `right`.
double measureTableHeight(ReportCanvas& canvas, double left, double right, const MeasureTable& table);
// Draws it with its top at `top`.
void printMeasureTable(ReportCanvas& canvas, double left, double right, double top, const MeasureTable& table);

} // namespace print

#pragma once
// What the reports read of a device window: the window as a printed table
// (its name, comment and instrument) and as a source block of a diagram
// report.

#include "print/ReportLayout.h"

#include <optional>

class Diagram;
class frm_QDM;

namespace devicewindow {

print::ReportWindow reportWindowOf(frm_QDM& window);
print::DiagramSourceBlock diagramBlockOf(frm_QDM& window);
// The block of the device window in registry slot `index`; empty when the
// slot holds none.
std::optional<print::DiagramSourceBlock> diagramBlockOfSlot(int index);

// The diagram report of a diagram window: its name (the control's title),
// the control, and the device windows of the registry as source blocks.
print::DiagramReportSource diagramReportSource(Diagram* control, const QString& name);

} // namespace devicewindow

#pragma once
// What the reports read of a device window: the window as a printed table
// (its name, comment and instrument) and as a source block of a diagram
// report.

#include "print/ReportLayout.h"

#include <optional>

class frm_QDM;

namespace devicewindow {

print::ReportWindow reportWindowOf(frm_QDM& window);
print::DiagramSourceBlock diagramBlockOf(frm_QDM& window);
// The block of the device window in registry slot `index`; empty when the
// slot holds none.
std::optional<print::DiagramSourceBlock> diagramBlockOfSlot(int index);

} // namespace devicewindow

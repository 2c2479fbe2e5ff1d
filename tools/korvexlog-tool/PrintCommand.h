#pragma once

#include <QStringList>

namespace tool {

// korvexlog-tool print: the program's table or diagram report as a PDF.
int printReport(const QStringList& args);

} // namespace tool

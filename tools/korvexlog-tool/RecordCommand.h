#pragma once

#include <QStringList>

// korvexlog-tool record ...: recording on the PC without a display.
int recordCommand(const QStringList& args);

#pragma once
// korvexlog-tool stats: the measuring cursors' figures per channel of a file.
#include <QStringList>

int statsCommand(const QStringList& args);

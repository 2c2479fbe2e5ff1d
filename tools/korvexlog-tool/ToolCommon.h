#pragma once
// What every command of korvexlog-tool shares: the usage text, messages on
// standard error and reading a file with the program's reader.

#include "data/BmdFile.h"

#include <QString>

namespace tool {

// Prints the usage to standard error; returns the status for wrong usage.
int usage();
// Prints the usage and what each command does to standard output.
int help();
void error(const QString& text);
// Says on standard error why `path` could not be read; true when it was.
bool checkRead(const QString& path, const kxdata::BmdReadResult& res);
bool load(const QString& path, kxdata::MeasurementDataSet& set, kxdata::BmdReadResult& res);

} // namespace tool

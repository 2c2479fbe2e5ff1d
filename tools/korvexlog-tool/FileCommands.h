#pragma once
// The commands on a data file alone: `info` and `csv`. They need nothing
// of the GUI and are built into the light korvexlog-tool itself.

#include <QStringList>

#include <optional>

namespace tool {

int info(const QString& path);
int csv(const QStringList& args);

// Runs what both binaries answer alike: no command (usage), --help,
// --version, info and csv. The exit status, or nothing when `command` is
// another one.
std::optional<int> runFileCommand(const QString& command, const QStringList& args);

} // namespace tool

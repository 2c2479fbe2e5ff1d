#pragma once
#include <QString>
#include <QStringList>

namespace commandline {

// Splits a command line at tab characters; every other character, blanks
// included, belongs to the current argument. Stops once maxArgs arguments
// exist. Returns the count; `args` receives the arguments in order.
int BefehlsZeileAbrufen(const QString& commandLine, QStringList& args, int maxArgs = 10);

// The command line as the start-up reads it, built from the arguments the
// shell already split: each argument quoted, tab-separated. The program's own
// options (starting with "--") are left out.
QString commandLineFromArguments(const QStringList& argumentsAfterProgram);

// The .bmd files the start-up opens: among the first two arguments those
// ending in .bmd" (case-sensitive), without their surrounding quotes.
QStringList filesToOpen(const QString& commandLine);

} // namespace commandline

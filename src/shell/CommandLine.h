#pragma once
#include <QDir>
#include <QString>
#include <QStringList>

namespace commandline {

// Splits a command line at tab characters; every other character, blanks
// included, belongs to the current argument. Stops once maxArgs arguments
// exist. Returns the count; `args` receives the arguments in order.
int BefehlsZeileAbrufen(const QString& commandLine, QStringList& args, int maxArgs = 10);

// The command line as the start-up reads it, built from the arguments the
// shell already split: each argument quoted, tab-separated. The program's own
// options (starting with "--") are left out. A relative name is made absolute
// against `startFolder` (the folder the program was started in): the start-up
// changes the current folder to the program's own before it opens files.
QString commandLineFromArguments(const QStringList& argumentsAfterProgram, const QDir& startFolder = QDir::current());

// The .bmd files the start-up opens: among the first two arguments those
// ending in .bmd" (case-sensitive), without their surrounding quotes.
QStringList filesToOpen(const QString& commandLine);
// The view files named the same way (ending in .kvf", case-sensitive).
QStringList viewsToOpen(const QString& commandLine);

} // namespace commandline

#include "shell/CommandLine.h"

namespace commandline {

int BefehlsZeileAbrufen(const QString& commandLine, QStringList& args, int maxArgs)
{
    args.clear();
    bool open = false;
    for (QChar c : commandLine) {
        if (c == '\t') {
            open = false;
            continue;
        }
        if (!open) {
            if (args.size() >= maxArgs)
                break;
            args.append(QString());
            open = true;
        }
        args.last().append(c);
    }
    return static_cast<int>(args.size());
}

QString commandLineFromArguments(const QStringList& argumentsAfterProgram, const QDir& startFolder)
{
    QStringList quoted;
    for (const QString& a : argumentsAfterProgram) {
        if (a.startsWith(QLatin1String("--")))
            continue;
        quoted.append('"' + (a.isEmpty() ? a : startFolder.absoluteFilePath(a)) + '"');
    }
    return quoted.join('\t');
}

namespace {
QStringList quotedFilesEndingIn(const QString& commandLine, QLatin1String ending)
{
    QStringList args;
    BefehlsZeileAbrufen(commandLine, args, 2);
    QStringList files;
    for (const QString& a : args) {
        if (a.size() >= 2 && a.endsWith(ending))
            files.append(a.mid(1, a.size() - 2));
    }
    return files;
}
} // namespace

QStringList filesToOpen(const QString& commandLine)
{
    return quotedFilesEndingIn(commandLine, QLatin1String(".bmd\""));
}

QStringList viewsToOpen(const QString& commandLine)
{
    return quotedFilesEndingIn(commandLine, QLatin1String(".kvf\""));
}

} // namespace commandline

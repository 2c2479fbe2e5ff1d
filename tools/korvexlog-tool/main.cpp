// korvexlog-tool: batch work on measurement data files.
//
//   korvexlog-tool info FILE.bmd
//       prints a JSON summary of the file.
//   korvexlog-tool csv FILE.bmd OUT.csv [--divider comma|tab|semicolon|space]
//       [--decimal comma|point] [--eol none|cr|lf|crlf] [--date number|text|iso]
//       [--language DEU|ENG|CZH|SPA|FRA]
//       writes the bytes the program's export writes for a window opened on
//       FILE.bmd with these settings. Options not given take the export's
//       defaults (semicolon, the decimal point of the user's locale, CR LF,
//       day numbers) and English texts. The window caption is the file's
//       absolute path shortened as the program shortens captions.
//   korvexlog-tool print FILE.bmd OUT.pdf [--report table|diagram]
//       [--records FIRST:LAST] [--orientation portrait|landscape]
//       [--margins TOP,BOTTOM,LEFT,RIGHT] [--no-printdate] [--no-comment]
//       [--no-info] [--no-path] [--language DEU|ENG|CZH|SPA|FRA]
//       prints the program's table report (or a diagram report of every
//       data channel) of a window opened on FILE.bmd into a PDF on A4, with
//       the print dialog's default choices unless told otherwise. Records
//       are numbered from 1, both ends included. Margins the dialog would
//       refuse are refused with its texts, and no PDF is written. A range
//       that holds no record (e.g. 600:700 of 500 records) is said on stderr;
//       the PDF holds the table's heading rows alone, and the status is 0.
//
// This program is the light half: `info` and `csv` (and --help, --version)
// run here, in a binary linked against Qt Core alone, so that a script's
// call does not first load the GUI libraries it never uses. The commands
// that need the GUI classes, the chart or the bus (print, record, readout,
// stats) run in korvexlog-tool-full, which this program becomes by exec
// with the same arguments; it is looked up beside this binary (the build
// tree) and in the program's private library folder (installed), never
// through PATH.
//
// Unit, kind and error texts come from the bus library's helpers (the demo
// bus's texts). Exit status: 0 success (also for an empty record range,
// with its warning), 1 a file could not be read or written, 2 wrong usage.

#include "FileCommands.h"
#include "ToolCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Where korvexlog-tool-full is, relative to this binary's folder: beside it
// in the build tree, in the private library folder when installed.
QString fullToolPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString candidates[] = {
        dir + QStringLiteral("/korvexlog-tool-full"),
        QDir::cleanPath(dir + QStringLiteral("/" KORVEX_TOOL_FULL_FROM_BIN "/korvexlog-tool-full"))};
    for (const QString& c : candidates)
        if (QFileInfo(c).isExecutable())
            return c;
    return candidates[1];
}

int runFullTool(int argc, char** argv)
{
    const QByteArray path = QFile::encodeName(fullToolPath());
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(path.constData());
    args.push_back(nullptr);
    execv(path.constData(), args.data());
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    tool::error(QStringLiteral("cannot run %1: %2").arg(QFile::decodeName(path), why));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (const std::optional<int> status = tool::runFileCommand(command, args))
        return *status;
    if (command == "print" || command == "record" || command == "readout" || command == "stats")
        return runFullTool(argc, argv);
    return tool::usage();
}

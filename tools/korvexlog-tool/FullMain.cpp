// korvexlog-tool-full: every command of korvexlog-tool, with the GUI
// classes, the chart and the bus linked in. korvexlog-tool runs `info` and
// `csv` itself and hands the other commands to this program (see main.cpp
// for what each command does).

#include "FileCommands.h"
#include "PrintCommand.h"
#include "RecordCommand.h"
#include "StatsCommand.h"
#include "ToolCommon.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>

int readoutCommand(const QStringList& args);

int main(int argc, char** argv)
{
    // The print command draws with the program's fonts and may host a
    // diagram control: it needs the GUI classes, but no screen.
    const bool gui = argc > 1 && qstrcmp(argv[1], "print") == 0;
    if (gui && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (gui)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (const std::optional<int> status = tool::runFileCommand(command, args))
        return *status;
    if (command == "print")
        return tool::printReport(args);
    if (command == "record")
        return recordCommand(args);
    if (command == "readout")
        return readoutCommand(args); // ReadoutCommand.cpp
    if (command == "stats")
        return statsCommand(args);
    return tool::usage();
}

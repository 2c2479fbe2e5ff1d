// KorvexLog: operating program for QDM measuring instruments.

#include "data/DataFileCommands.h"
#include "devicelink/frm_ConfigCom.h"
#include "devicelink/frm_QDMOeffnen.h"
#include "devicewindow/PcRecordingRecovery.h"
#include "devicewindow/PrintSource.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "diagramwin/frm_Diagramm.h"
#include "diagramwin/frm_DiagrammOeffnen.h"
#include "diagramwin/ViewFile.h"
#include "logger/LoggerDialogs.h"
#include "ordalink/Ordalink.h"
#include "print/frm_Print.h"
#include "shell/AppState.h"
#include "shell/CommandLine.h"
#include "shell/Icons.h"
#include "shell/MainWindow.h"
#include "shell/ProgramVersion.h"
#include "shell/SingleInstance.h"
#include "shell/frm_ConfigSprache.h"
#include "shell/frm_WaitProgress.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

QString busOption(const QStringList& args)
{
    QString option = QStringLiteral("serial");
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--bus=")))
            option = a.mid(6);
    return option;
}

void printUsage()
{
    std::fputs("Usage: korvexlog [OPTION]... [FILE.bmd | FILE.kvf]...\n"
               "Control software for measuring instruments on the Ordalink bus: live values,\n"
               "clocks, logger read-out, measurement data files, CSV export, reports, diagrams.\n"
               "\n"
               "  --bus=serial          the instrument bus on the configured serial port (default)\n"
               "  --bus=serial:DEVICE   the instrument bus on DEVICE (e.g. a korvexlog-sim pty)\n"
               "  --bus=demo            simulated instruments (built-in set)\n"
               "  --bus=demo:FILE.json  simulated instruments described in FILE.json\n"
               "  -h, --help            show this help and exit\n"
               "      --version         show the version and exit\n"
               "\n"
               "Up to two files are taken at start: measurement data files (.bmd) open each\n"
               "in a window of its own, a view file (.kvf) is loaded first and brings back\n"
               "its windows. A second start brings the running program to the front and ends.\n"
               "Settings: $XDG_CONFIG_HOME/KorvexLog/ (usually ~/.config/KorvexLog/).\n",
               stdout);
}

// --help and --version are answered before any window system is touched, so
// they work without a display.
int answerInfoOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(a, "--version") == 0) {
            printProgramVersion("korvexlog");
            return 0;
        }
    }
    return -1;
}

// Connects the shell's seams to the windows and dialogs of the other folders.
void wireHooks()
{
    ShellHooks& h = shellHooks();
    h.openLanguageDialog = [](QWidget* parent) { ShowLanguageDialog(parent); };
    h.openInterfaceDialog = [](QWidget* parent) { ShowInterfaceDialog(parent); };
    h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
    h.openSearchDialog = [](QWidget* parent) { frm_QDMOeffnen::Show(parent); };
    h.loggerStart = [](QWidget* parent) { logger::LoggerStarten(parent); };
    h.loggerStop = [](QWidget* parent) { logger::LoggerStoppen(parent); };
    h.loggerRead = [](QWidget* parent) { logger::LoggerLesen(parent); };
    h.loggerClear = [](QWidget* parent) { logger::LoggerLoeschen(parent); };
    h.closeLoggerDialogs = [] { logger::closeLoggerDialogs(); };
    h.createDiagramWindow = [](int index) -> QWidget* { return new frm_Diagramm(index); };
    h.setDiagramTitle = [](QWidget* w, const QString& title) {
        if (auto* d = dynamic_cast<frm_Diagramm*>(w))
            d->Diagram1->setTitel(title);
    };
    h.newDiagram = [](QWidget* parent) { frm_DiagrammOeffnen::ShowNewDiagram(parent); };
    h.closeProgressAndDialogs = [] {
        frm_WaitProgress::closeInstance();
        frm_QDMOeffnen::unloadInstance();
        frm_DiagrammOeffnen::unloadInstance();
    };
    // A diagram window's File -> Print: the diagram report of its control,
    // with the device windows of its series as source blocks. Printing
    // leaves the control at the print size; the window lays it out again.
    diagramWindowHooks().print = [](frm_Diagramm& window, const QString&) {
        QPointer<frm_Diagramm> guard(&window);
        print::showDiagramPrintDialog(&window, window.windowTitle(),
                                      devicewindow::diagramReportSource(window.Diagram1, window.MyName()), [guard] {
                                          if (guard && guard->layout()) {
                                              guard->layout()->invalidate();
                                              guard->layout()->activate();
                                          }
                                      });
    };
    // File -> Open, the recent files and the command line open data files.
    kxdata::installDataFileCommands();
    // File -> Open View / Save View and a .kvf on the command line.
    viewfile::installViewCommands();
}

} // namespace

int main(int argc, char** argv)
{
    if (const int rc = answerInfoOption(argc, argv); rc >= 0)
        return rc;

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("KorvexLog"));
    QApplication::setApplicationName(QStringLiteral("KorvexLog"));
    QApplication::setApplicationVersion(QStringLiteral(KORVEXLOG_VERSION_TEXT));
    // Lets the desktop match the windows to the installed launcher and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("korvexlog"));
    QApplication::setWindowIcon(programIcon());
    const QStringList args = QApplication::arguments().mid(1);

    SingleInstance single(SingleInstance::defaultKey());
    if (single.notifyRunningInstance())
        return 0;

    QString error;
    std::unique_ptr<ordalink::Bus> bus = ordalink::createBus(busOption(args), &error);
    if (!bus) {
        std::fprintf(stderr, "korvexlog: %s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("KorvexLog"), error);
        return 2;
    }
    ordalink::install(std::move(bus));

    wireHooks();
    MDI mdi;
    single.listen([&mdi] {
        if (mdi.isMinimized())
            mdi.showNormal();
        mdi.raise();
        mdi.activateWindow();
    });
    mdi.startUp(commandline::commandLineFromArguments(args));
    // Recordings left unfinished by the last run, once the window is up.
    QTimer::singleShot(0, &mdi, [&mdi] { devicewindow::offerRecordingRecovery(&mdi); });
    return app.exec();
}

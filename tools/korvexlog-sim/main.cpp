// korvexlog-sim: serves simulated instruments on a pseudo-terminal.
//
//   korvexlog-sim [--quiet] [FILE.json]
//   korvexlog-sim --help | --version
//
// Without a file the built-in instrument set is served. The program prints
// the terminal's device path; start KorvexLog with
// --bus=serial:<that path> to reach the instruments over the serial
// transport. Ends on SIGINT or SIGTERM.

#include "ordalink/PtyServer.h"
#include "ordalink/SimBus.h"
#include "shell/ProgramVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString file;
    bool quiet = false;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--quiet")) {
            quiet = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::puts("Usage: korvexlog-sim [--quiet] [FILE.json]\n"
                      "Serves simulated instruments (the built-in set, or those described in\n"
                      "FILE.json) on a pseudo-terminal and prints its device path; start\n"
                      "korvexlog --bus=serial:PATH to reach them. Ends on SIGINT or SIGTERM.\n"
                      "\n"
                      "  --quiet     print only the device path\n"
                      "  -h, --help  show this help and exit\n"
                      "  --version   show the version and exit");
            return 0;
        } else if (a == QLatin1String("--version")) {
            printProgramVersion("korvexlog-sim");
            return 0;
        } else {
            file = a;
        }
    }

    std::unique_ptr<ordalink::sim::SimBus> bus;
    QString error;
    if (file.isEmpty()) {
        bus = ordalink::sim::builtInSimBus();
    } else {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "korvexlog-sim: %s: cannot be read: %s\n", qPrintable(file),
                         qPrintable(f.errorString()));
            return 2;
        }
        bus = ordalink::sim::loadSimBus(f.readAll(), file, &error);
        if (!bus) {
            std::fprintf(stderr, "korvexlog-sim: %s\n", qPrintable(error));
            return 2;
        }
    }

    ordalink::PtyServer server(*bus);
    if (!server.open(&error)) {
        std::fprintf(stderr, "korvexlog-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("%s\n", qPrintable(server.devicePath()));
    if (!quiet)
        std::fprintf(stderr, "korvexlog-sim: %zu instruments; start korvexlog --bus=serial:%s\n",
                     bus->instruments().size(), qPrintable(server.devicePath()));
    std::fflush(stdout);
    while (!stopRequested)
        if (!server.serve(200))
            return 1;
    return 0;
}

#pragma once
// Serves simulated instruments on a pseudo-terminal: the bus side of the
// frame protocol (FrameProtocol.h). The serial transport opens the
// terminal's device path like any serial port. Used by korvexlog-sim and by
// the tests of the serial transport. POSIX only.

#include "ordalink/FrameProtocol.h"

#include <QString>

namespace ordalink {

namespace sim {
class SimBus;
}

class PtyServer {
public:
    explicit PtyServer(sim::SimBus& bus);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // Creates the pseudo-terminal; false with a message on failure.
    bool open(QString* error);
    // The device path a client opens, e.g. /dev/pts/3.
    QString devicePath() const { return path_; }
    // Waits up to `timeoutMs` for requests and answers every complete one.
    // False after a fatal error of the terminal.
    bool serve(int timeoutMs);
    int requestsServed() const { return served_; }

private:
    sim::SimBus& bus_;
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    frame::Reader reader_;
    int served_ = 0;
};

} // namespace ordalink

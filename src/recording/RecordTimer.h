#pragma once
// Drives a recorder from the event loop: wakes at the next tick, and while a
// due tick waits for the bus, looks again every few tenths of a second so it
// runs as soon as the bus is free.

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace recording {

class PcRecorder;

class RecordTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 200;

    explicit RecordTimer(PcRecorder* recorder, QObject* parent = nullptr);
    // Polls now and keeps polling until the recorder stops running.
    void start();
    void stop();
    bool active() const { return timer_.isActive(); }

private:
    void wake();
    void schedule(bool waitingForBus);

    QPointer<PcRecorder> recorder_;
    QTimer timer_;
};

} // namespace recording

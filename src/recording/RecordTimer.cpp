#include "recording/RecordTimer.h"

#include "recording/PcRecorder.h"

#include <algorithm>

namespace recording {

RecordTimer::RecordTimer(PcRecorder* recorder, QObject* parent) : QObject(parent), recorder_(recorder)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &RecordTimer::wake);
}

void RecordTimer::start()
{
    wake();
}

void RecordTimer::stop()
{
    timer_.stop();
}

void RecordTimer::wake()
{
    if (!recorder_ || !recorder_->running())
        return;
    const PcRecorder::Tick t = recorder_->poll();
    if (!recorder_ || !recorder_->running())
        return;
    schedule(t == PcRecorder::Tick::Deferred);
}

void RecordTimer::schedule(bool waitingForBus)
{
    qint64 ms = waitingForBus ? kRetryMs : recorder_->msToNextTick();
    // Long intervals are woken in steps, so a sleeping machine or a moved
    // clock never leaves a tick far behind.
    ms = std::clamp<qint64>(ms, 0, 60000);
    timer_.start(static_cast<int>(ms));
}

} // namespace recording

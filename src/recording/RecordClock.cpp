#include "recording/RecordClock.h"

#include "platform/DayNumber.h"

#include <QElapsedTimer>

namespace recording {

namespace {

class SystemClock : public RecordClock {
public:
    SystemClock() { timer_.start(); }
    qint64 steadyMs() const override { return timer_.elapsed(); }
    double day() const override { return daynumber::now(); }

private:
    QElapsedTimer timer_;
};

} // namespace

RecordClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace recording

#pragma once
// The clocks a recording runs by: a steady millisecond count that schedules
// the ticks, and the PC's wall-clock time that stamps each record. Tests and
// benchmarks hand in a clock they move by hand.

#include <QtGlobal>

namespace recording {

class RecordClock {
public:
    virtual ~RecordClock() = default;
    // Milliseconds on a steady clock (never jumps with the wall clock).
    virtual qint64 steadyMs() const = 0;
    // The PC's wall-clock time now, as a day number.
    virtual double day() const = 0;
};

// The machine's clocks.
RecordClock& systemClock();

// A clock that stands still until moved: both times advance together.
class ManualClock : public RecordClock {
public:
    explicit ManualClock(double startDay = 46000.5) : day_(startDay) {}
    qint64 steadyMs() const override { return ms_; }
    double day() const override { return day_; }
    void advanceMs(qint64 ms)
    {
        ms_ += ms;
        day_ += static_cast<double>(ms) / 86400000.0;
    }

private:
    qint64 ms_ = 1000000;
    double day_;
};

} // namespace recording

#pragma once
// Recording on the PC: at every tick the recorder reads every channel's
// current value (command 0) and appends one record, stamped with the PC's
// time of the reading, to a measurement data set with per-record times. It
// turns any instrument on the bus into a logger, with or without a logger
// of its own.
//
// Nothing recorded is lost: each record goes to the journal on the disk at
// its tick (RecordJournal.h); stopping writes the .bmd in one piece and then
// removes the journal. A journal that cannot be written stops the recording
// with the records kept in memory.
//
// A tick that finds the instrument gone appends a record of error-marked
// values (a gap in a chart, the error text in the grid) and the next tick
// tries again. A tick waits while the bus is taken by a search, a window's
// load or a view file's load, and while a logger dialog or read-out has
// claimed this instrument; it then runs as soon as it may, stamped with its
// real time, and the ticks after it keep their places on the interval grid.
//
// The recorder has no timer of its own: a driver (RecordTimer, or a test
// moving a ManualClock) calls poll().

#include "data/FileError.h"
#include "data/MeasurementDataSet.h"
#include "recording/RecordClock.h"
#include "recording/RecordJournal.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace recording {

constexpr int32_t kMinIntervalSeconds = 1;
constexpr int32_t kMaxIntervalSeconds = 86400;
constexpr int32_t kDefaultIntervalSeconds = 10;

// Error markers the recorder writes: a channel that answered with a bus
// status instead of a value, and a tick that found the instrument gone.
// Both are read by the library as a general value error.
constexpr double kStatusMarkerBase = 100001000.0; // + |status|
constexpr double kNoAnswerMarker = 100003999.0;
inline double statusMarker(int16_t status) { return kStatusMarkerBase + (status < 0 ? -status : status); }

// Whether a tick may use the bus now.
enum class BusGate {
    Free,
    Busy,    // the bus is taken for the whole program (search, loads)
    Claimed, // a logger dialog or read-out has claimed this instrument
};
using GateFn = std::function<BusGate(int16_t base)>;
// The program's rule: busy while a search, a device window's load or a view
// file's load runs; claimed while buslink::claimOn(base) says so.
BusGate programBusGate(int16_t base);

struct RecordOptions {
    int16_t base = 0;
    int32_t intervalSeconds = kDefaultIntervalSeconds;
    int32_t maxRecords = 0;         // 0: no limit
    int64_t maxDurationSeconds = 0; // 0: no limit; records at 0, i, 2i .. up to this
    QString target;                 // the .bmd written at the stop
    QString journal;                // empty: journalPathFor(target)
    QString caption;                // the window caption, kept in the journal
};

// The journal beside `target`: the same name with ".kvjournal" added.
QString journalPathFor(const QString& target);

// Makes `set` (holding the instrument description) a recording's set: one
// data channel per instrument channel with its unit and kind, no records,
// per-record times. Empty error when the description fits a data file.
kxdata::FileError prepareRecordingSet(kxdata::MeasurementDataSet& set, int32_t intervalSeconds);

class PcRecorder : public QObject {
    Q_OBJECT
public:
    enum class State {
        Ready,     // not started
        Recording,
        Waiting,   // the last tick found the instrument gone
        Paused,    // a due tick waits for the bus or the instrument
        Finished,  // stopped, the file written, the journal removed
        Failed,    // stopped by a journal or file error; records kept in memory
    };
    enum class Tick { NotDue, Deferred, Recorded, NoAnswer, Ended };

    // `set` must outlive the recorder and hold a prepared recording set.
    PcRecorder(kxdata::MeasurementDataSet& set, RecordOptions options, RecordClock& clock = systemClock(),
               GateFn gate = programBusGate, QObject* parent = nullptr);
    ~PcRecorder() override;

    // Creates the journal and makes the first tick due at once.
    kxdata::FileError start();
    // Runs the tick when it is due and the bus lets it.
    Tick poll();
    // Ends the recording: writes the target in one piece, then removes the
    // journal. On failure the journal stays and the records stay in memory.
    kxdata::FileError stop();

    State state() const { return state_; }
    bool running() const { return state_ == State::Recording || state_ == State::Waiting || state_ == State::Paused; }
    BusGate pausedBy() const { return pausedBy_; }
    int32_t records() const { return set_.P_Daten_Datensaetze(); }
    // Milliseconds until the next tick is due (0 when due now).
    qint64 msToNextTick() const;
    // Wall-clock time of the next tick, as a day number.
    double nextTickDay() const;
    const RecordOptions& options() const { return options_; }
    const kxdata::FileError& failure() const { return failure_; }
    // What failed: the journal (while recording) or the target (at the stop).
    bool failedOnJournal() const { return failedOnJournal_; }
    const std::vector<double>& lastValues() const { return last_; }
    const std::vector<int16_t>& lastStatuses() const { return lastStatus_; }

signals:
    void recorded(int32_t count);
    void stateChanged();
    // The record or duration limit was reached and the stop has run
    // (`error` empty when the file was written).
    void ended(const kxdata::FileError& error);

private:
    void setState(State s);
    void fail(const kxdata::FileError& e, bool journal);
    bool limitReached() const;

    kxdata::MeasurementDataSet& set_;
    RecordOptions options_;
    RecordClock& clock_;
    GateFn gate_;
    JournalWriter journal_;
    State state_ = State::Ready;
    BusGate pausedBy_ = BusGate::Free;
    kxdata::FileError failure_;
    bool failedOnJournal_ = false;
    qint64 startMs_ = 0;
    double startDay_ = 0;
    int64_t nextIndex_ = 0; // the next tick's place on the grid
    std::vector<double> last_;
    std::vector<int16_t> lastStatus_;
};

} // namespace recording

#pragma once
// Reading an instrument's logger memory into the window's data set: cyclic
// recordings channel by channel in blocks of 120 values, manual records one
// by one with their own times, the L-Id texts of manual records, and the
// hand-over of the new data to the diagrams showing this window's channels.

#include "logger/LoggerWindow.h"

#include <QString>
#include <cstdint>

namespace logger {

constexpr int kBlockSize = 120;
constexpr int kBlockAttempts = 4;
constexpr int kMaxReadChannels = 10;  // L-Id channel included
constexpr int kMaxLidTexts = 51;
constexpr int kMaxLidLength = 255;
// More records than any logger memory holds: a larger count is a garbled
// answer, not something to allocate for.
constexpr int32_t kMaxDatensaetze = 4000000;

// Results of LeseLoggerspeicher.
constexpr int16_t kReadDone = 0;
constexpr int16_t kNoChannel = 505;
constexpr int16_t kReadError = 19496;

// Status returned for a block that arrived short on every attempt.
constexpr int16_t kShortBlockStatus = -24;

// The progress display of a read-out and its Cancel button. The default
// implementation drives frm_WaitProgress.
class ReadoutProgress {
public:
    virtual ~ReadoutProgress() = default;
    virtual void begin(const QString& caption) = 0;
    virtual void setValue(int percent) = 0;
    // Repaint and let pending events run once (Cancel can be pressed).
    virtual void yield() = 0;
    // Repaint only.
    virtual void repaint() = 0;
    virtual bool cancelPressed() = 0;
    virtual void end() = 0;
};

ReadoutProgress& defaultReadoutProgress();

// How a read-out ended, for callers that act on it (the unattended
// read-out writes and clears only after a full one).
struct ReadoutOutcome {
    enum Kind {
        NotRead, // refused before anything was read (the data set is as it was, or emptied)
        Full,    // every record of the recording is in the data set
        Cut,     // cancelled or a block failed: only the complete blocks are kept
        Failed,  // nothing kept (first block or a manual record failed, or cancelled in block 1)
    };
    Kind kind = NotRead;
    int32_t expected = 0; // records the recording holds
    int16_t status = 0;   // bus status of the failed block, 0 when none
};

// Reads recording `aufzeichnungNr` (0-based; -1 the newest; only used for
// multi-recording loggers) into the window's data set. Returns kReadDone
// (also when nothing was read), kNoChannel or kReadError.
int16_t LeseLoggerspeicher(ILoggerWindow& w, int16_t& aufzeichnungNr, ReadoutProgress* progress = nullptr,
                           ReadoutOutcome* outcome = nullptr);

// Reads `count` values from `address` starting at record `first` (cyclic:
// code 224, one value per record; manual: code 260, value 1 the time and
// values 2.. the channels) into `buffer`, at most four attempts. 0 when the
// instrument delivered exactly `count` values.
int16_t LeseLoggerBlock(int16_t address, int32_t first, int16_t count, double* buffer, bool cyclic);

// Reads the L-Id texts into the data set (LoggerLIDZahl of LoggerLIDLaenge
// characters each); on failure the texts are empty and a warning is shown.
void ZusLoggerKanal1TexteLesen(int16_t base, kxdata::MeasurementDataSet& data);

// Hands the data set of device slot `slot` to every open diagram window.
void DiagrammeAktualisieren(int slot);

} // namespace logger

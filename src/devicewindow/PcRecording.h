#pragma once
// A device window's recording on the PC: starts the recorder on the window's
// data set from the dialog's choice, drives it, says what it does (title and
// status), hands each new record to the window, asks before a stop that the
// user did not choose, and reports a failed journal or file.

#include "devicewindow/frm_PcAufzeichnung.h"
#include "recording/PcRecorder.h"
#include "recording/RecordTimer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace devicewindow {

// What the recording needs of its window.
class IRecordingHost {
public:
    virtual ~IRecordingHost() = default;
    virtual kxdata::MeasurementDataSet& recordingSet() = 0;
    virtual int16_t recordingBase() const = 0;
    virtual QString recordingCaption() const = 0;
    virtual QWidget* recordingParent() { return nullptr; }
    // The recording's state changed: title, status bar, menus.
    virtual void recordingChanged() {}
    // Record `n` was appended: grid, measurements panel, diagrams.
    virtual void recordAppended(int32_t n) { (void)n; }
    // The set holds records not yet in a file (or they reached `path`).
    virtual void recordingUnsaved() {}
    virtual void recordingSaved(const QString& path) { (void)path; }
};

class PcRecording : public QObject {
    Q_OBJECT
public:
    explicit PcRecording(IRecordingHost& host, QObject* parent = nullptr);
    ~PcRecording() override;

    // Makes the window's set a recording set and starts; false (after a
    // message) when it could not start.
    bool start(const PcRecordingChoice& choice, recording::RecordClock& clock = recording::systemClock());
    bool running() const { return recorder_ && recorder_->running(); }
    // Stops and writes the file; false (after a message) when the file could
    // not be written (the records stay in the window and the journal).
    bool stop();
    // Before a close: asks whether to stop; true when nothing runs any more.
    bool askStop();

    // "Recording on PC: 12 records, next at 10:22:30", waiting or paused;
    // empty when nothing runs.
    QString statusText() const;
    recording::PcRecorder* recorder() const { return recorder_.get(); }
    QString target() const { return target_; }

private:
    void onStateChanged();
    void onEnded(const kxdata::FileError& e);
    void finished(const kxdata::FileError& e);

    IRecordingHost& host_;
    std::unique_ptr<recording::PcRecorder> recorder_;
    std::unique_ptr<recording::RecordTimer> timer_;
    QString target_;
    bool journalReported_ = false;
};

} // namespace devicewindow

#include "devicewindow/PcRecording.h"

#include "data/FileError.h"
#include "platform/UiServices.h"
#include "recording/RecordingFiles.h"
#include "shell/Texts.h"

#include <QDateTime>
#include <QLocale>

#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

using texts::T;

namespace devicewindow {

PcRecording::PcRecording(IRecordingHost& host, QObject* parent) : QObject(parent), host_(host) {}

PcRecording::~PcRecording()
{
    // A window torn down without its close (the program ends) leaves the
    // journal for the next start's recovery; the timer goes first.
    timer_.reset();
    recorder_.reset();
}

bool PcRecording::start(const PcRecordingChoice& choice, recording::RecordClock& clock)
{
    if (running())
        return true;
    kxdata::MeasurementDataSet& set = host_.recordingSet();
    QWidget* parent = host_.recordingParent();
    const QString title = T(1832) + QStringLiteral(": ") + host_.recordingCaption();
    if (kxdata::FileError e = recording::prepareRecordingSet(set, choice.intervalSeconds)) {
        ui::message(parent, T(1858) + QLatin1Char('\n') + kxdata::errorMessageText(e), ui::Icon::Warning, title);
        return false;
    }
    target_ = choice.file.isEmpty() ? recording::defaultTargetFor(set.P_LoggerTyp, host_.recordingBase(), clock.day())
                                    : choice.file;
    recording::RecordOptions o;
    o.base = host_.recordingBase();
    o.intervalSeconds = choice.intervalSeconds;
    o.maxRecords = choice.maxRecords;
    o.maxDurationSeconds = choice.maxDurationSeconds;
    o.target = target_;
    o.caption = host_.recordingCaption();
    timer_.reset();
    recorder_ = std::make_unique<recording::PcRecorder>(set, o, clock);
    if (kxdata::FileError e = recorder_->start()) {
        ui::message(parent,
                    T(1858) + QLatin1Char('\n') + recorder_->options().journal + QLatin1Char('\n')
                        + kxdata::errorMessageText(e),
                    ui::Icon::Warning, title);
        recorder_.reset();
        host_.recordingChanged();
        return false;
    }
    recording::registerJournal(recorder_->options().journal);
    journalReported_ = false;
    connect(recorder_.get(), &recording::PcRecorder::recorded, this, [this](int32_t n) {
        host_.recordAppended(n);
        host_.recordingChanged();
    });
    connect(recorder_.get(), &recording::PcRecorder::stateChanged, this, &PcRecording::onStateChanged);
    connect(recorder_.get(), &recording::PcRecorder::ended, this, &PcRecording::onEnded);
    host_.recordingUnsaved();
    host_.recordingChanged();
    timer_ = std::make_unique<recording::RecordTimer>(recorder_.get());
    timer_->start();
    return true;
}

void PcRecording::onStateChanged()
{
    if (recorder_ && recorder_->state() == recording::PcRecorder::State::Failed && recorder_->failedOnJournal()
        && !journalReported_) {
        journalReported_ = true;
        host_.recordingUnsaved();
        host_.recordingChanged();
        ui::message(host_.recordingParent(),
                    T(1853) + QLatin1Char('\n') + recorder_->options().journal + QLatin1Char('\n')
                        + kxdata::errorMessageText(recorder_->failure()),
                    ui::Icon::Warning, T(1832) + QStringLiteral(": ") + host_.recordingCaption());
        return;
    }
    host_.recordingChanged();
}

void PcRecording::onEnded(const kxdata::FileError& e)
{
    finished(e);
}

void PcRecording::finished(const kxdata::FileError& e)
{
    if (timer_)
        timer_->stop();
    if (e) {
        host_.recordingUnsaved();
        ui::message(host_.recordingParent(),
                    T(1854) + QLatin1Char('\n') + recorder_->options().journal + QLatin1Char('\n')
                        + kxdata::errorMessageText(e),
                    ui::Icon::Critical, T(1832) + QStringLiteral(": ") + host_.recordingCaption());
    } else {
        recording::unregisterJournal(recorder_->options().journal);
        if (recorder_->records() > 0)
            host_.recordingSaved(target_);
    }
    host_.recordingChanged();
}

bool PcRecording::stop()
{
    if (!recorder_)
        return true;
    if (recorder_->state() == recording::PcRecorder::State::Finished)
        return true;
    if (recorder_->state() == recording::PcRecorder::State::Failed && recorder_->failedOnJournal()) {
        // The journal broke: the records live in the window only, and the
        // user saves them where there is room.
        if (timer_)
            timer_->stop();
        host_.recordingChanged();
        return true;
    }
    const kxdata::FileError e = recorder_->stop();
    finished(e);
    return !e;
}

bool PcRecording::askStop()
{
    if (!running())
        return true;
    const ui::Answer a = ui::message(host_.recordingParent(), T(1852), ui::Icon::Question,
                                     T(1832) + QStringLiteral(": ") + host_.recordingCaption(), ui::Buttons::YesNo);
    if (a != ui::Answer::Yes)
        return false;
    return stop();
}

QString PcRecording::statusText() const
{
    if (!running())
        return {};
    QString s = T(1832) + QStringLiteral(": ") + QString::number(recorder_->records()) + QLatin1Char(' ') + T(1847);
    switch (recorder_->state()) {
    case recording::PcRecorder::State::Waiting:
        return s + QStringLiteral(", ") + T(1849);
    case recording::PcRecorder::State::Paused:
        return s + QStringLiteral(", ")
               + T(recorder_->pausedBy() == recording::BusGate::Claimed ? 1850 : 1851);
    default:
        break;
    }
    const QDateTime next = daynumber::toDateTimeUtc(recorder_->nextTickDay());
    return s + QStringLiteral(", ") + T(1848) + QLatin1Char(' ') + next.time().toString(regional::formats().longTimeFormat);
}

} // namespace devicewindow

#include "recording/PcRecorder.h"

#include "data/BmdFile.h"
#include "devicelink/BusClaims.h"
#include "devicelink/ChannelValue.h"
#include "ordalink/Ordalink.h"
#include "shell/AppState.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <new>

using kxdata::FileError;
using kxdata::MeasurementDataSet;

namespace recording {

BusGate programBusGate(int16_t base)
{
    const AppState& app = appState();
    if (app.SearchDialogOpen || app.DeviceWindowLoading || app.ViewFileLoading)
        return BusGate::Busy;
    if (buslink::claimOn(base) != buslink::ClaimReason::None)
        return BusGate::Claimed;
    return BusGate::Free;
}

QString journalPathFor(const QString& target)
{
    return target.isEmpty() ? QString() : target + QStringLiteral(".kvjournal");
}

FileError prepareRecordingSet(MeasurementDataSet& set, int32_t intervalSeconds)
{
    const int g = set.GeraeteKanalzahl();
    if (g < 1)
        return FileError::badCounts(QStringLiteral("the instrument has no channels"));
    if (g > kxdata::kMaxDataChannels)
        return FileError::badCounts(QStringLiteral("%1 channels; a data file holds at most %2")
                                        .arg(g)
                                        .arg(kxdata::kMaxDataChannels));
    set.reset(g, 0);
    for (int c = 1; c <= g; ++c) {
        const kxdata::InstrumentChannel& ic = set.instrumentChannel(c);
        kxdata::DataChannel& dc = set.channel(c);
        dc.DatenEinheitCode = ic.KanalEinheitCode;
        dc.DatenEinheit = ic.KanalEinheit.isEmpty() ? QStringLiteral(" ") : ic.KanalEinheit;
        dc.DatenMessartCode = ic.KanalMessartCode;
        // Named as a logger read-out names its channels.
        dc.DatenMessart = QString::number(c);
        if (!ic.KanalMessart.isEmpty() && ic.KanalMessart != QLatin1String(" "))
            dc.DatenMessart += QStringLiteral(": ") + ic.KanalMessart;
        dc.DatenMessart.truncate(kxdata::kKindTextLength);
    }
    set.ZusLoggerKanaele = 0;
    set.DatenZyklisch = 0;
    set.DatenZykluszeit = intervalSeconds;
    set.DatenVorhanden = true;
    return {};
}

PcRecorder::PcRecorder(MeasurementDataSet& set, RecordOptions options, RecordClock& clock, GateFn gate,
                       QObject* parent)
    : QObject(parent), set_(set), options_(std::move(options)), clock_(clock), gate_(std::move(gate))
{
    options_.intervalSeconds = std::clamp(options_.intervalSeconds, kMinIntervalSeconds, kMaxIntervalSeconds);
    if (options_.journal.isEmpty())
        options_.journal = journalPathFor(options_.target);
    if (!gate_)
        gate_ = programBusGate;
}

PcRecorder::~PcRecorder() = default;

FileError PcRecorder::start()
{
    if (state_ != State::Ready)
        return FileError::accessError(QStringLiteral("the recording has already run"));
    if (options_.base <= 0 || set_.DatenKanalzahl() < 1)
        return FileError::badCounts(QStringLiteral("no instrument channels to record"));
    if (options_.journal.isEmpty())
        return FileError::accessError(QStringLiteral("no file to record into"));
    startMs_ = clock_.steadyMs();
    startDay_ = clock_.day();
    set_.LoggerdatenStart = startDay_;
    set_.LoggerdatenStopp = startDay_;
    set_.DatenZyklisch = 0;
    set_.DatenZykluszeit = options_.intervalSeconds;
    JournalInfo info;
    info.target = QFileInfo(options_.target).absoluteFilePath();
    info.caption = options_.caption;
    info.base = options_.base;
    info.intervalSeconds = options_.intervalSeconds;
    info.startDay = startDay_;
    if (FileError e = journal_.create(options_.journal, set_, info)) {
        failure_ = e;
        failedOnJournal_ = true;
        return e;
    }
    nextIndex_ = 0;
    setState(State::Recording);
    return {};
}

qint64 PcRecorder::msToNextTick() const
{
    const qint64 due = startMs_ + nextIndex_ * qint64(options_.intervalSeconds) * 1000;
    return std::max<qint64>(0, due - clock_.steadyMs());
}

double PcRecorder::nextTickDay() const
{
    return clock_.day() + static_cast<double>(msToNextTick()) / 86400000.0;
}

bool PcRecorder::limitReached() const
{
    if (options_.maxRecords > 0 && records() >= options_.maxRecords)
        return true;
    return options_.maxDurationSeconds > 0 && nextIndex_ * int64_t(options_.intervalSeconds) > options_.maxDurationSeconds;
}

PcRecorder::Tick PcRecorder::poll()
{
    if (!running() || msToNextTick() > 0)
        return Tick::NotDue;
    const BusGate gate = gate_(options_.base);
    if (gate != BusGate::Free) {
        pausedBy_ = gate;
        setState(State::Paused);
        return Tick::Deferred;
    }
    pausedBy_ = BusGate::Free;

    const int k = set_.DatenKanalzahl();
    last_.assign(static_cast<size_t>(k), 0.0);
    lastStatus_.assign(static_cast<size_t>(k), 0);
    const double stamp = clock_.day();
    bool gone = false;
    for (int c = 0; c < k && !gone; ++c) {
        const buslink::ChannelValue v = buslink::readChannelValue(static_cast<int16_t>(options_.base + c));
        lastStatus_[static_cast<size_t>(c)] = v.status;
        if (v.status == ordalink::kNotFound || v.status == ordalink::kNoAnswer)
            gone = true;
        else if (v.status == 0 || v.status == ordalink::kValueWarning)
            last_[static_cast<size_t>(c)] = v.value;
        else
            last_[static_cast<size_t>(c)] = statusMarker(v.status);
    }
    if (gone) {
        std::fill(last_.begin(), last_.end(), kNoAnswerMarker);
        std::fill(lastStatus_.begin(), lastStatus_.end(), ordalink::kNotFound);
    }
    // The ticks after a late one keep their places on the grid.
    const qint64 interval = qint64(options_.intervalSeconds) * 1000;
    nextIndex_ = std::max<int64_t>(nextIndex_ + 1, (clock_.steadyMs() - startMs_) / interval + 1);

    try {
        set_.appendRecord(stamp, last_.data());
    } catch (const std::bad_alloc&) {
        fail(FileError::outOfMemory(), false);
        return Tick::Ended;
    }
    set_.LoggerdatenStopp = stamp;
    if (FileError e = journal_.append(stamp, last_.data(), k)) {
        fail(e, true);
        emit recorded(records());
        return Tick::Ended;
    }
    setState(gone ? State::Waiting : State::Recording);
    emit recorded(records());
    if (limitReached()) {
        const FileError e = stop();
        emit ended(e);
        return Tick::Ended;
    }
    return gone ? Tick::NoAnswer : Tick::Recorded;
}

FileError PcRecorder::stop()
{
    if (state_ == State::Ready || state_ == State::Finished)
        return {};
    journal_.close();
    if (records() > 0) {
        if (FileError e = kxdata::saveBmd(set_, options_.target)) {
            fail(e, false);
            return e;
        }
    }
    journal_.remove();
    failure_ = {};
    setState(State::Finished);
    return {};
}

void PcRecorder::fail(const FileError& e, bool journal)
{
    journal_.close();
    failure_ = e;
    failedOnJournal_ = journal;
    setState(State::Failed);
}

void PcRecorder::setState(State s)
{
    if (s == state_)
        return;
    state_ = s;
    emit stateChanged();
}

} // namespace recording

/*
 * Reads loggers on the bus without anyone watching and saves each recording to files. run prepares
 * the output directory, the optional state file and the CSV settings, then opens the interface or
 * searches the bus, and reads each address's identity before passing it to readInstrument.
 * readInstrument loads an InstrumentSession, stops a running recording when allowed, and reads and
 * saves each recording, leaving out records the state file already holds. After that it clears or
 * restarts the logger as asked. Messages go to `report_`, and each file written goes to
 * `fileDone_` at the very end, carrying the final stop, clear and restart flags.
 */
#include "logger/UnattendedReadout.h"

#include "data/DataSettings.h"
#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "logger/InstrumentSession.h"
#include "logger/LoggerBus.h"
#include "logger/LoggerCommands.h"
#include "logger/ReadoutFiles.h"
#include "ordalink/Ordalink.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QDir>
#include <memory>
#include <optional>

using texts::T;

namespace logger {

namespace {

// Request codes of the identity read and the logger status read; kStatusRecording is the status
// value the code treats as a running recording.
constexpr int16_t kCodeIdentity = 12;
constexpr int16_t kCodeStatus = 229;
constexpr int32_t kStatusRecording = 1;
// Records already saved are recognised by their time; half a second is
// below every recording interval and above any rounding of computed times.
constexpr double kSameRecordTolerance = 0.5 / 86400.0;

QString recordingText(int recording)
{
    // T(1939), a space and the number padded to two digits, e.g. recording 3 gives "... 03".
    return T(1939) + QLatin1Char(' ') + QStringLiteral("%1").arg(recording, 2, 10, QLatin1Char('0'));
}

// The logger status (code 229): the long answer, or the failing status.
struct StatusAnswer {
    int16_t status = 0;
    int32_t value = 0;
};
StatusAnswer loggerStatus(int16_t base)
{
    Request r;
    StatusAnswer a;
    // `value` is copied from r.lv whatever the status, so callers test `status` (negative means
    // the request failed) before using it.
    a.status = r.send(base, kCodeStatus, 0, 0);
    a.value = r.lv;
    return a;
}

// Nobody watches: no progress to show, nobody to press Cancel.
class NoProgress : public ReadoutProgress {
public:
    void begin(const QString&) override {}
    void setValue(int) override {}
    void yield() override {}
    void repaint() override {}
    // Never reports Cancel, so a read-out without a progress object always runs to its end.
    bool cancelPressed() override { return false; }
    void end() override {}
};

} // namespace

UnattendedReadout::UnattendedReadout(const UnattendedOptions& options, std::function<void(const QString&)> report,
                                     std::function<void(const ReadoutFile&)> fileDone, ReadoutProgress* progress)
    : options_(options), report_(std::move(report)), fileDone_(std::move(fileDone)), progress_(progress)
{
    // A null progress is replaced by one shared function-local instance that lives until program
    // end, so `progress_` is never null afterwards.
    if (!progress_) {
        static NoProgress none;
        progress_ = &none;
    }
}

UnattendedReadout::~UnattendedReadout() = default;

int UnattendedReadout::run()
{
    QDir dir(options_.outDir);
    // The output directory is created with all missing parents; if that fails the run ends with 1
    // before the bus is touched.
    if (!dir.exists() && !QDir().mkpath(options_.outDir)) {
        report_(options_.outDir + QStringLiteral(": ") + T(1668));
        return 1;
    }
    if (options_.newOnly) {
        // With --new-only the state file sits in the output directory. One that exists but can't
        // be read ends the whole run with its error rather than starting from an empty state.
        state_ = std::make_unique<ReadoutStateFile>(dir.filePath(ReadoutStateFile::fileName()));
        QString error;
        if (!state_->load(&error)) {
            report_(error);
            return 1;
        }
    }
    if (options_.csv)
        csvSettings_ = kxdata::readExportSettings();

    AppState& app = appState();
    QVector<int16_t> addresses = options_.addresses;
    // Without given addresses the bus is searched, and every outcome but a list ends the run with
    // 1. With given addresses the interface is checked and opened on the configured port only when
    // not already open, and a negative status ends the run.
    if (addresses.isEmpty()) {
        const devicesearch::SearchOutcome found = devicesearch::runSearch();
        switch (found.kind) {
        case devicesearch::SearchOutcome::InterfaceFailed:
            report_(T(1718) + QStringLiteral(": ") + buslink::BusStatusText(found.status));
            return 1;
        case devicesearch::SearchOutcome::BusFailed:
            report_(buslink::BusStatusText(found.status));
            return 1;
        case devicesearch::SearchOutcome::NothingFound:
            report_(T(1710));
            return 1;
        case devicesearch::SearchOutcome::Listed:
            break;
        }
        addresses = devicesearch::found().FoundAddresses;
    } else {
        devicesearch::checkInterface();
        if (!app.InterfaceOpen) {
            const int16_t status = buslink::OpenInterface(static_cast<int16_t>(app.ComPort));
            if (status < 0) {
                report_(T(1718) + QStringLiteral(": ") + buslink::BusStatusText(status));
                return 1;
            }
            app.InterfaceOpen = true;
        }
    }

    // An address that does not answer the identity request, or answers with an error, is reported
    // and skipped. The remaining ones are still read, but the run then returns 1.
    bool allRead = true;
    for (const int16_t address : addresses) {
        // The identity as the search dialog's OK reads it before a window
        // opens.
        double d = 0;
        int32_t identity = 0;
        int16_t unused = 0;
        // Only the status and `identity` are used afterwards; `d` and `unused` just fill the call.
        const int16_t st = ordalink::bus().OLTransmit(address, kCodeIdentity, unused, &d, identity);
        const QString listed = T(1002) + QLatin1Char(' ') + QStringLiteral("%1").arg(int(address), 2, 10, QLatin1Char('0'));
        if (st == ordalink::kNotFound) {
            report_(T(1729) + QStringLiteral(": ") + listed);
            allRead = false;
            continue;
        }
        if (st != 0) {
            report_(listed + QStringLiteral(": ") + buslink::BusStatusText(st));
            allRead = false;
            continue;
        }
        if (!readInstrument(address, identity))
            allRead = false;
    }
    // The interface is closed and marked closed after the last address, whatever the results.
    ordalink::bus().OLCloseCom();
    app.InterfaceOpen = false;
    return allRead ? 0 : 1;
}

bool UnattendedReadout::readInstrument(int16_t address, int32_t identity)
{
    // Returns false for each failure it reports; a unit that is no logger, or a logger switched
    // off, is no failure and returns true without reading.
    const QString caption = devicesearch::listText(address, identity);
    InstrumentSession s(address, caption);
    if (!s.load()) {
        report_(caption + QStringLiteral(": ") + s.failure());
        return false;
    }
    // The first two runs of a window's timer: the clock, then the record
    // count (a manual logger's count comes only from there).
    if (!s.LeseEchtzeit() || !s.LeseEchtzeit())
        return false;
    LoggerState& ls = s.loggerState();
    if (!ls.isLogger() || ls.LoggerDeaktiviert())
        return true;

    const QString prefix = caption + QStringLiteral(": ");
    StatusAnswer status = loggerStatus(address);
    if (status.status < 0) {
        report_(prefix + buslink::BusStatusText(status.status));
        return false;
    }
    // What a restart brings back: the mode and interval the logger had.
    const bool cyclic = ls.LoggerZyklisch != 0;
    // The multi-recording flag counts only for a cyclic logger; otherwise the logger is read as a
    // single recording.
    const bool multi = ls.LoggerMehrfach != 0 && cyclic;
    const int32_t interval = ls.LoggerZykluszeit;
    bool stopped = false;
    // A running recording is stopped only with stopRunning, else the instrument is a failure.
    // After the stop and a 0.1 s wait the status is read again; a failed read or a logger still
    // recording ends here.
    if (status.value == kStatusRecording) {
        if (!options_.stopRunning) {
            report_(prefix + T(1660));
            return false;
        }
        LoggerStop(s);
        WaitSeconds(0.1f);
        status = loggerStatus(address);
        if (status.status < 0 || status.value == kStatusRecording) {
            report_(prefix + T(1667) +
                    (status.status < 0 ? QStringLiteral(": ") + buslink::BusStatusText(status.status) : QString()));
            return false;
        }
        stopped = true;
    }

    // Clearing, and restarting (a single-recording logger starts afresh),
    // give up the records on the instrument: then only a file read back and
    // found equal counts as saved.
    const bool verify = options_.clearAfter || (options_.restart && stopped);
    // An empty loader makes saveReadout skip the read-back when no verification is needed.
    const BmdLoader noReadBack;

    bool ok = true;
    bool allSaved = true;
    std::vector<ReadoutFile> files;
    // E.g. a multi logger reporting 4 recordings reads 4; a single or manual logger reads one
    // recording when it has data and none otherwise.
    const int recordings = multi ? ls.Aufzeichnungen : (ls.LoggerHasData() ? 1 : 0);
    const QDir dir(options_.outDir);
    const QString serial = serialText(identity);
    // The loop ends once the session is lost. `r` is the instrument's 0-based recording index,
    // while `recording` is the 1-based number used in messages and the state file.
    for (int r = 0; r < recordings && !s.lost(); ++r) {
        const int recording = r + 1;
        const QString where = prefix + (multi ? recordingText(recording) + QStringLiteral(": ") : QString());
        int16_t nr = static_cast<int16_t>(r);
        ReadoutOutcome outcome;
        LeseLoggerspeicher(s, nr, progress_, &outcome);
        if (s.lost())
            break;
        kxdata::MeasurementDataSet& read = s.dataSet();
        // An unread, empty recording of a multi logger is passed over silently. Any other outcome
        // but Full or Cut is a failure and sets allSaved false, which blocks clearing.
        if (outcome.kind == ReadoutOutcome::NotRead && ls.Info_Datensaetze < 1 && multi)
            continue; // an empty recording: nothing to save
        if (outcome.kind != ReadoutOutcome::Full && outcome.kind != ReadoutOutcome::Cut) {
            report_(where + T(1665));
            ok = allSaved = false;
            continue;
        }
        // A cut read is still saved, but reported with the count read against `outcome.expected`,
        // and allSaved turns false.
        if (outcome.kind == ReadoutOutcome::Cut) {
            report_(where + T(1665) + QStringLiteral(": ") + QString::number(read.P_Daten_Datensaetze()) +
                    QLatin1Char(' ') + T(1673) + QLatin1Char(' ') + QString::number(outcome.expected) +
                    QLatin1Char(' ') + T(1674));
            ok = allSaved = false;
        }

        std::optional<kxdata::MeasurementDataSet> newer;
        const kxdata::MeasurementDataSet* toSave = &read;
        if (state_) {
            // Leading records no later than the saved newest time plus half a second count as
            // saved. E.g. saved time t and records at t - 60 s, t and t + 60 s give saved = 2, so
            // the copy keeps only the third. When all are saved, nothing is written and no file is
            // reported; a copy is made only when some records are dropped.
            if (const std::optional<double> last = state_->last(serial, recording)) {
                int32_t saved = 0;
                const int32_t n = read.P_Daten_Datensaetze();
                while (saved < n && read.Daten_T(saved + 1) <= *last + kSameRecordTolerance)
                    ++saved;
                if (saved == n) {
                    report_(where + T(1670));
                    continue;
                }
                if (saved > 0) {
                    newer.emplace(read);
                    newer->dropFirstRecords(saved);
                    toSave = &*newer;
                }
            }
        }

        const int32_t n = toSave->P_Daten_Datensaetze();
        // The name comes from the first record kept, so a trimmed save is named after its first
        // new record.
        const QString base = readoutBaseName(address, s.info().P_LoggerTyp, identity, toSave->Daten_T(1));
        const SavedFiles saved = saveReadout(*toSave, dir, base, csvSettings_, caption, verify ? readBack_ : noReadBack);
        if (!saved.failure.isEmpty()) {
            report_(where + saved.failure);
            ok = allSaved = false;
        }
        // A file not written, or not verified when verification was needed, is neither passed to
        // fileDone_ nor entered in the state file, so a later --new-only run still sees its
        // records as new.
        if (saved.bmd.isEmpty() || (verify && !saved.verified))
            continue;
        ReadoutFile f;
        f.address = address;
        f.instrument = caption;
        f.type = s.info().P_LoggerTyp;
        f.serial = serial;
        f.recording = recording;
        f.records = n;
        f.first = toSave->Daten_T(1);
        f.last = toSave->Daten_T(n);
        f.file = saved.bmd;
        f.csvFile = saved.csv;
        // Only a Full read is `complete`; a file from a Cut read is kept and reported as
        // incomplete.
        f.complete = outcome.kind == ReadoutOutcome::Full;
        files.push_back(f);
        // The state file is saved after each file, so records already written stay remembered when
        // a later recording fails.
        if (state_) {
            state_->setLast(serial, recording, f.last);
            if (const kxdata::FileError e = state_->save()) {
                report_(state_->path() + QStringLiteral(": ") + T(1669) + QStringLiteral(": ") +
                        kxdata::errorMessageText(e));
                ok = allSaved = false;
            }
        }
    }
    if (s.lost())
        ok = allSaved = false;

    bool cleared = false;
    // The memory is cleared only when every recording was saved (and verified, since clearAfter
    // sets `verify`). It counts as cleared only when the state afterwards shows no data;
    // otherwise, or without everything saved, it is reported.
    if (options_.clearAfter && !s.lost()) {
        if (allSaved) {
            LoggerClear(s);
            cleared = !ls.LoggerHasData();
            if (!cleared) {
                report_(prefix + T(1664));
                ok = false;
            }
        } else {
            report_(prefix + T(1664));
        }
    }

    bool restarted = false;
    bool forget = cleared;
    // Only a logger this run stopped is restarted, with the mode and interval read before the
    // stop. A cyclic single-recording logger that still holds data is cleared first, and recording
    // starts only for a cyclic one. The restart counts only when a fresh status read shows
    // recording.
    if (options_.restart && stopped && !s.lost()) {
        // A multi-recording logger keeps its recordings when it starts a new
        // one; a single-recording logger starts afresh, so only after its
        // records are safe.
        if (allSaved || multi) {
            if (cyclic && !multi && !cleared && ls.LoggerHasData()) {
                LoggerClear(s);
                forget = !ls.LoggerHasData();
            }
            LoggerModusSetzen(s, cyclic, interval, nullptr);
            if (cyclic)
                LoggerAufzeichnungStarten(s, nullptr, caption);
            LeseLoggerzustand(s);
            const StatusAnswer now = loggerStatus(address);
            restarted = now.status >= 0 && now.value == kStatusRecording;
        }
        if (!restarted) {
            report_(prefix + T(1666));
            ok = false;
        }
    }

    // A cleared memory holds nothing saved before: times of new records may
    // even equal that of the last one saved (a restart within a second).
    if (state_ && forget) {
        // `forget` is set by a successful clear, whether from clearAfter or from the restart.
        state_->forget(serial);
        if (const kxdata::FileError e = state_->save()) {
            report_(state_->path() + QStringLiteral(": ") + T(1669) + QStringLiteral(": ") +
                    kxdata::errorMessageText(e));
            ok = false;
        }
    }

    // fileDone_ is called only after clearing and restarting, so every file carries the final
    // stopped, cleared and restarted flags.
    for (ReadoutFile& f : files) {
        f.stopped = stopped;
        f.cleared = cleared;
        f.restarted = restarted;
        fileDone_(f);
    }
    return ok;
}

} // namespace logger

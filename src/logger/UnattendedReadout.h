#pragma once
// Emptying every logger on the bus into files without a person at the
// screen: the instruments found as the search finds them (or the given
// addresses), each opened as a device window opens it, each logger read by
// the program's read-out (every recording of a multi-recording logger),
// each recording saved as a data file written atomically.
//
// Nothing on an instrument changes unless asked: a running recording is
// left running (and its logger not read) unless `stopRunning`; a logger is
// cleared only with `clearAfter` and only once every recording read from
// it is in a verified file; `restart` starts a stopped recording again
// after a verified read. Verified: read back with the program's reader and
// found equal to what came from the instrument. A plain read leaves the
// records on the instrument, so there the atomic, flushed write is enough
// and the files are not read back.

#include "data/CsvExport.h"
#include "logger/LoggerReadout.h"
#include "logger/ReadoutFiles.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace logger {

struct UnattendedOptions {
    QString outDir;
    QVector<int16_t> addresses; // empty: every instrument the search lists
    bool csv = false;
    bool newOnly = false;
    bool stopRunning = false;
    bool restart = false;
    bool clearAfter = false;
};

// One file written (or, with `complete` false, the part of a recording that
// could be read).
struct ReadoutFile {
    int16_t address = 0;
    QString instrument; // the caption a device window would carry
    QString type;
    QString serial;
    int recording = 1;  // from 1
    int32_t records = 0;
    double first = 0, last = 0;
    QString file, csvFile;
    bool complete = true;
    // What happened to the instrument after its recordings were saved.
    bool stopped = false, cleared = false, restarted = false;
};

class UnattendedReadout {
public:
    // `report` gets every failure and note for the user (one text each, in
    // the program's language); `fileDone` every instrument's files once the
    // instrument is finished; `progress` (optional) shows each read-out.
    UnattendedReadout(const UnattendedOptions& options, std::function<void(const QString&)> report,
                      std::function<void(const ReadoutFile&)> fileDone, ReadoutProgress* progress = nullptr);
    ~UnattendedReadout();

    // 0: every instrument read; 1: at least one failed or was not read (the
    // others are read and saved all the same).
    int run();

    // The reader that checks the files before an instrument's memory is
    // given up (the program's reader unless replaced).
    void setReadBack(BmdLoader reader) { readBack_ = std::move(reader); }

private:
    bool readInstrument(int16_t address, int32_t identity);

    UnattendedOptions options_;
    std::function<void(const QString&)> report_;
    std::function<void(const ReadoutFile&)> fileDone_;
    ReadoutProgress* progress_;
    std::unique_ptr<ReadoutStateFile> state_;
    std::optional<kxdata::ExportSettings> csvSettings_;
    BmdLoader readBack_ = programReader();
};

} // namespace logger

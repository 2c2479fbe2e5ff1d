#pragma once
// The files of an unattended read-out: safe names that never replace a file,
// the data file written atomically (and read back and compared before an
// instrument's memory is given up), the CSV export beside it, and the small
// state file that remembers, per instrument and recording, the newest record
// already saved.

#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/FileError.h"
#include "data/MeasurementDataSet.h"

#include <QDir>
#include <QString>
#include <functional>
#include <map>
#include <optional>

namespace logger {

// A name part that every file system takes: letters, digits, '-' and '.'
// stay, every run of other characters becomes one '_'.
QString fileNamePart(const QString& text);

// "A01_<type>_<identity as 8 hex digits>_<first record YYYY-MM-DD_HH-MM-SS>".
QString readoutBaseName(int16_t address, const QString& typeName, int32_t identity, double firstRecord);

// The identity number as the instrument's serial text (8 upper-case hex
// digits, as the type label shows it after "#").
QString serialText(int32_t identity);

// A day number as "YYYY-MM-DDTHH:MM:SS" (no time zone: the instrument's
// clock).
QString isoDayText(double day);

// Whether `back` (read from the file) holds exactly what `written` holds:
// same instrument, channels, mode and interval, record count, times (to a
// millisecond) and values (as the reader rounds them, to 6 decimals), L-Id
// texts. On a difference `why` names the first one.
bool sameRecords(const kxdata::MeasurementDataSet& written, const kxdata::MeasurementDataSet& back, QString* why);

struct SavedFiles {
    QString bmd;       // final path of the data file, empty when none
    QString csv;       // final path of the export, empty when none asked
    bool verified = false; // read back and found equal (only when asked)
    QString failure;   // what went wrong (for the user), empty on success
};

// How a written data file is read back for the check.
using BmdLoader = std::function<kxdata::BmdReadResult(const QString& path, kxdata::MeasurementDataSet& set)>;
// The program's own reader.
BmdLoader programReader();

// Writes `set` as `<dir>/<base>.bmd` (or with "_2", "_3", ... when a name
// is taken; with `csvSettings` the name of the .csv must be free as well),
// complete and flushed to the disk before it gets its name. With `readBack`
// the file is then read back with it and compared; a file that differs
// stays, but is not `verified` and gets no CSV export.
SavedFiles saveReadout(const kxdata::MeasurementDataSet& set, const QDir& dir, const QString& base,
                       const std::optional<kxdata::ExportSettings>& csvSettings, const QString& caption,
                       const BmdLoader& readBack);

// The state file of --new-only: per instrument serial and recording, the
// time of the newest record saved.
class ReadoutStateFile {
public:
    static QString fileName() { return QStringLiteral("korvexlog-readout-state.json"); }

    explicit ReadoutStateFile(const QString& path) : path_(path) {}
    // Reads the file; a missing file is an empty state. False with `error`
    // set when it exists but can't be read or isn't a state file.
    bool load(QString* error);
    // The newest record time saved for the recording, if any.
    std::optional<double> last(const QString& serial, int recording) const;
    void setLast(const QString& serial, int recording, double day);
    // The instrument's memory was cleared: whatever it records from now on
    // is new.
    void forget(const QString& serial) { last_.erase(serial); }
    // Writes the file atomically.
    kxdata::FileError save() const;
    const QString& path() const { return path_; }

private:
    QString path_;
    std::map<QString, std::map<int, double>> last_;
};

} // namespace logger

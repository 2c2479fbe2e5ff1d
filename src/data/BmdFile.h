#pragma once
// The binary measurement data file (.bmd): writer and reader.
//
// Layout (little-endian, byte offsets, bytes no field covers are zero):
//   0     int16   length L of the magic text (34, or 42 with the L-Id channel)
//   2     L       magic text
//   50    int32   format version (3 written; 1..3 read, above 3 refused)
//   99    int32   comment offset + 1
//   103   int32   comment length in bytes
//   999   int32   instrument channel count G (at most 30)
//   1003  int32   instrument ID
//   1099  30*G    instrument channels: unit code, kind code, decimals (int32
//                 each), range min, range max (double), 2 zero bytes
//   1999  int16   data channel count K (at most 19)
//   2003  int32   record count N
//   2007  int16   cyclic flag (0: every record carries its timestamp)
//   2011  int32   cycle time in seconds
//   2099  100*K   data channels: unit code (int32), kind text 40 bytes
//                 padded with blanks, 56 zero bytes
//   3999  double  start as day number
//   4007          records: [timestamp] value_1 .. value_K as doubles
//   then          comment bytes, then (L-Id variant) the L-Id block:
//                 count (int16), length (int16), 6 zero bytes, the texts.

#include "data/FileError.h"
#include "data/MeasurementDataSet.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace kxdata {

namespace bmd {
inline constexpr char kMagic[] = "Morvenhall binaere Messdaten-Datei";
inline constexpr char kMagicLid[] = "Morvenhall binaere Messdaten-Datei mit LID";
constexpr int kVersionWritten = 3;
constexpr qint64 kRecordBlockOffset = 4007;
constexpr int kMaxCommentRead = 32676;
} // namespace bmd

// Percent done, 0..100.
using ProgressFn = std::function<void(int percent)>;

// Refuses a set the file cannot hold (too many channels, a record block too
// large for the stored comment position). Empty error: it fits.
FileError checkWritable(const MeasurementDataSet& set);

// Writes the whole file to `out` (opened for writing, positioned at 0).
FileError writeBmd(const MeasurementDataSet& set, QIODevice& out, const ProgressFn& progress = {});

// Writes `path` safely: into a temporary file in the same folder that
// replaces the old file only once everything was written and flushed. On
// failure the old file is untouched.
FileError saveBmd(const MeasurementDataSet& set, const QString& path, const ProgressFn& progress = {});

struct BmdReadResult {
    enum Status { Ok, UnknownFormat, Failed };
    Status status = Failed;
    FileError error;       // for Failed
    int32_t version = 0;
    bool withLid = false;
    QString magic;
};

// Reads a whole file into `set`. `set` is replaced only on success; unit,
// kind and type texts come from the installed text provider.
BmdReadResult readBmd(QIODevice& in, MeasurementDataSet& set, const ProgressFn& progress = {});
BmdReadResult loadBmd(const QString& path, MeasurementDataSet& set, const ProgressFn& progress = {});

// What a summary of a file needs without its records: the set's description
// (channels, instrument, comment, L-Id texts; no records), the record count
// and the first and last timestamps. The same checks as a full read, apart
// from reading the values.
struct BmdInfo {
    MeasurementDataSet set;
    int32_t records = 0;
    double first = 0;
    double last = 0;
};
BmdReadResult readBmdInfo(QIODevice& in, BmdInfo& info);
BmdReadResult loadBmdInfo(const QString& path, BmdInfo& info);

// A pass over a file's records without holding them: `count` records from
// record `first` (from 0) with k values each, as a full read holds them, and
// their times (worked out for a cyclic file). A false stops the reading.
using RecordPieceFn =
    std::function<bool(int64_t first, int64_t count, const double* values, const double* times)>;
// Reads the description of the file into `set` as readBmdInfo does (no
// records held), then hands `piece` the records in order, a piece at a
// time through one small buffer: the same checks and the same values as a
// full read, in memory that does not grow with the file. Ok also when
// `piece` stopped the reading (it knows why); Failed with the reason when
// the file fails a check, before the first piece where the check allows.
BmdReadResult readBmdPieces(QIODevice& in, MeasurementDataSet& set, const RecordPieceFn& piece);
BmdReadResult loadBmdPieces(const QString& path, MeasurementDataSet& set, const RecordPieceFn& piece);

} // namespace kxdata

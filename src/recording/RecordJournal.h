#pragma once
// The journal of a recording on the PC: every record is appended and pushed
// to the disk at the tick that took it, so a crash, a power cut or a killed
// process costs at most the tick that was being written. Reading a journal
// back gives the data set with every complete record; a torn last record is
// left out.
//
// Layout (little-endian):
//   8 bytes  "KVXJRN01"
//   uint32   header length H, H header bytes (QDataStream), uint32 CRC-32
//   records  uint32 0x31434552 ("REC1"), double time (day number),
//            K doubles, uint32 CRC-32 of time and values
// The header holds the instrument description, the data channels, the
// comment, the start, the interval, the base address and the target file.

#include "data/FileError.h"
#include "data/MeasurementDataSet.h"

#include <QFile>
#include <QString>
#include <cstdint>

namespace recording {

struct JournalInfo {
    QString target;       // the .bmd the recording writes when it stops
    QString caption;      // the window caption at the start
    int16_t base = 0;     // bus base address of the instrument
    int32_t intervalSeconds = 0;
    double startDay = 0;
};

class JournalWriter {
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Creates `path` anew with the header of `set` (its records are not
    // written: a fresh recording has none) and syncs it to the disk.
    kxdata::FileError create(const QString& path, const kxdata::MeasurementDataSet& set, const JournalInfo& info);
    // Appends one record of `channels` values and syncs it to the disk.
    kxdata::FileError append(double day, const double* values, int channels);
    void close();
    // Closes and deletes the journal (the recording reached its file).
    bool remove();

    bool isOpen() const { return file_.isOpen(); }
    QString path() const { return path_; }

private:
    kxdata::FileError writeAll(const QByteArray& bytes);

    QFile file_;
    QString path_;
    int channels_ = 0;
};

struct JournalReadResult {
    enum Status { Ok, NotAJournal, Failed };
    Status status = Failed;
    kxdata::FileError error;
    JournalInfo info;
    int32_t records = 0;     // complete records recovered
    bool tornTail = false;   // bytes after the last complete record were dropped
};

// Reads a journal into `set` (replaced on success): description, channels,
// comment and every complete record with its time.
JournalReadResult readJournal(const QString& path, kxdata::MeasurementDataSet& set);

// CRC-32 (IEEE) of `size` bytes.
uint32_t crc32(const void* data, size_t size, uint32_t crc = 0);

} // namespace recording

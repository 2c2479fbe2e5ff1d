#pragma once
// Writing a large new file past the page cache. Files that a collection run
// writes (a logger's memory, megabytes at a time) are not read again soon:
// copying them into the page cache first costs more CPU than the rest of the
// run's own work, and a later read-back of a file still in the cache would
// only see the cache. The bytes are gathered in an aligned buffer and written
// straight to the disk in whole blocks; the last block is padded and the file
// cut to its length. Where the file system refuses such writes, the same
// descriptor goes on as an ordinary buffered one: the bytes on the disk are
// the same either way.

#include "data/FileError.h"

#include <QIODevice>
#include <QString>

namespace kxdata {

class DirectFile : public QIODevice {
public:
    // `direct` false writes through the page cache from the start.
    explicit DirectFile(const QString& path, bool direct = true);
    ~DirectFile() override;

    // Opens an existing (empty) file for writing; false with error() set.
    bool open(OpenMode mode) override;
    // Writes what is still buffered, cuts the file to its length and syncs
    // it to the disk; false with error() set. The descriptor is closed
    // either way.
    bool finish();
    void close() override;
    bool isSequential() const override { return true; }

    FileError error() const { return error_; }
    // Whether blocks went past the page cache (the file system took them).
    bool wroteDirect() const { return direct_ && wroteBlocks_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeOut(const char* data, qint64 size);
    bool fail(int err, const char* what);

    QString path_;
    bool direct_;
    bool wroteBlocks_ = false;
    int fd_ = -1;
    char* buffer_ = nullptr;
    qint64 fill_ = 0;
    qint64 offset_ = 0;
    FileError error_;
};

} // namespace kxdata

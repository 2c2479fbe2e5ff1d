#pragma once
// Writing a file so that it is either complete or untouched: the content goes
// to a temporary file in the target's folder, which replaces the target only
// after a complete, flushed write. A failure at any point (full disk, write
// error, a writer that gives up) leaves the previous file as it was.

#include "data/FileError.h"

#include <QIODevice>
#include <QString>
#include <functional>

namespace kxdata {

// `write` fills the device and returns an error to abandon the file.
FileError writeFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write);

// The same for a file that must not exist yet: nothing already there is
// ever replaced. When `path` exists (also when it appeared while writing)
// the result has `exists` set and nothing is left behind.
struct NewFileResult {
    FileError error;
    bool exists = false;
};
// The bytes go to the disk past the page cache where the file system allows
// it (see DirectFile.h); `direct` false writes through the cache.
NewFileResult writeNewFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write);
NewFileResult writeNewFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write,
                                     bool direct);

} // namespace kxdata

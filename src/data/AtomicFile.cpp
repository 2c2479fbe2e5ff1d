#include "data/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <unistd.h>

namespace kxdata {

FileError writeFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: a failure would leave
    // the user's previous file half overwritten.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return FileError::fromDevice(file);
    if (FileError e = write(file)) {
        file.cancelWriting();
        return e;
    }
    if (!file.flush() || !file.commit())
        return FileError::fromDevice(file);
    return {};
}

NewFileResult writeNewFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write)
{
    NewFileResult r;
    if (QFileInfo::exists(path)) {
        r.exists = true;
        return r;
    }
    QTemporaryFile tmp(path + QStringLiteral(".XXXXXX.part"));
    if (!tmp.open()) {
        r.error = FileError::fromDevice(tmp);
        return r;
    }
    if (FileError e = write(tmp)) {
        r.error = e;
        return r;
    }
    // On the disk before it gets its name: a crash leaves at most a part
    // file, never a short file under the final name.
    if (!tmp.flush() || ::fsync(tmp.handle()) != 0) {
        r.error = FileError::fromDevice(tmp);
        if (!r.error)
            r.error = FileError::accessError(QStringLiteral("fsync"));
        return r;
    }
    tmp.close();
    // A rename that never replaces: it fails when the name was taken
    // meanwhile.
    if (!QFile::rename(tmp.fileName(), path)) {
        r.exists = QFileInfo::exists(path);
        if (!r.exists)
            r.error = FileError::accessError(path);
        return r;
    }
    tmp.setAutoRemove(false);
    return r;
}

} // namespace kxdata

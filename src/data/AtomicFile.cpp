#include "data/AtomicFile.h"

#include "data/DirectFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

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
    return writeNewFileAtomically(path, write, true);
}

NewFileResult writeNewFileAtomically(const QString& path, const std::function<FileError(QIODevice&)>& write,
                                     bool direct)
{
    NewFileResult r;
    if (QFileInfo::exists(path)) {
        r.exists = true;
        return r;
    }
    // The temporary file gives the unique name and removes it on failure;
    // the bytes go through a descriptor of their own.
    QTemporaryFile tmp(path + QStringLiteral(".XXXXXX.part"));
    if (!tmp.open()) {
        r.error = FileError::fromDevice(tmp);
        return r;
    }
    DirectFile out(tmp.fileName(), direct);
    if (!out.open(QIODevice::WriteOnly)) {
        r.error = out.error();
        return r;
    }
    if (FileError e = write(out)) {
        // The device knows best why a write failed (a full disk, say).
        r.error = out.error() ? out.error() : e;
        return r;
    }
    // On the disk before it gets its name: a crash leaves at most a part
    // file, never a short file under the final name.
    if (!out.finish()) {
        r.error = out.error();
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

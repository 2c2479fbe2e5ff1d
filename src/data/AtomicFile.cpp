#include "data/AtomicFile.h"

#include <QSaveFile>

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

} // namespace kxdata

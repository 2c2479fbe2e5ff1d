#include "data/FileError.h"

#include "shell/AppState.h"

namespace kxdata {

FileError FileError::fromDevice(const QFileDevice& f)
{
    switch (f.error()) {
    case QFileDevice::NoError:
        return accessError();
    case QFileDevice::ResourceError:
        return diskFull();
    case QFileDevice::PermissionsError:
        return {70, QStringLiteral("Permission denied")};
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return {57, QStringLiteral("Device I/O error (%1)").arg(f.errorString())};
    default:
        return accessError(f.errorString());
    }
}

QString errorMessageText(const FileError& e)
{
    return appState().ErrorPrefix + QString::number(e.number) + QStringLiteral(": ") + e.description;
}

} // namespace kxdata

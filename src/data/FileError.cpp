/*
 * Maps Qt file device errors onto the program's numbered file errors and formats an error for
 * display.
 */
#include "data/FileError.h"

#include "shell/AppState.h"

namespace kxdata {

FileError FileError::fromDevice(const QFileDevice& f)
{
    return fromCode(f.error(), f.errorString());
}

FileError FileError::fromCode(int fileError, const QString& errorString)
{
    switch (static_cast<QFileDevice::FileError>(fileError)) {
    // NoError still yields error 75, so a failure reported without a device code never reads as
    // ok().
    case QFileDevice::NoError:
        return accessError();
    case QFileDevice::ResourceError:
        return diskFull();
    case QFileDevice::PermissionsError:
        return {70, QStringLiteral("Permission denied")};
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return {57, QStringLiteral("Device I/O error (%1)").arg(errorString)};
    // Any other code becomes an access error carrying the device's text.
    default:
        return accessError(errorString);
    }
}

QString errorMessageText(const FileError& e)
{
    return appState().ErrorPrefix + QString::number(e.number) + QStringLiteral(": ") + e.description;
}

} // namespace kxdata

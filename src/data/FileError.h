#pragma once
// Failures of file work as the program reports them: an error number and a
// description, shown as ErrorPrefix, the number, ": " and the description.

#include <QFileDevice>
#include <QString>

namespace kxdata {

struct FileError {
    int number = 0;
    QString description;

    bool ok() const { return number == 0; }
    explicit operator bool() const { return number != 0; }

    static FileError none() { return {}; }
    static FileError outOfMemory() { return {7, QStringLiteral("Out of memory")}; }
    static FileError badCounts(const QString& what) { return {9, QStringLiteral("Subscript out of range (%1)").arg(what)}; }
    static FileError pastEnd() { return {62, QStringLiteral("Input past end of file")}; }
    static FileError badRecordNumber() { return {63, QStringLiteral("Bad record number")}; }
    static FileError accessError(const QString& detail = {})
    {
        return {75, detail.isEmpty() ? QStringLiteral("Path/File access error")
                                     : QStringLiteral("Path/File access error (%1)").arg(detail)};
    }
    static FileError diskFull() { return {61, QStringLiteral("Disk full")}; }
    static FileError fromDevice(const QFileDevice& f);
    // The same from a QFileDevice::FileError and the device's error text.
    static FileError fromCode(int fileError, const QString& errorString);
};

// ErrorPrefix, number, ": ", description.
QString errorMessageText(const FileError& e);

} // namespace kxdata

#include "recording/RecordingFiles.h"

#include "data/AtomicFile.h"
#include "data/BmdFile.h"
#include "platform/DayNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

using kxdata::FileError;

namespace recording {

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString referencePath(const QString& journal)
{
    const QByteArray abs = QFileInfo(journal).absoluteFilePath().toUtf8();
    return QDir(recordingsFolder())
        .filePath(QStringLiteral("%1.kvref").arg(crc32(abs.constData(), size_t(abs.size())), 8, 16, QLatin1Char('0')));
}

} // namespace

QString recordingsFolder()
{
    QString folder = folderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/KorvexLog/recordings");
    QDir().mkpath(folder);
    return folder;
}

void setRecordingsFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString defaultTargetFor(const QString& typeName, int16_t base, double startDay)
{
    QString name = typeName.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]+")), QStringLiteral("-"));
    if (name.isEmpty())
        name = QStringLiteral("instrument");
    const QString stamp = daynumber::toDateTimeUtc(startDay).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(recordingsFolder());
    QString path = dir.filePath(QStringLiteral("%1-%2-%3.bmd").arg(name).arg(base).arg(stamp));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".kvjournal")); ++n)
        path = dir.filePath(QStringLiteral("%1-%2-%3-%4.bmd").arg(name).arg(base).arg(stamp).arg(n));
    return path;
}

FileError registerJournal(const QString& journal)
{
    const QString abs = QFileInfo(journal).absoluteFilePath();
    if (QFileInfo(abs).absolutePath() == QFileInfo(recordingsFolder()).absoluteFilePath())
        return {}; // found there anyway
    return kxdata::writeFileAtomically(referencePath(abs), [&](QIODevice& out) -> FileError {
        if (out.write(abs.toUtf8()) < 0)
            return FileError::accessError();
        return {};
    });
}

void unregisterJournal(const QString& journal)
{
    QFile::remove(referencePath(journal));
}

QStringList unfinishedJournals()
{
    const QDir dir(recordingsFolder());
    QStringList found;
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.kvjournal")}, QDir::Files))
        found << fi.absoluteFilePath();
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.kvref")}, QDir::Files)) {
        QFile f(fi.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString path = QString::fromUtf8(f.readAll()).trimmed();
        if (QFileInfo::exists(path)) {
            if (!found.contains(path))
                found << path;
        } else {
            f.close();
            QFile::remove(fi.absoluteFilePath()); // its recording ended or was recovered elsewhere
        }
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified();
    });
    return found;
}

Recovery recoverJournal(const QString& journal, const QString& out)
{
    Recovery r;
    kxdata::MeasurementDataSet set;
    r.read = readJournal(journal, set);
    if (r.read.status != JournalReadResult::Ok || r.read.records == 0)
        return r;
    r.error = kxdata::saveBmd(set, out);
    if (r.error)
        return r;
    unregisterJournal(journal);
    QFile::remove(journal);
    return r;
}

} // namespace recording

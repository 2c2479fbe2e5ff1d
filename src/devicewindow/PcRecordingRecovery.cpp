#include "devicewindow/PcRecordingRecovery.h"

#include "data/FileDialogs.h"
#include "data/FileError.h"
#include "platform/UiServices.h"
#include "recording/RecordingFiles.h"
#include "shell/AppState.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFileInfo>

using texts::T;

namespace devicewindow {

int offerRecordingRecovery(QWidget* parent)
{
    int recovered = 0;
    for (const QString& journal : recording::unfinishedJournals()) {
        kxdata::MeasurementDataSet set;
        const recording::JournalReadResult head = recording::readJournal(journal, set);
        if (head.status != recording::JournalReadResult::Ok)
            continue; // not one of ours; left alone
        if (head.records == 0) {
            // Started and killed before its first tick: nothing to offer.
            recording::unregisterJournal(journal);
            QFile::remove(journal);
            continue;
        }
        QString target = head.info.target;
        const QString text = T(1856) + QStringLiteral("\n\n") + head.info.caption + QStringLiteral("\n") + target
                             + QStringLiteral("\n") + QString::number(head.records) + QLatin1Char(' ') + T(1847);
        if (ui::message(parent, text, ui::Icon::Question, T(1832), ui::Buttons::YesNo) != ui::Answer::Yes)
            continue;
        // The named file was never written (or a newer one stands there):
        // another name is asked for rather than overwriting anything.
        if (target.isEmpty() || QFileInfo::exists(target) || !QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
            ui::FileDialogRequest req;
            req.title = T(1006);
            req.directory = QFileInfo(journal).absolutePath();
            req.filter = kxdata::qtFileFilter(T(1403));
            req.defaultSuffix = QStringLiteral("bmd");
            const auto chosen = ui::services().saveFileName(parent, req);
            if (!chosen)
                continue;
            target = *chosen;
        }
        const recording::Recovery r = recording::recoverJournal(journal, target);
        if (!r.ok()) {
            const kxdata::FileError e = r.error ? r.error : r.read.error;
            ui::message(parent, T(1857) + QLatin1Char('\n') + journal + QLatin1Char('\n') + kxdata::errorMessageText(e),
                        ui::Icon::Warning, T(1832));
            continue;
        }
        ++recovered;
        if (shellHooks().openDataFile)
            shellHooks().openDataFile(target);
    }
    return recovered;
}

} // namespace devicewindow

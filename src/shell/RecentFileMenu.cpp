#include "shell/RecentFileMenu.h"

#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QAction>
#include <QMenu>

namespace recentmenu {

QList<QAction*> addEntries(QMenu* menu)
{
    QList<QAction*> entries;
    for (int i = 0; i < settings::RecentFiles::kCount; ++i) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QStringLiteral("mnu_DLetzteDatei%1").arg(i + 1));
        a->setVisible(false);
        QObject::connect(a, &QAction::triggered, a, [a] {
            if (appState().ReadoutRunning)
                return;
            const QString path = a->data().toString();
            if (shellHooks().openDataFile)
                shellHooks().openDataFile(path);
            LetzteDateienAnzeigen();
        });
        entries.append(a);
    }
    return entries;
}

void show(const QList<QAction*>& entries, const QStringList& paths)
{
    for (int i = 0; i < entries.size(); ++i) {
        QAction* a = entries[i];
        const bool used = i < paths.size() && !paths[i].isEmpty();
        // A path is shown as it is: an '&' in it is no accelerator.
        QString shown = used ? paths[i] : QString();
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        a->setText(used ? QStringLiteral("&%1 %2").arg(i + 1).arg(shown) : QString());
        a->setData(used ? paths[i] : QString());
        a->setVisible(used);
    }
}

} // namespace recentmenu

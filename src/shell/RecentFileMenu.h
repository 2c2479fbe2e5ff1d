#pragma once
// The four recent-file entries that the main window and every child window
// carry in their File menus: created hidden, captioned from the list, and
// opening their file with the program's data-file command.

#include <QList>
#include <QStringList>

class QAction;
class QMenu;

namespace recentmenu {

// Appends the entries to `menu`. Choosing one opens its file (unless a
// read-out runs) and refreshes the entries of every window.
QList<QAction*> addEntries(QMenu* menu);
// Captions entry k with "&k path" (the path literally, '&' doubled) and shows
// it, hiding the unused ones.
void show(const QList<QAction*>& entries, const QStringList& paths);

} // namespace recentmenu

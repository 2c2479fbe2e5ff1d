#pragma once
#include <QIcon>
#include <QString>

// The program's toolbar pictures, drawn rather than shipped so they stay
// sharp at every scale. Keys are the toolbar button keys.
QIcon toolbarIcon(const QString& key);
// The program's icon in all its sizes (window icon), the same picture the
// installed launcher shows.
QIcon programIcon();
// The program's logo at one size (about box).
QPixmap logoPixmap(int size);

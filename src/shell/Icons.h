#pragma once
#include <QIcon>
#include <QString>

// The program's toolbar pictures, drawn rather than shipped so they stay
// sharp at every scale. Keys are the toolbar button keys.
QIcon toolbarIcon(const QString& key);
// The program's logo (about box, window icon).
QPixmap logoPixmap(int size);

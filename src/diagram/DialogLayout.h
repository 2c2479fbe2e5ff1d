#pragma once
// Small helpers the control's dialogs share.

#include <QWidget>
#include <algorithm>
#include <QAbstractButton>
#include <QGroupBox>
#include <QListWidget>
#include <QString>

namespace plotvane::dialogs {

// Pixels for a length in twips on this widget's screen.
inline int twips(const QWidget* w, double t)
{
    return int(t * std::max(1, w->logicalDpiX()) / 1440.0 + 0.5);
}

// A fixed dialog: no minimise, maximise or system menu, not in the task bar.
inline void makeFixedDialog(QWidget* dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// A list as wide as its widest text plus 200 twips, at most `maxTwips`.
inline int listWidthFor(const QListWidget* list, double maxTwips)
{
    int widest = 0;
    const QFontMetrics fm(list->font());
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(list->item(i)->text()));
    return std::min(widest + twips(list, 200) + list->frameWidth() * 2, twips(list, maxTwips));
}

// A list as high as its entries (at least four rows, at most twelve).
inline int listHeightFor(const QListWidget* list)
{
    const int rows = std::clamp(list->count(), 4, 12);
    const int row = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    return rows * row + list->frameWidth() * 2 + 4;
}

// Buttons and frames carry their caption as accessible name, without the
// mnemonic mark.
inline void nameForScreenReaders(QWidget* w, QString caption)
{
    caption.remove(QLatin1Char('&'));
    w->setAccessibleName(caption);
}

} // namespace plotvane::dialogs

#pragma once
// Walks a window as a screen reader meets it: every visible control a user
// can reach (buttons, tool buttons, boxes, spin boxes, lists, tables and each
// tab of a tab bar) must come with a name, or the reader says nothing useful.

#include <QString>
#include <QStringList>

class QWidget;

namespace accessiblewalk {

// The controls under `root` (and `root` itself) that are visible and have no
// accessible name, each as "Class objectName (parent's objectName)"; a tab
// as "tab N of <bar>". A combo box needs a name or a label of its own: its
// current item is not a name.
QStringList nameless(QWidget* root);

} // namespace accessiblewalk

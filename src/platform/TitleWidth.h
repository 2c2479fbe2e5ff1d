#pragma once
// A dialog's title is shown whole: a window manager cuts a title that is
// wider than the window ("Export: Addr…10 TH-Logger"), so a dialog is made at
// least as wide as its title bar needs.

class QString;
class QWidget;

namespace ui {

// Width in pixels a title bar needs to show `title` whole beside its icon and
// buttons (estimated from the bold application font; the window manager's
// own font is not known to the program).
int titleWidthNeeded(const QWidget* w, const QString& title);

// Makes `w` at least as wide as its title needs. A vertical box layout that
// fixes the window's size gets a strut, so the layout keeps the width; any
// other window gets a minimum width.
void widenForTitle(QWidget* w);

} // namespace ui

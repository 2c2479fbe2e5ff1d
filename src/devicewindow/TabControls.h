#pragma once
// Small builders the device window's tabs share: named labels, raised
// panels, read-only tables and a cell setter that creates the item once.

class QFrame;
class QLabel;
class QString;
class QTableWidget;
class QWidget;

namespace devicewindow {

QLabel* makeLabel(QWidget* parent, const char* name, bool bold = false);
QFrame* makePanel(QWidget* parent, const char* name);
QTableWidget* makeTable(QWidget* parent, const char* name, int columns);
void setCell(QTableWidget* t, int row, int col, const QString& text);

} // namespace devicewindow

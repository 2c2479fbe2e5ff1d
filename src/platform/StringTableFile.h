#pragma once
// Reading a string table file: UTF-8 lines "number<TAB>text", '#' comments,
// \n \t \\ escapes. The program's and Plotvane's tables share this format.

#include <QHash>
#include <QString>
#include <QStringList>

namespace stringtable {

// Adds the entries of each file (a path or a Qt resource path) to `table`;
// files that cannot be opened are skipped.
void loadFiles(const QStringList& paths, QHash<int, QString>& table);

} // namespace stringtable

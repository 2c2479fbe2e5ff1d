/*
 * Converts the string table's pipe-separated description/pattern pairs into the dialogs' filter
 * string, one filter per pair.
 */
#include "data/FileDialogs.h"

#include <QStringList>

namespace kxdata {

QString qtFileFilter(const QString& tableFilter)
{
    if (!tableFilter.contains(QLatin1Char('|')))
        return tableFilter;
    const QStringList parts = tableFilter.split(QLatin1Char('|'));
    QStringList out;
    // An odd trailing description has no pattern and is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString pattern = parts[i + 1].trimmed();
        // "*.*" means every file here, also files without an extension.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description's own bracket is replaced by the pattern list: "Text
        // (*.txt)|*.txt;*.log" gives "Text (*.txt *.log)".
        const qsizetype open = desc.indexOf(QLatin1Char('('));
        if (open >= 0)
            desc = desc.left(open).trimmed();
        out << desc + QStringLiteral(" (") + pattern.replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace kxdata

#include "diagram/DiagramTexts.h"

#include "platform/StringTableFile.h"

#include <QHash>

static void initPlotvaneTextResources()
{
    Q_INIT_RESOURCE(plotvane_texts);
}

namespace plotvane::texts {

namespace {

int g_offset = 2000;

const QHash<int, QString>& table()
{
    static const QHash<int, QString> t = [] {
        initPlotvaneTextResources();
        QHash<int, QString> h;
        QStringList files;
        for (const char* name : {"deu", "eng", "czh", "spa", "fra"})
            files.append(QStringLiteral(":/plotvane/texts/%1.txt").arg(QLatin1String(name)));
        stringtable::loadFiles(files, h);
        return h;
    }();
    return t;
}

} // namespace

bool hasEntry(int n) { return table().contains(n); }

QString entry(int n) { return table().value(n); }

QString T(int germanNumber) { return table().value(germanNumber - 1000 + g_offset); }

int languageOffset() { return g_offset; }

void setLanguageOffset(int offset)
{
    g_offset = (offset >= 1000 && offset <= 5000 && offset % 1000 == 0) ? offset : 2000;
}

} // namespace plotvane::texts

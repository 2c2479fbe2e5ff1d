#include "diagram/DiagramTexts.h"

#include <QFile>
#include <QHash>
#include <QTextStream>

static void initPlotvaneTextResources()
{
    Q_INIT_RESOURCE(plotvane_texts);
}

namespace plotvane::texts {

namespace {

int g_offset = 2000;

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const QChar n = s[i + 1];
            if (n == 'n') { out += '\n'; ++i; continue; }
            if (n == 't') { out += '\t'; ++i; continue; }
            if (n == '\\') { out += '\\'; ++i; continue; }
        }
        out += s[i];
    }
    return out;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> t = [] {
        initPlotvaneTextResources();
        QHash<int, QString> h;
        for (const char* name : {"deu", "eng", "czh", "spa", "fra"}) {
            QFile f(QStringLiteral(":/plotvane/texts/%1.txt").arg(QLatin1String(name)));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QTextStream in(&f);
            in.setEncoding(QStringConverter::Utf8);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                const qsizetype tab = line.indexOf('\t');
                if (tab <= 0)
                    continue;
                bool ok = false;
                const int n = line.left(tab).toInt(&ok);
                if (ok)
                    h.insert(n, unescape(line.mid(tab + 1)));
            }
        }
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

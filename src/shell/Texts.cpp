#include "shell/Texts.h"

#include "platform/AnsiCodec.h"
#include "platform/ButtonTexts.h"
#include "platform/StringTableFile.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

static void initTextResources()
{
    Q_INIT_RESOURCE(texts);
}

namespace texts {

namespace {
int g_offset = 2000;

const QHash<int, QString>& table()
{
    static const QHash<int, QString> t = [] {
        initTextResources();
        QHash<int, QString> h;
        QStringList files;
        for (const char* name : {"common", "deu", "eng", "czh", "spa", "fra"})
            files.append(QStringLiteral(":/texts/%1.txt").arg(QLatin1String(name)));
        stringtable::loadFiles(files, h);
        return h;
    }();
    return t;
}
} // namespace

MissingText::MissingText(int number)
    : std::runtime_error("missing text entry " + std::to_string(number)), number_(number)
{
}

bool hasEntry(int n)
{
    return table().contains(n);
}

QString entry(int n)
{
    const auto& t = table();
    const auto it = t.constFind(n);
    if (it == t.constEnd())
        throw MissingText(n);
    return *it;
}

QString TextByNumber(int relative)
{
    return entry(relative + g_offset);
}

QString T(int germanNumber)
{
    return table().value(germanNumber - 1000 + g_offset);
}

int languageOffset() { return g_offset; }

void setLanguageOffset(int offset)
{
    g_offset = offset;
    // Czech texts are single-byte Windows-1250 in files; all others 1252.
    ansi::setCurrent(offset == 3000 ? ansi::CodePage::Cp1250 : ansi::CodePage::Cp1252);
    // Message and input boxes say OK and Cancel as the program's dialogs do.
    ui::setButtonTexts({T(1200), T(1201), T(1633), T(1634), T(1635), T(1636), T(1637)});
}

int busTextOffsetFor(int lo)
{
    switch (lo) {
    case 1000: return 0;
    case 3000: return 8192;
    case 4000: return 12288;
    default: return 4096;
    }
}

int busTextOffset() { return busTextOffsetFor(g_offset); }

int offsetForLanguageCode(const QString& code)
{
    if (code == QLatin1String("DEU")) return 1000;
    if (code == QLatin1String("ENG")) return 2000;
    if (code == QLatin1String("CZH")) return 3000;
    if (code == QLatin1String("SPA")) return 4000;
    if (code == QLatin1String("FRA")) return 5000;
    return 2000;
}

bool isLanguageCode(const QString& code)
{
    return code == QLatin1String("DEU") || code == QLatin1String("ENG") || code == QLatin1String("CZH")
        || code == QLatin1String("SPA") || code == QLatin1String("FRA");
}

void installToolkitTranslations(int offset)
{
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    QString locale;
    switch (offset) {
    case 1000: locale = QStringLiteral("de"); break;
    case 3000: locale = QStringLiteral("cs"); break;
    case 4000: locale = QStringLiteral("es"); break;
    case 5000: locale = QStringLiteral("fr"); break;
    default: return;
    }
    auto* t = new QTranslator;
    if (t->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(t);
        installed = t;
    } else {
        delete t;
    }
}

QString languageCodeForOffset(int offset)
{
    switch (offset) {
    case 1000: return QStringLiteral("DEU");
    case 3000: return QStringLiteral("CZH");
    case 4000: return QStringLiteral("SPA");
    case 5000: return QStringLiteral("FRA");
    default: return QStringLiteral("ENG");
    }
}

} // namespace texts

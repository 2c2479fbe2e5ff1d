#include "shell/Settings.h"

#include "shell/Formatting.h"

#include "platform/RegionalFormats.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainFrame.h"
#include "shell/Texts.h"
#include "shell/frm_ConfigSprache.h"

#include <QSettings>
#include <QWidget>
#include <cmath>
#include <limits>
#include <memory>

namespace settings {

namespace {

std::unique_ptr<QSettings> open(const QString& app)
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kProduct, app);
}

QString valueText(const QVariant& v)
{
    // An unquoted comma in a hand-edited INI value makes QSettings hand back a
    // list; the user meant the text as it stands.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool parseNumber(const QString& text, double* out)
{
    return ParseNumberText(text, out);
}

bool finish(QSettings& s)
{
    s.sync();
    // A file that could not be parsed reports a format error but is still
    // written (the unreadable parts are dropped); only an access error means
    // the value did not get stored.
    return s.status() != QSettings::AccessError;
}

} // namespace

QString filePath(const QString& app)
{
    return open(app)->fileName();
}

QString readText(const QString& section, const QString& key, const QString& def, const QString& app)
{
    auto s = open(app);
    s->beginGroup(section);
    if (!s->contains(key))
        return def;
    return valueText(s->value(key));
}

bool contains(const QString& section, const QString& key, const QString& app)
{
    auto s = open(app);
    s->beginGroup(section);
    return s->contains(key);
}

int readInt(const QString& section, const QString& key, int def, const QString& app)
{
    if (!contains(section, key, app))
        return def;
    const QString t = readText(section, key, QString(), app).trimmed();
    bool ok = false;
    const int i = t.toInt(&ok);
    if (ok)
        return i;
    double d = 0;
    if (parseNumber(t, &d) && d == std::floor(d) && d >= std::numeric_limits<int>::min()
        && d <= std::numeric_limits<int>::max())
        return static_cast<int>(d);
    return def;
}

double readNumber(const QString& section, const QString& key, double def, const QString& app)
{
    if (!contains(section, key, app))
        return def;
    double d = 0;
    return parseNumber(readText(section, key, QString(), app), &d) ? d : def;
}

bool readBool(const QString& section, const QString& key, bool def, const QString& app)
{
    if (!contains(section, key, app))
        return def;
    const QString t = readText(section, key, QString(), app).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double d = 0;
    return parseNumber(t, &d) ? d != 0 : def;
}

bool writeText(const QString& section, const QString& key, const QString& value, const QString& app)
{
    auto s = open(app);
    s->beginGroup(section);
    s->setValue(key, value);
    s->endGroup();
    return finish(*s);
}

bool writeInt(const QString& section, const QString& key, int value, const QString& app)
{
    return writeText(section, key, QString::number(value), app);
}

bool writeBool(const QString& section, const QString& key, bool value, const QString& app)
{
    return writeText(section, key, value ? QStringLiteral("True") : QStringLiteral("False"), app);
}

bool removeKey(const QString& section, const QString& key, const QString& app)
{
    auto s = open(app);
    s->beginGroup(section);
    s->remove(key);
    s->endGroup();
    return finish(*s);
}

QString languageCode()
{
    const QString code = readText(kInternational, QStringLiteral("Language"), QStringLiteral("NONE"));
    return code.trimmed().isEmpty() ? QStringLiteral("NONE") : code;
}

bool storeLanguageCode(const QString& code)
{
    return writeText(kInternational, QStringLiteral("Language"), code);
}

int storedPort()
{
    const int p = readInt(kInterface, QStringLiteral("Port"), 0);
    // Port numbers are positive 16-bit values; anything else means "ask".
    return (p > 0 && p <= std::numeric_limits<int16_t>::max()) ? p : 0;
}

bool storePort(int port)
{
    return writeInt(kInterface, QStringLiteral("Port"), port);
}

int defaultDecimalPointChoice()
{
    return regional::formats().decimalSeparator == QLatin1Char(',') ? 1 : 2;
}

double pixelsFromTwips(const QWidget* w, double twips)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return twips * (dpi > 0 ? dpi : 96) / 1440.0;
}

double twipsFromPixels(const QWidget* w, double pixels)
{
    const int dpi = w ? w->logicalDpiX() : 96;
    return pixels * 1440.0 / (dpi > 0 ? dpi : 96);
}

// ---- recent files ----------------------------------------------------------

static QString recentKey(int k)
{
    return QStringLiteral("RecentFile%1").arg(k);
}

RecentFiles::RecentFiles(const QStringList& values)
{
    for (const QString& v : values) {
        if (!v.isEmpty() && entries_.size() < kCount)
            entries_.append(v);
    }
}

RecentFiles RecentFiles::load()
{
    QStringList values;
    for (int k = 1; k <= kCount; ++k)
        values.append(readText(kRecentFiles, recentKey(k)));
    return RecentFiles(values);
}

bool RecentFiles::save() const
{
    auto s = open(kProduct);
    s->beginGroup(kRecentFiles);
    for (int k = 1; k <= kCount; ++k) {
        if (k <= entries_.size())
            s->setValue(recentKey(k), entries_[k - 1]);
        else
            s->remove(recentKey(k));
    }
    s->endGroup();
    return finish(*s);
}

bool RecentFiles::add(const QString& path)
{
    if (path.isEmpty() || entries_.contains(path))
        return false;
    entries_.prepend(path);
    while (entries_.size() > kCount)
        entries_.removeLast();
    return true;
}

bool RecentFiles::remove(const QString& path)
{
    return entries_.removeOne(path);
}

} // namespace settings

using texts::T;

void StartEinstellungenLesen(QWidget* parent)
{
    auto& st = appState();
    // 1. Regional formats (read from the locale on first use; tests may have
    //    set them already).
    (void)regional::formats();
    // 2. Language.
    const QString code = settings::languageCode();
    texts::setLanguageOffset(texts::offsetForLanguageCode(code));
    if (code == QLatin1String("NONE")) {
        st.FirstStartDialog = -1;
        if (shellHooks().openLanguageDialog)
            shellHooks().openLanguageDialog(parent);
        else
            ShowLanguageDialog(parent);
    }
    // 3. The bus text offset follows texts::languageOffset().
    // 4.
    st.FirstStartDialog = 0;
    // 5. Port.
    const int port = settings::storedPort();
    if (port != 0) {
        st.ComPort = port;
    } else {
        st.FirstStartDialog = -1;
        if (shellHooks().openInterfaceDialog)
            shellHooks().openInterfaceDialog(parent);
    }
}

namespace {
// Placement values beyond these are no real screen geometry; they would make
// the window system allocate absurd surfaces.
constexpr double kMaxSizeTwips = 400000;
constexpr double kMaxPosTwips = 400000;

double sizeSetting(const QString& key, double def)
{
    const double v = settings::readNumber(settings::kMdiSettings, key, def);
    return (v > 0 && v <= kMaxSizeTwips) ? v : def;
}

double posSetting(const QString& key)
{
    const double v = settings::readNumber(settings::kMdiSettings, key, 0);
    return std::fabs(v) <= kMaxPosTwips ? v : 0;
}

QString singleText(double v)
{
    QString t = QString::number(static_cast<double>(static_cast<float>(v)), 'g', 7);
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}
} // namespace

void FensterEinstellungenLesen(QWidget* w)
{
    if (!w)
        return;
    int state = settings::readInt(settings::kMdiSettings, QStringLiteral("State"), 2);
    if (state < 0 || state > 2)
        state = 2;
    const double sx = sizeSetting(QStringLiteral("SizeX"), 9000);
    const double sy = sizeSetting(QStringLiteral("SizeY"), 6000);
    const double top = posSetting(QStringLiteral("Top"));
    const double left = posSetting(QStringLiteral("Left"));
    // The normal placement first, so that it is what the window returns to
    // from the maximised state.
    w->resize(qRound(settings::pixelsFromTwips(w, sx)), qRound(settings::pixelsFromTwips(w, sy)));
    w->move(qRound(settings::pixelsFromTwips(w, left)), qRound(settings::pixelsFromTwips(w, top)));
    // A window is never restored minimised.
    if (state == 2)
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (state == 0)
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

void FensterEinstellungenSpeichern(QWidget* w)
{
    if (!w)
        return;
    const int state = w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
    settings::writeInt(settings::kMdiSettings, QStringLiteral("State"), state);
    if (state != 0)
        return;
    settings::writeText(settings::kMdiSettings, QStringLiteral("SizeX"),
                        singleText(settings::twipsFromPixels(w, w->width())));
    settings::writeText(settings::kMdiSettings, QStringLiteral("SizeY"),
                        singleText(settings::twipsFromPixels(w, w->height())));
    settings::writeText(settings::kMdiSettings, QStringLiteral("Top"),
                        singleText(settings::twipsFromPixels(w, w->y())));
    settings::writeText(settings::kMdiSettings, QStringLiteral("Left"),
                        singleText(settings::twipsFromPixels(w, w->x())));
}

int16_t ZusatzVerzoegerungLesen(int16_t port)
{
    const QString key = QStringLiteral("AdditionalDelay%1").arg(port);
    int16_t delay = 0;
    if (settings::contains(settings::kInterface, key)) {
        const QString t = settings::readText(settings::kInterface, key).trimmed();
        bool ok = false;
        const qlonglong v = t.toLongLong(&ok);
        QString error;
        if (!ok)
            error = QStringLiteral("Error 13: Type mismatch");
        else if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            error = QStringLiteral("Error 6: Overflow");
        else
            delay = static_cast<int16_t>(v);
        if (!error.isEmpty())
            ui::message(nullptr, error, ui::Icon::None, T(1000));
    }
    appState().PortAdditionalDelay = delay;
    return delay;
}

static QString cleanPortName(const QString& name)
{
    qsizetype i = 0;
    while (i < name.size() && name[i] == QLatin1Char(' '))
        ++i;
    return name.mid(i, 50);
}

QString PortNameLesen(int port)
{
    const QString key = QStringLiteral("PortName%1").arg(port);
    if (!settings::contains(settings::kInterface, key, settings::kPortNamesApp))
        return T(1008);
    return cleanPortName(settings::readText(settings::kInterface, key, QString(), settings::kPortNamesApp));
}

void PortNameSpeichern(int port, const QString& name)
{
    settings::writeText(settings::kInterface, QStringLiteral("PortName%1").arg(port), cleanPortName(name),
                        settings::kPortNamesApp);
}

void LetzteDateiHinzufuegen(const QString& path)
{
    auto list = settings::RecentFiles::load();
    if (list.add(path))
        list.save();
    LetzteDateienAnzeigen();
}

void LetzteDateiEntfernen(const QString& path)
{
    auto list = settings::RecentFiles::load();
    if (list.remove(path))
        list.save();
    LetzteDateienAnzeigen();
}

void LetzteDateienAnzeigen()
{
    const QStringList paths = settings::RecentFiles::load().entries();
    if (IMainFrame* m = mainFrame())
        m->showRecentFiles(paths);
    const Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i)
        if (IDeviceWindow* w = reg.device(i))
            w->showRecentFiles(paths);
    for (int i = 1; i < reg.diagramCount(); ++i)
        if (IDiagramWindow* w = reg.diagram(i))
            w->showRecentFiles(paths);
}

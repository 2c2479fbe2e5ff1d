#pragma once
// The program's per-user settings: application name -> section -> key ->
// text, kept by QSettings as INI files under $XDG_CONFIG_HOME/KorvexLog/
// (KorvexLog.ini for the program, ZT_COMPorts.ini for the port names).
//
// Reading never fails: a missing, unreadable or hand-edited value that does
// not make sense yields the key's default, and nothing is written back unless
// the program itself changes the setting.

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace settings {

inline const QString kProduct = QStringLiteral("KorvexLog");
inline const QString kPortNamesApp = QStringLiteral("ZT_COMPorts");

// Section names of the program's own application.
inline const QString kInternational = QStringLiteral("International");
inline const QString kInterface = QStringLiteral("Interface");
inline const QString kMdiSettings = QStringLiteral("MDI Settings");
inline const QString kRecentFiles = QStringLiteral("Recent Files");
inline const QString kExportSettings = QStringLiteral("Exportsettings");
inline const QString kPrint = QStringLiteral("Print");
inline const QString kOptions = QStringLiteral("Options");

// The INI file of an application name.
QString filePath(const QString& app = kProduct);

// Plain reads with a default; the default also stands in for a value that
// cannot be taken as what the caller expects.
QString readText(const QString& section, const QString& key, const QString& def = QString(),
                 const QString& app = kProduct);
// Whole numbers; "12", " 12 " and "12.0" read as 12, anything else as `def`.
int readInt(const QString& section, const QString& key, int def, const QString& app = kProduct);
// Decimal numbers written with "." or the user's decimal separator.
double readNumber(const QString& section, const QString& key, double def,
                  const QString& app = kProduct);
// "true"/"false" in any case, or a number (non-zero is true).
bool readBool(const QString& section, const QString& key, bool def, const QString& app = kProduct);
bool contains(const QString& section, const QString& key, const QString& app = kProduct);

// Writes; false when the store could not be written (read-only file or
// folder). Numbers are written as decimal text.
bool writeText(const QString& section, const QString& key, const QString& value,
               const QString& app = kProduct);
bool writeInt(const QString& section, const QString& key, int value, const QString& app = kProduct);
bool writeBool(const QString& section, const QString& key, bool value, const QString& app = kProduct);
bool removeKey(const QString& section, const QString& key, const QString& app = kProduct);

// "Language": "DEU", "ENG", "CZH", "SPA", "FRA"; "NONE" when not chosen yet.
QString languageCode();
bool storeLanguageCode(const QString& code);
// "Port": the COM port, 0 when none is stored (or the stored text is no
// usable port number).
int storedPort();
bool storePort(int port);

// Default of the export's "Decimal Point" choice: 1 when the user's decimal
// separator is a comma, else 2.
int defaultDecimalPointChoice();

// Twips <-> device-independent pixels of a widget (1440 twips per inch).
double pixelsFromTwips(const QWidget* w, double twips);
double twipsFromPixels(const QWidget* w, double pixels);

// The recent-files list: up to four paths, most recent first, kept under the
// keys "RecentFile1" .. "RecentFile4". The keys are read by name; other keys
// of the section and empty values are ignored, so a hand-edited file can
// never address menu entries that don't exist.
class RecentFiles {
public:
    static constexpr int kCount = 4;

    RecentFiles() = default;
    // `values` are the texts of RecentFile1 .. RecentFile4 in that order;
    // empty ones are skipped, later ones move up.
    explicit RecentFiles(const QStringList& values);

    static RecentFiles load();
    // Writes RecentFile1..n and removes the keys after the last entry.
    bool save() const;

    // A path already listed keeps its place; otherwise it goes first and the
    // oldest falls out. Returns whether the list changed.
    bool add(const QString& path);
    // Removes the path (exact comparison); later entries move up.
    bool remove(const QString& path);

    const QStringList& entries() const { return entries_; }

private:
    QStringList entries_;
};

} // namespace settings

// The start-up read: regional formats, language (asking on the first start),
// bus text offset, port (asking when none is stored). Both questions are
// modal dialogs shown before the main window.
void StartEinstellungenLesen(QWidget* parent);

// Main window placement: state (unless minimised) and normal size and
// position, in twips.
void FensterEinstellungenLesen(QWidget* mainWindow);
// Stores the state, and size and position only while the window is in its
// normal state, so a maximised close keeps the last normal placement.
void FensterEinstellungenSpeichern(QWidget* mainWindow);

// The port's additional delay for the bus library (also kept in
// appState().PortAdditionalDelay); 0 when none is stored. A value that is no
// 16-bit number is reported and read as 0.
int16_t ZusatzVerzoegerungLesen(int16_t port);

// The user's name of a COM port (text 1008 when none is stored), at most 50
// characters without leading blanks.
QString PortNameLesen(int port);
void PortNameSpeichern(int port, const QString& name);

// The recent-files list with its menu entries in the main window and in every
// open device and diagram window.
void LetzteDateiHinzufuegen(const QString& path);
void LetzteDateiEntfernen(const QString& path);
void LetzteDateienAnzeigen();

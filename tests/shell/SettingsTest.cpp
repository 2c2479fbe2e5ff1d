#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_ConfigSprache.h"
#include "support/ScriptedUi.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Empty stores, English, no first-start flag, default regional formats.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& app : {settings::kProduct, settings::kPortNamesApp}) {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, settings::kProduct, app);
            s.clear();
            s.sync();
        }
        savedOffset_ = texts::languageOffset();
        texts::setLanguageOffset(2000);
        appState().FirstStartDialog = 0;
        appState().ComPort = 0;
        savedFormats_ = regional::formats();
        regional::set(RegionalFormats{});
        shellHooks().openLanguageDialog = nullptr;
        shellHooks().openInterfaceDialog = nullptr;
        registry().reset();
    }
    void TearDown() override
    {
        texts::setLanguageOffset(savedOffset_);
        regional::set(savedFormats_);
        shellHooks().openLanguageDialog = nullptr;
        shellHooks().openInterfaceDialog = nullptr;
        appState().FirstStartDialog = 0;
        registry().reset();
    }

    // Replaces the program's INI file with hand-written text.
    static void writeRawFile(const QString& app, const QByteArray& content)
    {
        const QString path = settings::filePath(app);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // QSettings keeps a parsed copy per file and re-reads it only when the
        // file's time stamp or size changed; two rewrites of equal size within
        // the file system's time resolution would look unchanged. A distinct
        // time stamp for every rewrite makes the change visible.
        static int rewrites = 0;
        f.flush(); // a later flush would stamp the file with the current time again
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 + ++rewrites), QFileDevice::FileModificationTime);
        f.close();
    }

    static QString raw(const QString& section, const QString& key, const QString& app = settings::kProduct)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, settings::kProduct, app);
        return s.value(section + '/' + key, QStringLiteral("<missing>")).toString();
    }

    ScriptedUi ui_;
    int savedOffset_ = 2000;
    RegionalFormats savedFormats_;
};

TEST_F(SettingsTest, FilesLiveUnderTheConfigFolderByApplicationName)
{
    const QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_EQ(settings::filePath(), base + "/KorvexLog/KorvexLog.ini");
    EXPECT_EQ(settings::filePath(settings::kPortNamesApp), base + "/KorvexLog/ZT_COMPorts.ini");
    PortNameSpeichern(3, "Bench");
    settings::storePort(3);
    EXPECT_TRUE(QFile::exists(base + "/KorvexLog/ZT_COMPorts.ini"));
    EXPECT_EQ(raw("Interface", "Port"), "3");
    EXPECT_EQ(raw("Interface", "PortName3", settings::kPortNamesApp), "Bench");
}

// ---- recent files -----------------------------------------------------------

class RecordingChild : public QWidget, public IDeviceWindow {
public:
    QWidget* widget() override { return this; }
    int MyIndex() const override { return 1; }
    bool LeseEchtzeit() override { return true; }
    bool IsLogger() const override { return false; }
    bool LoggerHasData() const override { return false; }
    bool IsAktiv() const override { return false; }
    bool LoggerMehrfach() const override { return false; }
    long Info_Datensaetze() const override { return 0; }
    long Datensaetze() const override { return 0; }
    void showRecentFiles(const QStringList& paths) override { shown.append(paths); }
    QList<QStringList> shown;
};

TEST_F(SettingsTest, RecentFilesKeepFourNewestFirstAndReopenedFilesKeepTheirPlace)
{
    for (const char* p : {"/d/1.bmd", "/d/2.bmd", "/d/3.bmd", "/d/4.bmd", "/d/5.bmd"})
        LetzteDateiHinzufuegen(p);
    EXPECT_EQ(raw("Recent Files", "RecentFile1"), "/d/5.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile2"), "/d/4.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile3"), "/d/3.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile4"), "/d/2.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile5"), "<missing>");

    LetzteDateiHinzufuegen("/d/3.bmd");
    EXPECT_EQ(settings::RecentFiles::load().entries(),
              QStringList({"/d/5.bmd", "/d/4.bmd", "/d/3.bmd", "/d/2.bmd"}));
    // Comparisons are exact: another spelling is another file.
    LetzteDateiHinzufuegen("/d/3.BMD");
    EXPECT_EQ(settings::RecentFiles::load().entries(),
              QStringList({"/d/3.BMD", "/d/5.bmd", "/d/4.bmd", "/d/3.bmd"}));
}

TEST_F(SettingsTest, RemovingAFileMovesLaterEntriesUpAndShowsTheListInOpenWindows)
{
    auto* child = new RecordingChild;
    const int slot = registry().AllocDeviceSlot();
    registry().DeviceWindows[slot] = child;

    for (const char* p : {"/d/4.bmd", "/d/3.bmd", "/d/2.bmd", "/d/1.bmd"})
        LetzteDateiHinzufuegen(p);
    LetzteDateiEntfernen("/d/2.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile1"), "/d/1.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile2"), "/d/3.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile3"), "/d/4.bmd");
    EXPECT_EQ(raw("Recent Files", "RecentFile4"), "<missing>");
    ASSERT_FALSE(child->shown.isEmpty());
    EXPECT_EQ(child->shown.last(), QStringList({"/d/1.bmd", "/d/3.bmd", "/d/4.bmd"}));

    // A path that is not listed changes nothing but still refreshes.
    const auto before = child->shown.size();
    LetzteDateiEntfernen("/d/9.bmd");
    EXPECT_EQ(settings::RecentFiles::load().entries().size(), 3);
    EXPECT_EQ(child->shown.size(), before + 1);
    delete child;
}

TEST_F(SettingsTest, HandEditedRecentFilesAreReadByKeyName)
{
    // Extra keys, an empty entry and a gap must never address menu entries
    // beyond the four, nor show empty ones.
    writeRawFile(settings::kProduct, "[Recent%20Files]\n"
                                     "Zeta=/x/other.bmd\n"
                                     "RecentFile1=/d/a.bmd\n"
                                     "RecentFile2=\n"
                                     "RecentFile4=/d/c.bmd\n"
                                     "RecentFile3=/d/b.bmd\n"
                                     "RecentFile5=/d/e.bmd\n"
                                     "RecentFile6=/d/f.bmd\n");
    EXPECT_EQ(settings::RecentFiles::load().entries(), QStringList({"/d/a.bmd", "/d/b.bmd", "/d/c.bmd"}));
    LetzteDateiHinzufuegen("/d/n.bmd");
    EXPECT_EQ(settings::RecentFiles::load().entries(),
              QStringList({"/d/n.bmd", "/d/a.bmd", "/d/b.bmd", "/d/c.bmd"}));
    EXPECT_EQ(raw("Recent Files", "Zeta"), "/x/other.bmd"); // not ours, left alone
}

// ---- start-up ------------------------------------------------------------------

TEST_F(SettingsTest, FirstStartAsksLanguageThenPortAndUsesTheChoiceAtOnce)
{
    std::vector<QString> order;
    ui_.dialogHandlers.push_back([&](QDialog* d) {
        order.push_back(d->objectName());
        d->findChild<QPushButton*>("btn_Sprache2")->click(); // Czech
        return d->result();
    });
    shellHooks().openInterfaceDialog = [&](QWidget*) {
        order.push_back("interface");
        EXPECT_EQ(appState().FirstStartDialog, -1);
    };
    StartEinstellungenLesen(nullptr);
    EXPECT_EQ(order, (std::vector<QString>{"frm_ConfigSprache", "interface"}));
    EXPECT_EQ(texts::languageOffset(), 3000);
    EXPECT_EQ(texts::busTextOffset(), 8192);
    EXPECT_EQ(raw("International", "Language"), "CZH");
    EXPECT_TRUE(ui_.messages.empty()); // no restart notice on the first start
}

TEST_F(SettingsTest, StoredSettingsStartWithoutQuestions)
{
    struct Case { QByteArray language; QByteArray port; int offset; int comPort; bool asksPort; };
    const Case cases[] = {
        {"DEU", "4", 1000, 4, false},
        {"ITA", "1", 2000, 1, false},  // unknown language: English, no question
        {"FRA", "abc", 5000, 0, true}, // no usable port: ask for it
        {"SPA", "-3", 4000, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        writeRawFile(settings::kProduct,
                     "[International]\nLanguage=" + c.language + "\n[Interface]\nPort=" + c.port + "\n");
        appState().ComPort = 0;
        bool asked = false;
        shellHooks().openInterfaceDialog = [&](QWidget*) { asked = true; };
        StartEinstellungenLesen(nullptr);
        EXPECT_EQ(texts::languageOffset(), c.offset);
        EXPECT_EQ(appState().ComPort, c.comPort);
        EXPECT_EQ(asked, c.asksPort);
        EXPECT_TRUE(ui_.dialogsShown.empty());
        // Reading never rewrote what the user had.
        EXPECT_EQ(raw("Interface", "Port"), QString::fromLatin1(c.port));
    }
}

TEST_F(SettingsTest, LaterLanguageChangeIsStoredForTheNextStartOnly)
{
    texts::setLanguageOffset(1000);
    settings::storeLanguageCode("DEU");
    SpracheWaehlen(5000);
    EXPECT_EQ(texts::languageOffset(), 1000);
    EXPECT_EQ(raw("International", "Language"), "FRA");
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, texts::entry(1700));
    EXPECT_EQ(ui_.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(ui_.messages[0].title, "KorvexLog");

    // Choosing the running language again stores and says nothing (the
    // stored "FRA" stays).
    SpracheWaehlen(1000);
    EXPECT_EQ(raw("International", "Language"), "FRA");
    EXPECT_EQ(ui_.messages.size(), 1u);
}

// ---- main window placement ----------------------------------------------------

TEST_F(SettingsTest, MaximisedCloseKeepsTheLastNormalSize)
{
    QWidget w;
    FensterEinstellungenLesen(&w); // empty store: maximised, 9000 x 6000 twips normal size
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    w.setWindowState(Qt::WindowNoState);
    w.resize(qRound(settings::pixelsFromTwips(&w, 7200)), qRound(settings::pixelsFromTwips(&w, 4320)));
    w.move(qRound(settings::pixelsFromTwips(&w, 1440)), qRound(settings::pixelsFromTwips(&w, 720)));
    FensterEinstellungenSpeichern(&w);
    EXPECT_EQ(raw("MDI Settings", "State"), "0");
    EXPECT_EQ(raw("MDI Settings", "SizeX"), "7200");
    EXPECT_EQ(raw("MDI Settings", "SizeY"), "4320");
    EXPECT_EQ(raw("MDI Settings", "Left"), "1440");
    EXPECT_EQ(raw("MDI Settings", "Top"), "720");

    w.resize(100, 100);
    w.setWindowState(Qt::WindowMaximized);
    FensterEinstellungenSpeichern(&w);
    EXPECT_EQ(raw("MDI Settings", "State"), "2");
    EXPECT_EQ(raw("MDI Settings", "SizeX"), "7200");

    // Read back: maximised again, normal size from the keys.
    QWidget again;
    FensterEinstellungenLesen(&again);
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(again.width(), qRound(settings::pixelsFromTwips(&again, 7200)));
}

TEST_F(SettingsTest, PlacementValuesThatMakeNoSenseFallBackToDefaults)
{
    RegionalFormats rf;
    rf.decimalSeparator = ',';
    regional::set(rf);
    writeRawFile(settings::kProduct, "[MDI%20Settings]\nState=1\nSizeX=abc\nSizeY=1e300\nTop=120,5\nLeft=\n");
    QWidget w;
    FensterEinstellungenLesen(&w);
    EXPECT_FALSE(w.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); // never restored minimised
    EXPECT_EQ(w.width(), qRound(settings::pixelsFromTwips(&w, 9000)));
    EXPECT_EQ(w.height(), qRound(settings::pixelsFromTwips(&w, 6000)));
    EXPECT_EQ(w.y(), qRound(settings::pixelsFromTwips(&w, 120.5)));
    EXPECT_EQ(w.x(), 0);
}

// ---- delay, port names, bad files ---------------------------------------------

TEST_F(SettingsTest, AdditionalDelayIsReadPerPortAndBadValuesAreReportedAsZero)
{
    writeRawFile(settings::kProduct,
                 "[Interface]\nAdditionalDelay2=250\nAdditionalDelay3=abc\nAdditionalDelay4=70000\n");
    EXPECT_EQ(ZusatzVerzoegerungLesen(2), 250);
    EXPECT_EQ(appState().PortAdditionalDelay, 250);
    EXPECT_EQ(ZusatzVerzoegerungLesen(1), 0); // missing: silent
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(ZusatzVerzoegerungLesen(3), 0);
    EXPECT_EQ(ZusatzVerzoegerungLesen(4), 0);
    EXPECT_EQ(appState().PortAdditionalDelay, 0);
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_TRUE(ui_.messages[0].text.startsWith("Error 13: "));
    EXPECT_TRUE(ui_.messages[1].text.startsWith("Error 6: "));
    EXPECT_EQ(ui_.messages[0].icon, ui::Icon::None);
}

TEST_F(SettingsTest, PortNamesAreTrimmedCutAndDefaultToTheCurrentLanguage)
{
    texts::setLanguageOffset(1000);
    EXPECT_EQ(PortNameLesen(7), "Neuen Namen eingeben");
    const QString sixty = QString(60, 'x').replace(0, 10, "0123456789");
    PortNameSpeichern(7, "   " + sixty);
    EXPECT_EQ(raw("Interface", "PortName7", settings::kPortNamesApp), sixty.left(50));
    EXPECT_EQ(PortNameLesen(7), sixty.left(50));
    PortNameSpeichern(8, "Lab, left bench");
    EXPECT_EQ(PortNameLesen(8), "Lab, left bench");
    // A hand-edited name is shown the same way; an unquoted comma does not
    // make it vanish.
    writeRawFile(settings::kPortNamesApp,
                 "[Interface]\nPortName1=   " + QByteArray(80, 'y') + "\nPortName2=Lab,bench\n");
    EXPECT_EQ(PortNameLesen(1), QString(50, 'y'));
    EXPECT_EQ(PortNameLesen(2), "Lab,bench");
}

TEST_F(SettingsTest, GarbageSettingsFileReadsAsDefaults)
{
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 7919) % 256));
    writeRawFile(settings::kProduct, "[International\nLanguage\n=\n[[]]\n" + junk);
    EXPECT_EQ(settings::languageCode(), "NONE");
    EXPECT_EQ(settings::storedPort(), 0);
    EXPECT_EQ(settings::readInt("Exportsettings", "Column divider", 2), 2);
    EXPECT_TRUE(settings::RecentFiles::load().entries().isEmpty());
    // And it can still be written.
    EXPECT_TRUE(settings::storePort(5));
    EXPECT_EQ(settings::storedPort(), 5);
}

TEST_F(SettingsTest, TypedReadsAcceptWhatPeopleTypeAndDefaultOtherwise)
{
    writeRawFile(settings::kProduct, "[Print]\nA= 12 \nB=12.0\nC=12.5\nD=x\nE=1\nF=0\nG=true\nH=FALSE\n");
    EXPECT_EQ(settings::readInt("Print", "A", -1), 12);
    EXPECT_EQ(settings::readInt("Print", "B", -1), 12);
    EXPECT_EQ(settings::readInt("Print", "C", -1), -1);
    EXPECT_EQ(settings::readInt("Print", "D", -1), -1);
    EXPECT_DOUBLE_EQ(settings::readNumber("Print", "C", 0), 12.5);
    EXPECT_TRUE(settings::readBool("Print", "E", false));
    EXPECT_FALSE(settings::readBool("Print", "F", true));
    EXPECT_TRUE(settings::readBool("Print", "G", false));
    EXPECT_FALSE(settings::readBool("Print", "H", true));
    EXPECT_TRUE(settings::readBool("Print", "D", true));
}

TEST_F(SettingsTest, ExportDecimalPointDefaultFollowsTheUserSeparator)
{
    RegionalFormats rf;
    rf.decimalSeparator = ',';
    regional::set(rf);
    EXPECT_EQ(settings::defaultDecimalPointChoice(), 1);
    rf.decimalSeparator = '.';
    regional::set(rf);
    EXPECT_EQ(settings::defaultDecimalPointChoice(), 2);
}

} // namespace

namespace {

TEST(RegionalFormatsTest, NumericDateOrderAndSeparatorsComeFromTheLocale)
{
    struct Case { QLocale locale; int order; const char* dateSep; char decimal; };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 1, ".", ','},
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, "/", '.'},
        {QLocale(QLocale::Czech, QLocale::CzechRepublic), 1, ".", ','},
        {QLocale(QLocale::Swedish, QLocale::Sweden), 2, "-", ','},
        {QLocale::c(), 1, ".", '.'}, // no regional setting: the defaults
    };
    for (const auto& c : cases) {
        const RegionalFormats f = RegionalFormats::fromLocale(c.locale);
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(f.dateOrder, c.order);
        EXPECT_EQ(f.dateSeparator, QString::fromLatin1(c.dateSep));
        EXPECT_EQ(f.decimalSeparator, QChar(c.decimal));
    }
}

} // namespace

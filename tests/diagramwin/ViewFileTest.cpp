// Views saved from and loaded into the real main and device windows on the
// demo bus, with scripted UI services answering every dialog.
#include "data/DataFileCommands.h"
#include "devicelink/BusHelpers.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "diagramwin/frm_Diagramm.h"
#include "diagramwin/ViewFile.h"
#include "diagramwin/ViewFormat.h"
#include "ordalink/DemoBus.h"
#include "platform/PrivateProfile.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

using texts::T;
using namespace viewfile;

namespace {

const char* kLogger = R"({"name": "th", "address": 1, "identity": "0x33100101", "program": 310, "version": 24,
  "channels": [
    {"kind": 1, "unit": 1, "decimals": 1, "range": [-40, 85], "value": 21.5},
    {"kind": 2, "unit": 3, "decimals": 1, "range": [0, 100], "value": 48}],
  "logger": {"mode": "cyclic", "interval": 60, "capacity": 4000,
             "recordings": [{"records": 120, "running": false}]}})";

struct Language {
    int saved = texts::languageOffset();
    explicit Language(int offset) { texts::setLanguageOffset(offset); }
    ~Language() { texts::setLanguageOffset(saved); }
};

struct ViewFileTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;
    Language english{2000};
    QTemporaryDir dir;
    QString fileA, fileB;

    void SetUp() override
    {
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        const QString json = QStringLiteral(R"({"ports": [1, 2, 5], "instruments": [%1]})").arg(kLogger);
        QString error;
        ASSERT_TRUE(bus->loadJson(json.toUtf8(), "test", &error)) << error.toStdString();
        appState() = AppState{};
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().ErrorPrefix = T(1702) + ' ';
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
        shellHooks().createDiagramWindow = [](int i) -> QWidget* { return new frm_Diagramm(i); };
        shellHooks().setDiagramTitle = [](QWidget* w, const QString& title) {
            if (auto* d = dynamic_cast<frm_Diagramm*>(w))
                d->Diagram1->setTitel(title);
        };
        installViewCommands();
        fileA = dir.filePath("a.bmd");
        fileB = dir.filePath("b.bmd");
        ASSERT_TRUE(QFile::copy(KORVEX_FIXTURES_DIR "/bmd/cyclic_2ch.bmd", fileA));
        ASSERT_TRUE(QFile::copy(KORVEX_FIXTURES_DIR "/bmd/manual_lid.bmd", fileB));
        freshMainWindow();
    }
    void TearDown() override
    {
        closeMainWindow();
        ordalink::install(std::move(previousBus));
    }
    // The program closed and started again: no window, a new frame.
    void freshMainWindow()
    {
        closeMainWindow();
        mdi = std::make_unique<MDI>();
        mdi->resize(1000, 700);
        mdi->show();
        registry().reset();
    }
    void closeMainWindow()
    {
        if (!mdi)
            return;
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        // Diagrams first, as the program closes them.
        for (int i = 1; i < registry().diagramCount(); ++i)
            if (QWidget* w = registry().DiagramWindows[i])
                w->close();
        for (QMdiSubWindow* s : mdi->mdiArea()->subWindowList())
            s->widget()->close();
        settle();
        mdi->hide();
        mdi.reset();
        appState().InterfaceOpen = false;
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    frm_QDM* window(int slot) { return dynamic_cast<frm_QDM*>(registry().device(slot)); }
    frm_Diagramm* diagram(int slot) { return dynamic_cast<frm_Diagramm*>(registry().diagram(slot)); }
    int openDiagrams() const
    {
        int n = 0;
        for (int i = 1; i < registry().diagramCount(); ++i)
            n += registry().diagram(i) ? 1 : 0;
        return n;
    }
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    frm_QDM* openFile(const QString& path)
    {
        int16_t slot = 1;
        while (registry().deviceInUse(slot))
            ++slot;
        frm_QDM* w = GeraetefensterAnlegen(slot, path, 0);
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(GeraetefensterAnlegen(slot, path, 0), nullptr) << "a slot in use is never taken again";
        if (w)
            EXPECT_TRUE(kxdata::DateiLesen(*w, path));
        return w;
    }
    QString writeView(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("hand%1.kvf").arg(++written_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const auto& m : ui.messages)
            t.push_back(m.text);
        return t;
    }
    // The notices of a load, shown once as one list: its lines after the
    // heading. Empty when no such list was shown.
    QStringList listed() const
    {
        for (const auto& m : ui.messages)
            if (m.text.startsWith(T(1613) + '\n')) {
                EXPECT_EQ(m.icon, ui::Icon::Warning);
                EXPECT_EQ(m.title, T(1018));
                return m.text.split('\n').mid(1);
            }
        return {};
    }
    int openWindows() const
    {
        int n = 0;
        for (int i = 1; i < registry().deviceCount(); ++i)
            n += registry().device(i) ? 1 : 0;
        return n;
    }

private:
    int written_ = 0;
};

} // namespace

TEST(ViewFormat, VersionAndNumberReading)
{
    struct Case { const char* version; bool readable; };
    const Case cases[] = {{"1.1", true}, {"1.0", true},  {"1.10", true}, {"1.1.5", true}, {" 1", true},
                          {"1.2", false}, {"2", false}, {"", false},    {"  ", false},   {"1.11", false}};
    for (const Case& c : cases)
        EXPECT_EQ(versionReadable(QString::fromLatin1(c.version)), c.readable) << c.version;
    EXPECT_DOUBLE_EQ(leadingNumber("1.05abc"), 1.05);
    EXPECT_DOUBLE_EQ(leadingNumber("-3"), -3);
    EXPECT_DOUBLE_EQ(leadingNumber("x1"), 0);
    EXPECT_TRUE(flagValue("-1"));
    EXPECT_FALSE(flagValue("0"));
}

TEST(ViewFormat, DiagramSectionsRoundTripAndHostileCountsAreBounded)
{
    RegionalFormats rf;
    rf.shortDateFormat = "dd.MM.yyyy";
    rf.longTimeFormat = "HH:mm:ss";
    rf.decimalSeparator = ',';
    const RegionalFormats saved = regional::formats();
    regional::set(rf);

    View v;
    v.main.port = 5;
    v.devices.push_back(DeviceSection{0, "/data/a.bmd", 1, 2, 100, Placement{15, 30, 6000, 4500}});
    v.devices.push_back(DeviceSection{3, QString(), 2, 0, 7, Placement{}});
    DiagramSection d;
    d.state = 0;
    d.placement = Placement{0, 0, 9000, 6000};
    d.series = {SeriesRef{1, 2, 0, true}, SeriesRef{0, 1, 0, true}, SeriesRef{2, 1, 3, true}};
    d.xmin = dateText(45000.25);
    d.xmax = dateText(45001.5);
    d.zoom[1] = GroupZoom{numberText(-1.5), numberText(22.25)};
    d.name = "Kühlraum";
    d.cursor = "0";
    d.legend = "-1";
    d.symbols = "0";
    d.labels = {Label{"peak", 1, 1, 42}};
    v.diagrams.push_back(d);

    profile::PrivateProfile f;
    write(v, f);
    const View back = read(profile::PrivateProfile::fromBytes(f.toBytes()), 1);
    EXPECT_EQ(back.main.port, 5);
    ASSERT_EQ(back.devices.size(), 2u);
    EXPECT_EQ(back.devices[0].path, "/data/a.bmd");
    EXPECT_EQ(back.devices[0].address, 0);
    EXPECT_EQ(back.devices[0].placement.width, 6000);
    EXPECT_EQ(back.devices[1].address, 3);
    EXPECT_EQ(back.devices[1].records, 7);
    ASSERT_EQ(back.diagrams.size(), 1u);
    const DiagramSection& b = back.diagrams[0];
    ASSERT_EQ(b.series.size(), 3u);
    EXPECT_EQ(b.series[0].section, 1);
    EXPECT_EQ(b.series[0].channel, 2);
    EXPECT_TRUE(b.series[0].restorable);
    EXPECT_FALSE(b.series[2].restorable) << "a series of another source kind is not restored";
    EXPECT_EQ(*b.xmin, "15.03.2023 06:00:00");
    EXPECT_NEAR(*parseDate(*b.xmin), 45000.25, 1e-9);
    EXPECT_NEAR(*parseDate(*b.xmax), 45001.5, 1e-9);
    EXPECT_EQ(*b.zoom.at(1).ymin, "-1,5");
    EXPECT_DOUBLE_EQ(*parseNumber(*b.zoom.at(1).ymax), 22.25);
    EXPECT_EQ(b.zoom.count(2), 0u);
    EXPECT_EQ(*b.name, QString::fromUtf8("Kühlraum"));
    ASSERT_EQ(b.labels.size(), 1u);
    EXPECT_EQ(b.labels[0].text, "peak");
    EXPECT_EQ(b.labels[0].point, 42);
    EXPECT_FALSE(parseDate("32.13.2023").has_value());
    EXPECT_TRUE(parseDate("2023-03-01 06:00:00").has_value());

    // Counts a damaged file inflates stay within their ceilings.
    QByteArray hostile = "[MDI]\nVersion=1.1\nQDMZahl=2000000000\nDiagrammZahl=99999\n[Diagramm1]\nLcount=3\n"
                         "Ltext1=a\nLgroup1=1\nLseries1=1\nLpoint1=5\n"
                         "Ltext2=b\nLgroup2=1\nLpoint2=5\n"                     // no series: skipped
                         "Ltext3=c\nLgroup3=99999\nLseries3=1\nLpoint3=5\n";    // beyond 16 bits: skipped
    for (int k = 1; k <= 40; ++k)
        hostile += QStringLiteral("Kurve%1=1,1\n").arg(k).toLatin1();
    hostile += "[Diagramm2]\nLcount=100\nLtext1=a\nLgroup1=1\nLseries1=1\nLpoint1=1\n";
    const View h = read(profile::PrivateProfile::fromBytes(hostile), 1);
    EXPECT_EQ(h.devices.size(), static_cast<size_t>(kMaxDeviceSections));
    EXPECT_EQ(h.diagrams.size(), static_cast<size_t>(kMaxDiagramSections));
    EXPECT_EQ(h.diagrams[0].series.size(), static_cast<size_t>(kMaxSeriesKeys));
    ASSERT_EQ(h.diagrams[0].labels.size(), 1u);
    EXPECT_EQ(h.diagrams[0].labels[0].text, "a");
    EXPECT_TRUE(h.diagrams[1].labels.empty()) << "Lcount above 99 is not used";
    regional::set(saved);
}

TEST_F(ViewFileTest, TwoFileWindowsComeBackAtTheirPlacesAndTabs)
{
    frm_QDM* a = openFile(fileA);
    frm_QDM* b = openFile(fileB);
    ASSERT_TRUE(a && b);
    frame(a)->setGeometry(30, 15, 420, 300);
    frame(b)->setGeometry(380, 60, 390, 280); // inside the test screen's 800 x 600
    a->Register->setCurrentIndex(frm_QDM::TabDaten);
    b->Register->setCurrentIndex(frm_QDM::TabGeraet);
    const QString view = dir.filePath("two.kvf");
    ui.fileNames.push_back(view);
    ASSERT_EQ(AnsichtSpeichern(mdi.get()), 0);
    EXPECT_EQ(ui.fileRequests.back().title, T(1019));
    EXPECT_TRUE(ui.messages.empty());

    freshMainWindow();
    appState().ComPort = 2;
    ui.fileNames.push_back(view);
    EXPECT_EQ(AnsichtOeffnen(mdi.get()), kLoaded);
    EXPECT_EQ(ui.fileRequests.back().title, T(1018));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
    EXPECT_EQ(appState().ComPort, ordalink::DemoBus::kDemoPort) << "the view's port for this run";
    EXPECT_EQ(mdi->portPanelText(), T(1400) + "1");
    EXPECT_FALSE(appState().ViewFileLoading);
    frm_QDM* a2 = window(1);
    frm_QDM* b2 = window(2);
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->Filename(), fileA);
    EXPECT_EQ(b2->Filename(), fileB);
    EXPECT_GT(a2->Datensaetze(), 0);
    EXPECT_GT(b2->Datensaetze(), 0);
    EXPECT_EQ(frame(a2)->geometry(), QRect(30, 15, 420, 300));
    EXPECT_EQ(frame(b2)->geometry(), QRect(380, 60, 390, 280));
    EXPECT_EQ(a2->Register->currentIndex(), frm_QDM::TabDaten);
    EXPECT_EQ(b2->Register->currentIndex(), frm_QDM::TabGeraet);
}

TEST_F(ViewFileTest, InstrumentReconnectsAndRereadsTheLoggerWhileAMissingOneIsReported)
{
    const QString view = writeView("[MDI]\r\nVersion=1.1\r\nQDMZahl=4\r\nPort=1\r\n"
                                   "[QDM1]\r\nSchnittstelle=7\r\nIndex=1\r\nDaten=10\r\n"
                                   "[QDM2]\r\nSchnittstelle=1\r\nIndex=2\r\nTab=2\r\nDaten=120\r\n"
                                   "[QDM3]\r\nPfad=" + fileA.toUtf8() + "\r\nIndex=3\r\n"
                                   "[QDM4]\r\nSchnittstelle=1\r\nIndex=4\r\n"); // the same instrument again
    EXPECT_EQ(AnsichtLaden(view), kLoaded);
    EXPECT_EQ(openWindows(), 2) << "one window per instrument";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(listed(), QStringList{T(1729) + ": " + T(1002) + " 7"});
    EXPECT_EQ(window(1), nullptr);
    frm_QDM* inst = window(2);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->windowTitle(), T(1002) + " 01: " + buslink::DeviceTypeName(0x33100101));
    EXPECT_EQ(inst->Datensaetze(), 120) << "the logger's last recording was read again";
    EXPECT_EQ(inst->Register->currentIndex(), frm_QDM::TabDaten);
    EXPECT_TRUE(appState().InterfaceOpen);
    EXPECT_EQ(mdi->QDM_Aktiv, 2);
    ASSERT_NE(window(3), nullptr);
    EXPECT_EQ(window(3)->Filename(), fileA);
    EXPECT_FALSE(appState().ReadoutRunning);
}

TEST_F(ViewFileTest, MissingFileIsReportedAndNewerVersionIsRefusedBeforeAnythingCloses)
{
    frm_QDM* a = openFile(fileA);
    ASSERT_NE(a, nullptr);
    const QString newer = writeView("[MDI]\nVersion=1.2\nQDMZahl=0\n");
    const QString none = writeView("[MDI]\nQDMZahl=0\n");
    for (const QString& path : {newer, none}) {
        ui.messages.clear();
        ui.fileNames.push_back(path);
        EXPECT_EQ(AnsichtOeffnen(mdi.get()), kUnreadable);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, T(1724));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
        EXPECT_EQ(ui.messages[0].title, T(1009));
        EXPECT_EQ(window(1), a) << "the open window stays";
    }

    ui.messages.clear();
    const QString missing = dir.filePath("gone.bmd");
    const QString view = writeView("[MDI]\nVersion=1.1\nQDMZahl=2\n[QDM1]\nPfad=" + missing.toUtf8() +
                                   "\nIndex=1\n[QDM2]\nPfad=" + fileB.toUtf8() + "\nIndex=2\n");
    EXPECT_EQ(AnsichtLaden(view), kLoaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(listed(), QStringList{T(1719) + ": " + missing});
    EXPECT_EQ(window(1), nullptr);
    ASSERT_NE(window(2), nullptr);
    EXPECT_EQ(window(2)->Filename(), fileB);
}

TEST_F(ViewFileTest, VersionOneZeroTabTwoSelectsTabThree)
{
    const QString view = writeView("[MDI]\nVersion=1.0\nQDMZahl=2\n[QDM1]\nPfad=" + fileA.toUtf8() +
                                   "\nIndex=1\nTab=2\n[QDM2]\nPfad=" + fileB.toUtf8() + "\nIndex=2\nTab=3\n");
    EXPECT_EQ(AnsichtLaden(view), kLoaded);
    ASSERT_TRUE(window(1) && window(2));
    EXPECT_EQ(window(1)->Register->currentIndex(), frm_QDM::TabKommentar);
    EXPECT_NE(window(2)->Register->currentIndex(), 4) << "only tabs 0 to 2 are taken";
}

TEST_F(ViewFileTest, RefusedCloseOfUnsavedWindowStopsTheLoad)
{
    // An instrument window whose logger was read holds unsaved data.
    const QString first = writeView("[MDI]\nVersion=1.1\nQDMZahl=2\n[QDM1]\nPfad=" + fileA.toUtf8() +
                                    "\nIndex=1\n[QDM2]\nSchnittstelle=1\nIndex=2\nDaten=5\n");
    ASSERT_EQ(AnsichtLaden(first), kLoaded);
    frm_QDM* inst = window(2);
    ASSERT_NE(inst, nullptr);
    ASSERT_NE(registry().DeviceSlot[2].Unsaved, 0);
    ui.messages.clear();

    const int diagramSlot = mdi->OpenDiagramWindow("kept");
    ASSERT_NE(diagram(diagramSlot), nullptr);
    const QRect mainBefore = mdi->geometry();

    // The view would move and resize the main window.
    const QString second = writeView("[MDI]\nVersion=1.1\nState=0\nTop=1500\nLeft=1500\nWidth=6000\nHeight=4500\n"
                                     "QDMZahl=1\n[QDM1]\nPfad=" + fileB.toUtf8() + "\nIndex=1\n");
    ui.answers.push_back(ui::Answer::Yes);  // save now?
    ui.fileNames.push_back(std::nullopt);   // ... and cancel the save dialog
    EXPECT_EQ(AnsichtLaden(second), kLoadStopped);
    const std::vector<QString> shown = texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], T(1722));
    EXPECT_EQ(shown[1], T(1760));
    EXPECT_EQ(window(2), inst) << "the unsaved window and its data stay";
    EXPECT_EQ(inst->Datensaetze(), 120);
    settle();
    ASSERT_NE(window(1), nullptr) << "a stopped load closes nothing";
    EXPECT_EQ(window(1)->Filename(), fileA);
    EXPECT_NE(diagram(diagramSlot), nullptr);
    EXPECT_EQ(mdi->geometry(), mainBefore) << "... and moves nothing";
    EXPECT_FALSE(appState().ViewFileLoading);

    // No: the window closes without asking a second time, the load goes on.
    ui.messages.clear();
    ui.answers.push_back(ui::Answer::No);
    EXPECT_EQ(AnsichtLaden(second), kLoaded);
    EXPECT_EQ(texts(), std::vector<QString>{T(1722)});
    settle();
    ASSERT_NE(window(1), nullptr);
    EXPECT_EQ(window(1)->Filename(), fileB);
    EXPECT_EQ(openWindows(), 1);
}

TEST_F(ViewFileTest, HandEditedNumbersCannotOverwriteWindowsOrRunAway)
{
    // Index beyond the registry's limit and a doubled index, a port no
    // interface offers, a window placed far outside any screen.
    const QString fileC = dir.filePath("c.bmd");
    const QString fileD = dir.filePath("d.bmd");
    ASSERT_TRUE(QFile::copy(fileA, fileC));
    ASSERT_TRUE(QFile::copy(fileB, fileD));
    const QString view = writeView("[MDI]\nVersion=1.1\nQDMZahl=4000000000\nPort=77\n"
                                   "[QDM1]\nPfad=" + fileA.toUtf8() + "\nIndex=99999999\n"
                                   "[QDM2]\nPfad=" + fileB.toUtf8() + "\nIndex=1\nTop=2000000000\nWidth=2000000000\nHeight=-5\n"
                                   "[QDM3]\nPfad=" + fileC.toUtf8() + "\nIndex=1\n"
                                   "[QDM4]\nPfad=" + fileD.toUtf8() + "\nIndex=0\n"
                                   "[QDM5]\nPfad=" + fileA.toUtf8() + "\nIndex=5\n"); // the same file again
    EXPECT_EQ(AnsichtLaden(view), kLoaded);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(openWindows(), 3) << "Index 0 skips its section";
    EXPECT_LE(registry().deviceCount(), 4);
    ASSERT_TRUE(window(1) && window(2) && window(3));
    EXPECT_EQ(window(1)->Filename(), fileA);
    EXPECT_EQ(window(2)->Filename(), fileB);
    EXPECT_EQ(window(3)->Filename(), fileC);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(window(i)->MyIndex(), i);
    EXPECT_LT(frame(window(2))->height(), 40000);
    EXPECT_EQ(appState().ComPort, ordalink::DemoBus::kDemoPort);
}

TEST_F(ViewFileTest, ASaveThatCannotBeWrittenIsReportedAndTheLastViewStays)
{
    frm_QDM* a = openFile(fileA);
    ASSERT_NE(a, nullptr);
    const QString view = dir.filePath("kept.kvf");
    ASSERT_EQ(AnsichtSchreiben(view), 0);
    QFile f(view);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_TRUE(before.startsWith("[MDI]\r\nVersion=1.1\r\n"));

    // The target is a folder: the write fails, nothing of the old view is lost.
    const QString folder = dir.filePath("folder.kvf");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kvf"));
    const int result = AnsichtSchreiben(folder);
    EXPECT_NE(result, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(appState().ErrorPrefix + QString::number(result) + ": "));
    EXPECT_EQ(ui.messages[0].title, T(1019));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.kvf"}, QDir::Files).size(), 1);

    // Over the old view itself, a write that stops half-way (the file size
    // limit) leaves the old view whole: a writer that emptied or cut the
    // file before the new one is complete fails here.
    ui.messages.clear();
    frm_QDM* b = openFile(fileB);
    ASSERT_NE(b, nullptr);
    int halfWay = 0;
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size() / 2));
        halfWay = AnsichtSchreiben(view);
    }
    EXPECT_NE(halfWay, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, T(1019));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList({"*.kvf*"}, QDir::Files | QDir::Hidden), QStringList{"kept.kvf"});
    // Without the limit the new view replaces it.
    ASSERT_EQ(AnsichtSchreiben(view), 0);
    profile::PrivateProfile now;
    ASSERT_TRUE(now.load(view));
    EXPECT_EQ(now.readInt("MDI", "QDMZahl", 0), 2);
}

TEST_F(ViewFileTest, AViewOnTheCommandLineIsLoadedAfterStartUp)
{
    const QString view = writeView("[MDI]\nVersion=1.1\nQDMZahl=1\n[QDM1]\nPfad=" + fileA.toUtf8() + "\nIndex=1\n");
    closeMainWindow();
    mdi = std::make_unique<MDI>();
    appState().ComPort = ordalink::DemoBus::kDemoPort;
    settings::storeLanguageCode(QStringLiteral("ENG"));
    settings::storePort(1);
    kxdata::installDataFileCommands();
    mdi->startUp("\"" + view + "\"\t\"" + fileB + "\"");
    ASSERT_NE(window(1), nullptr);
    EXPECT_EQ(window(1)->Filename(), fileA);
    ASSERT_NE(window(2), nullptr) << "a data file named beside the view stays open";
    EXPECT_EQ(window(2)->Filename(), fileB);
}

namespace {
// Whole seconds: the view keeps zoom times as date-time text.
double wholeSecond(double day)
{
    return std::round(day * 86400.0) / 86400.0;
}
} // namespace

TEST_F(ViewFileTest, DiagramComesBackWithBothSeriesNameZoomSwitchesAndLabel)
{
    frm_QDM* a = openFile(fileA);
    frm_QDM* b = openFile(fileB);
    ASSERT_TRUE(a && b);
    const int slot = mdi->OpenDiagramWindow("Cold room");
    frm_Diagramm* dw = diagram(slot);
    ASSERT_NE(dw, nullptr);
    a->ZeigeDiagramm(static_cast<int16_t>(slot), 1);
    b->ZeigeDiagramm(static_cast<int16_t>(slot), 1);
    ASSERT_EQ(dw->NumSeries(1) + dw->NumSeries(2), 2);
    // Zoomed into the first file's minutes; the second file's data lie a year
    // before them.
    const kxdata::MeasurementDataSet& da = a->dataSet();
    double lo = wholeSecond(da.Daten_T(2));
    double hi = wholeSecond(da.Daten_T(5));
    ASSERT_TRUE(dw->Zoom(1, lo, hi, 10, 30));
    ASSERT_TRUE(dw->Zoomed(1));
    const bool legendBefore = dw->Diagram1->IsShowingLegend();
    dw->menuItem("mnu_DLegende")->trigger();
    ASSERT_NE(dw->Diagram1->IsShowingLegend(), legendBefore);
    ASSERT_TRUE(dw->Diagram1->LabelAdd(1, 1, 3, "peak"));
    QWidget* dframe = frame(dw);
    ASSERT_NE(dframe, nullptr);
    dframe->setGeometry(60, 90, 500, 360);
    const bool legend = dw->Diagram1->IsShowingLegend();
    const bool cursor = dw->Diagram1->IsShowingCursor();
    const QString view = dir.filePath("diagram.kvf");
    ASSERT_EQ(AnsichtSchreiben(view), 0);

    freshMainWindow();
    ASSERT_EQ(AnsichtLaden(view), kLoaded);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
    frm_Diagramm* back = diagram(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->MyName(), "Cold room");
    ASSERT_EQ(back->NumSeries(1) + back->NumSeries(2), 2);
    std::set<int> sources;
    for (int16_t g = 1; g <= back->NumGroups(); ++g)
        for (int16_t s = 1; s <= back->NumSeries(g); ++s)
            sources.insert(back->QuellModul(g, s));
    EXPECT_EQ(sources, (std::set<int>{1, 2}));
    EXPECT_TRUE(back->Zoomed(1));
    EXPECT_NEAR(back->Tmin(), lo, 1e-6);
    EXPECT_NEAR(back->Tmax(), hi, 1e-6);
    EXPECT_DOUBLE_EQ(back->Ymin(1), 10);
    EXPECT_DOUBLE_EQ(back->Ymax(1), 30);
    EXPECT_EQ(back->Diagram1->IsShowingLegend(), legend);
    EXPECT_EQ(back->menuItem("mnu_DLegende")->isChecked(), legend);
    EXPECT_EQ(back->Diagram1->IsShowingCursor(), cursor);
    ASSERT_EQ(back->Diagram1->LabelCount(), 1);
    EXPECT_EQ(back->Diagram1->LabelText(1), "peak");
    EXPECT_EQ(back->Diagram1->LabelPoint(1), 3);
    EXPECT_EQ(frame(back)->geometry(), QRect(60, 90, 500, 360));
    EXPECT_FALSE(back->Diagram1->IsBatched());
}

TEST_F(ViewFileTest, DiagramWithoutAnySourceIsReportedAndClosed)
{
    const QString missing = dir.filePath("gone.bmd");
    const QString view = writeView("[MDI]\nVersion=1.1\nQDMZahl=2\nDiagrammZahl=2\n"
                                   "[QDM1]\nPfad=" + missing.toUtf8() + "\nIndex=1\n"
                                   // Section 2 takes the slot section 1 could not use: a
                                   // series of section 1 must not find it there.
                                   "[QDM2]\nPfad=" + fileA.toUtf8() + "\nIndex=1\n"
                                   "[Diagramm1]\nName=lost\nKurve1=1,1\nKurve2=7,1\nKurve3=2,1,1\n"
                                   "[Diagramm2]\nKurve1=2,1\nKurve2=2,99\nXmin=yesterday\nXmax=01.01.2024\n"
                                   "Lcount=3\nLtext1=fine\nLgroup1=1\nLseries1=1\nLpoint1=2\n"
                                   "Ltext2=no such series\nLgroup2=2\nLseries2=1\nLpoint2=2\n"
                                   "Ltext3=no such point\nLgroup3=1\nLseries3=1\nLpoint3=9999\n");
    EXPECT_EQ(AnsichtLaden(view), kLoaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    // The missing file, the diagram that could not be restored and a zoom
    // time that is no date.
    EXPECT_EQ(listed(), (QStringList{T(1719) + ": " + missing, T(1739), T(1740)}));
    settle();
    EXPECT_EQ(openDiagrams(), 1) << "the diagram without series is not left open";
    // The closed diagram's slot went to the next one.
    frm_Diagramm* kept = diagram(1);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->MyName(), T(1010) + " 2") << "a diagram without name gets the numbered one";
    EXPECT_EQ(kept->NumSeries(1), 1);
    EXPECT_FALSE(kept->Zoomed(1));
    ASSERT_EQ(kept->Diagram1->LabelCount(), 1) << "labels only for series and points that exist";
    EXPECT_EQ(kept->Diagram1->LabelText(1), "fine");
}

TEST_F(ViewFileTest, MenusOfTheDeviceDiagramAndMainWindowsSaveAndOpenViews)
{
    frm_QDM* a = openFile(fileA);
    ASSERT_NE(a, nullptr);
    const int slot = mdi->OpenDiagramWindow("menu");
    frm_Diagramm* dw = diagram(slot);
    ASSERT_NE(dw, nullptr);
    a->ZeigeDiagramm(static_cast<int16_t>(slot), 1);
    const QString view = dir.filePath("menu.kvf");

    // Nothing while a read-out runs.
    appState().ReadoutRunning = true;
    a->menuItem("mnu_DAnsichtSpeichern")->trigger();
    dw->menuItem("mnu_DProjektSpeichern")->trigger();
    appState().ReadoutRunning = false;
    EXPECT_TRUE(ui.fileRequests.empty());

    ui.fileNames.push_back(view);
    a->menuItem("mnu_DAnsichtSpeichern")->trigger();
    ASSERT_TRUE(QFile::exists(view));
    const profile::PrivateProfile saved = [&] {
        profile::PrivateProfile p;
        p.load(view);
        return p;
    }();
    EXPECT_EQ(saved.readInt("MDI", "DiagrammZahl", 0), 1);
    EXPECT_EQ(saved.readString("Diagramm1", "Kurve1"), "1,1");

    ui.fileNames.push_back(view);
    dw->menuItem("mnu_DProjektOeffnen")->trigger();
    settle();
    ASSERT_NE(diagram(1), nullptr);
    EXPECT_EQ(diagram(1)->MyName(), "menu");
    EXPECT_EQ(openWindows(), 1);

    // The main window's own File menu, once no child is open.
    closeMainWindow();
    mdi = std::make_unique<MDI>();
    mdi->show();
    registry().reset();
    // File: Open, separator, Open View, Save View, ...
    QMenu* file = mdi->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    QAction* openView = file->actions().at(2);
    ui.fileNames.push_back(view);
    openView->trigger();
    EXPECT_EQ(openWindows(), 1);
    EXPECT_EQ(openDiagrams(), 1);
}

TEST_F(ViewFileTest, DamagedPlacesAreHeldToWhatTheScreenCanShow)
{
    const QRect screen = mdi->screen()->availableGeometry();
    // 500,000 twips is about 33,000 pixels.
    const QString huge = writeView("[MDI]\nVersion=1.1\nState=0\nTop=0\nLeft=0\nWidth=500000\nHeight=500000\n"
                                   "QDMZahl=1\n[QDM1]\nPfad=" + fileA.toUtf8() + "\nIndex=1\n"
                                   "Top=500000\nLeft=-500000\nWidth=500000\nHeight=500000\n");
    ASSERT_EQ(AnsichtLaden(huge), kLoaded);
    EXPECT_TRUE(screen.contains(mdi->frameGeometry())) << mdi->frameGeometry().width() << "x" << mdi->frameGeometry().height()
                                                       << " on " << screen.width() << "x" << screen.height();
    ASSERT_NE(window(1), nullptr);
    const QRect child = frame(window(1))->geometry();
    const QSize area = screen.size().expandedTo(frame(window(1))->parentWidget()->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(child)) << child.x() << "," << child.y() << " " << child.width();

    // A place below -9998 twips is not applied; -9998 and above are.
    mdi->setGeometry(screen.x() + 20, screen.y() + 30, 500, 400);
    const QRect before = mdi->frameGeometry();
    const QString below = writeView("[MDI]\nVersion=1.1\nState=0\nTop=-10000\nLeft=-20000\nWidth=6000\nHeight=4500\n");
    ASSERT_EQ(AnsichtLaden(below), kLoaded);
    EXPECT_EQ(mdi->frameGeometry().topLeft(), before.topLeft());
    const QSize size(qRound(settings::pixelsFromTwips(mdi.get(), 6000)), qRound(settings::pixelsFromTwips(mdi.get(), 4500)));
    EXPECT_EQ(mdi->geometry().size(), size) << "the size is applied";
    const QString at = writeView("[MDI]\nVersion=1.1\nState=0\nTop=1500\nLeft=-9998\nWidth=6000\nHeight=4500\n");
    ASSERT_EQ(AnsichtLaden(at), kLoaded);
    const int top = qRound(settings::pixelsFromTwips(mdi.get(), 1500));
    EXPECT_EQ(mdi->frameGeometry().topLeft(), QPoint(screen.x(), std::max(screen.y(), top))) << "held to the screen's left edge";
}

TEST_F(ViewFileTest, NoticesOfALoadAreShownOnceAsOneList)
{
    // Three diagrams asking for the same series 30 times each: 87 refused
    // doubles, a missing file and a missing instrument.
    QByteArray text = "[MDI]\nVersion=1.1\nQDMZahl=3\nDiagrammZahl=3\n[QDM1]\nPfad=" + fileA.toUtf8() +
                      "\nIndex=1\n[QDM2]\nPfad=" + dir.filePath("gone.bmd").toUtf8() + "\nIndex=2\n"
                      "[QDM3]\nSchnittstelle=9\nIndex=3\n";
    for (int m = 1; m <= 3; ++m) {
        text += QStringLiteral("[Diagramm%1]\n").arg(m).toUtf8();
        for (int k = 1; k <= kMaxSeriesKeys; ++k)
            text += QStringLiteral("Kurve%1=1,1\n").arg(k).toUtf8();
    }
    ASSERT_EQ(AnsichtLaden(writeView(text)), kLoaded);
    ASSERT_EQ(ui.messages.size(), 1u) << "one box, not 89";
    const QStringList lines = listed();
    ASSERT_EQ(lines.size(), 3) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines[0], T(1719) + ": " + dir.filePath("gone.bmd"));
    EXPECT_EQ(lines[1], T(1729) + ": " + T(1002) + " 9");
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" (87\u00d7)"))) << lines[2].toStdString();
    EXPECT_EQ(openDiagrams(), 3);

    // Many different notices: the first ones, then how many more.
    QByteArray many = "[MDI]\nVersion=1.1\nQDMZahl=40\n";
    for (int n = 1; n <= 40; ++n)
        many += QStringLiteral("[QDM%1]\nPfad=%2\nIndex=%1\n").arg(n).arg(dir.filePath(QStringLiteral("gone%1.bmd").arg(n))).toUtf8();
    ui.messages.clear();
    ASSERT_EQ(AnsichtLaden(writeView(many)), kLoaded);
    ASSERT_EQ(ui.messages.size(), 1u);
    const QStringList capped = listed();
    ASSERT_EQ(capped.size(), 26);
    EXPECT_EQ(capped.front(), T(1719) + ": " + dir.filePath("gone1.bmd"));
    EXPECT_EQ(capped.back(), QStringLiteral("\u2026 15 ") + T(1614));
}

TEST_F(ViewFileTest, PathsOutsideTheCodePageSurviveAndMissingFilesAreSaidWhenSaving)
{
    // A folder name the single-byte code page cannot hold.
    const QString folder = dir.filePath(QString::fromUtf8("Данные"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/a.bmd";
    ASSERT_TRUE(QFile::copy(fileA, file));
    ASSERT_NE(openFile(file), nullptr);
    const QString view = dir.filePath("cyrillic.kvf");
    ASSERT_EQ(AnsichtSchreiben(view), 0);
    EXPECT_TRUE(ui.messages.empty());
    QFile raw(view);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains("Pfad=" + dir.path().toUtf8() + "/?\?\?\?\?\?/a.bmd\r\n")) << "the key other readers know";
    EXPECT_TRUE(bytes.contains("PfadUtf8=")) << bytes.toStdString();

    freshMainWindow();
    ASSERT_EQ(AnsichtLaden(view), kLoaded);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
    ASSERT_NE(window(1), nullptr);
    EXPECT_EQ(window(1)->Filename(), file);

    // A hand-edited "Pfad" wins over a lossless key that no longer matches.
    QByteArray edited = bytes;
    edited.replace("/?\?\?\?\?\?/a.bmd", "/b.bmd");
    freshMainWindow();
    ASSERT_EQ(AnsichtLaden(writeView(edited)), kLoaded);
    ASSERT_NE(window(1), nullptr);
    EXPECT_EQ(window(1)->Filename(), fileB);

    // A window whose file is gone since it was opened: saved, and said.
    const QString gone = dir.filePath("gone.bmd");
    ASSERT_TRUE(QFile::copy(fileA, gone));
    ASSERT_NE(openFile(gone), nullptr);
    ASSERT_TRUE(QFile::remove(gone));
    ui.messages.clear();
    EXPECT_EQ(AnsichtSchreiben(dir.filePath("gone.kvf")), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1615) + '\n' + gone);
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
}

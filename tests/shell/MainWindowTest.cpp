#include "ordalink/DemoBus.h"
#include "ordalink/SerialBus.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/SoftInfo.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Stands in for a device window: closes like one (asking about unsaved data,
// freeing its slot, letting the frame re-check the interface).
class FakeDevice : public QWidget, public IDeviceWindow {
public:
    explicit FakeDevice(int index) : index_(index) {}
    QWidget* widget() override { return this; }
    int MyIndex() const override { return index_; }
    bool LeseEchtzeit() override
    {
        ++ticks;
        if (lost) {
            // A lost instrument reports itself once and forgets its address.
            ui::message(this, "lost", ui::Icon::Critical, "x");
            registry().DeviceSlot[index_].Address = 0;
        }
        return !lost;
    }
    bool IsLogger() const override { return logger; }
    bool LoggerHasData() const override { return hasData; }
    bool IsAktiv() const override { return active; }
    bool LoggerMehrfach() const override { return false; }
    long Info_Datensaetze() const override { return hasData ? 5 : 0; }
    long Datensaetze() const override { return records; }
    QList<QMenu*> menus() override { return ownMenus; }

    QList<QMenu*> ownMenus;
    bool lost = false, logger = false, hasData = false, active = false, refuseClose = false;
    long records = 0;
    int ticks = 0;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuseClose) {
            e->ignore();
            return;
        }
        registry().DeviceSlot[index_].Free = -1;
        registry().DeviceSlot[index_].Address = 0;
        if (MDI* m = mainWindow()) {
            m->CheckSchnittstelle();
            m->QDMButtonsAus();
        }
        e->accept();
    }

private:
    int index_;
};

class FakeDiagram : public QWidget, public IDiagramWindow {
public:
    explicit FakeDiagram(int index) : index_(index) {}
    QWidget* widget() override { return this; }
    int MyIndex() const override { return index_; }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        registry().DiagramSlotFree[index_] = -1;
        e->accept();
    }

private:
    int index_;
};

struct MainWindowTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;

    void SetUp() override
    {
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        appState() = AppState{};
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new FakeDevice(i); };
        shellHooks().createDiagramWindow = [](int i) -> QWidget* { return new FakeDiagram(i); };
        mdi = std::make_unique<MDI>();
        registry().reset();
    }
    void TearDown() override
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            if (auto* d = fake(i))
                d->refuseClose = false;
        mdi.reset();
        ordalink::install(std::move(previousBus));
    }
    FakeDevice* fake(int i) { return dynamic_cast<FakeDevice*>(registry().device(i)); }
    int openConnected(int16_t address)
    {
        const int i = mdi->OpenDeviceWindow(QString("QDM at %1").arg(address), address);
        mdi->CheckSchnittstelle();
        return i;
    }
};

} // namespace

TEST_F(MainWindowTest, SlotsAreReusedLowestFirst)
{
    EXPECT_EQ(openConnected(1), 1);
    EXPECT_EQ(openConnected(5), 2);
    fake(1)->close();
    EXPECT_EQ(openConnected(9), 1);
    EXPECT_EQ(openConnected(12), 3);
    EXPECT_EQ(registry().DeviceSlot[1].Address, 9);
    EXPECT_EQ(registry().device(1)->widget()->windowTitle(), QString("QDM at 9"));
}

TEST_F(MainWindowTest, InterfaceClosesWhenTheLastConnectedWindowCloses)
{
    bus->OLOpenCom(ordalink::DemoBus::kDemoPort, 4800, 8);
    openConnected(3);
    const int file = mdi->OpenDeviceWindow("/tmp/a.bmd", 0);
    EXPECT_EQ(registry().device(file)->widget()->property("Filename").toString(), QString("/tmp/a.bmd"));
    EXPECT_TRUE(appState().InterfaceOpen);
    EXPECT_FALSE(mdi->button("interface")->isEnabled());
    fake(1)->close();
    EXPECT_FALSE(appState().InterfaceOpen);
    EXPECT_FALSE(bus->isOpen());
    EXPECT_TRUE(mdi->button("interface")->isEnabled()); // a data file window does not hold the port
}

TEST_F(MainWindowTest, LostInstrumentIsReportedOnceAndItsWindowClosed)
{
    openConnected(3);
    openConnected(7);
    mdi->QDM_Aktiv = 2;
    fake(1)->lost = true;
    mdi->timerTick();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(registry().device(1), nullptr);
    EXPECT_EQ(registry().DeviceSlot[1].Free, -1);
    ASSERT_NE(fake(2), nullptr);
    EXPECT_EQ(fake(2)->ticks, 1);
    // Busy flags keep the tick from touching instruments.
    appState().LoggerDialogOpen = true;
    mdi->timerTick();
    EXPECT_EQ(fake(2)->ticks, 1);
}

TEST_F(MainWindowTest, TickDoesNotReenterWhileAMessageBoxRunsTheEventLoop)
{
    openConnected(3);
    mdi->QDM_Aktiv = 1;
    fake(1)->lost = true;
    // The message box of the lost instrument runs the event loop, which
    // delivers further timer ticks.
    ui.onProcessEvents = [&] { mdi->timerTick(); };
    struct PumpingUi : ScriptedUi {
        ui::Answer message(QWidget* p, const QString& t, ui::Icon i, const QString& ti, ui::Buttons b) override
        {
            processEvents();
            processEvents();
            return ScriptedUi::message(p, t, i, ti, b);
        }
    } pumping;
    pumping.onProcessEvents = [&] { mdi->timerTick(); };
    mdi->timerTick();
    EXPECT_EQ(pumping.messages.size(), 1u);
    EXPECT_EQ(registry().DeviceSlot[1].Free, -1);
}

TEST_F(MainWindowTest, ToolbarFollowsLoggerStates)
{
    openConnected(3);
    openConnected(7);
    fake(1)->logger = true;
    mdi->CheckMDIMenues();
    EXPECT_TRUE(mdi->button("start")->isEnabled());
    EXPECT_FALSE(mdi->button("read")->isEnabled());
    EXPECT_FALSE(mdi->button("stop")->isEnabled());
    EXPECT_FALSE(mdi->button("diagram")->isEnabled());
    fake(1)->hasData = true;
    fake(2)->records = 10; // not a logger, but holds data records
    fake(2)->active = true; // ignored: not a logger
    mdi->CheckMDIMenues();
    EXPECT_TRUE(mdi->button("read")->isEnabled());
    EXPECT_TRUE(mdi->button("clear")->isEnabled());
    EXPECT_FALSE(mdi->button("stop")->isEnabled());
    EXPECT_TRUE(mdi->button("diagram")->isEnabled());
    EXPECT_FALSE(mdi->button("store")->isVisible());
    mdi->QDMButtonsAus();
    EXPECT_FALSE(mdi->button("read")->isEnabled());
    EXPECT_EQ(mdi->QDM_Aktiv, 2);
}

TEST_F(MainWindowTest, ShutdownCancelledByARefusedSaveKeepsTheProgramButClosesDiagrams)
{
    openConnected(3);
    const int diagram = mdi->OpenDiagramWindow("T");
    EXPECT_EQ(registry().diagram(diagram)->widget()->windowTitle(), texts::T(1010) + " 1");
    fake(1)->refuseClose = true;
    QCloseEvent e;
    QCoreApplication::sendEvent(mdi.get(), &e);
    EXPECT_FALSE(e.isAccepted());
    EXPECT_EQ(registry().DiagramSlotFree[diagram], -1);
    EXPECT_NE(registry().device(1), nullptr);
    EXPECT_TRUE(registry().AnyChildWindowOpen());
    EXPECT_EQ(bus->additionalDelay(), 0);

    fake(1)->refuseClose = false;
    QCloseEvent e2;
    QCoreApplication::sendEvent(mdi.get(), &e2);
    EXPECT_TRUE(e2.isAccepted());
    EXPECT_FALSE(registry().AnyChildWindowOpen());
}

TEST_F(MainWindowTest, ReadoutBlocksToolbarCommands)
{
    int starts = 0;
    shellHooks().loggerStart = [&](QWidget*) { ++starts; };
    appState().ReadoutRunning = true;
    mdi->button("start")->setEnabled(true);
    mdi->button("start")->trigger();
    EXPECT_EQ(starts, 0);
    appState().ReadoutRunning = false;
    mdi->button("start")->trigger();
    EXPECT_EQ(starts, 1);
}

TEST_F(MainWindowTest, WindowMenuSpeaksTheLanguageAndTiles)
{
    const int savedOffset = texts::languageOffset();
    texts::setLanguageOffset(1000);
    mdi->resize(800, 600);
    mdi->show();
    openConnected(1);
    openConnected(2);
    QMenu* menu = mdi->windowMenu();
    emit menu->aboutToShow();
    auto action = [menu](int text) -> QAction* {
        for (QAction* a : menu->actions())
            if (a->text() == texts::T(text))
                return a;
        return nullptr;
    };
    for (int text : {1171, 1172, 1173, 1174})
        EXPECT_NE(action(text), nullptr) << text;
    QAction* tileVertical = action(1171);
    QAction* tileHorizontal = action(1172);
    texts::setLanguageOffset(savedOffset);
    ASSERT_TRUE(tileVertical && tileHorizontal);

    const QRect area = mdi->mdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> subs = mdi->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    tileVertical->trigger(); // vertical: side by side, full height
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry().left(), area.width() / 2);
    EXPECT_EQ(subs[1]->geometry().right(), area.right());
    tileHorizontal->trigger(); // horizontal: stacked, full width
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(subs[1]->geometry().bottom(), area.bottom());
}

// What a menu shows for an action's text: '&&' is an '&', a single '&' marks
// the accelerator and is not shown.
QString shownText(const QAction* a)
{
    QString t = a->text();
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

TEST_F(MainWindowTest, RecentFilePathsAreShownLiterally)
{
    QStringList opened;
    shellHooks().openDataFile = [&](const QString& path) { opened << path; };
    const QStringList paths = {"/data/R&D/tank&1.bmd", "/data/plain.bmd"};
    mdi->showRecentFiles(paths);
    auto* first = mdi->findChild<QAction*>("mnu_DLetzteDatei1");
    auto* second = mdi->findChild<QAction*>("mnu_DLetzteDatei2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(shownText(first), "1 /data/R&D/tank&1.bmd");
    EXPECT_EQ(shownText(second), "2 /data/plain.bmd");
    EXPECT_TRUE(first->text().startsWith("&1 ")) << "the number stays the accelerator";
    first->trigger();
    EXPECT_EQ(opened, QStringList{paths[0]});
}

// Info is an item of the menu bar that opens the about box at once, also
// while a child window brings its own menus; the toolbar's title speaks the
// language.
TEST_F(MainWindowTest, InfoOpensTheAboutBoxFromTheMenuBarAndTheToolbarHasATitle)
{
    const int savedOffset = texts::languageOffset();
    for (int offset : {1000, 2000}) {
        SCOPED_TRACE(offset);
        texts::setLanguageOffset(offset);
        mdi->setTexts();
        auto* toolbar = mdi->findChild<QToolBar*>("Toolbar1");
        ASSERT_TRUE(toolbar);
        EXPECT_EQ(toolbar->windowTitle(), texts::T(1193).remove('&'));
        EXPECT_NE(toolbar->windowTitle(), "toolbar");
    }
    texts::setLanguageOffset(savedOffset);
    mdi->setTexts();

    auto infoInBar = [this]() -> QAction* {
        QAction* found = nullptr;
        for (QAction* a : mdi->menuBar()->actions())
            if (a->text() == texts::T(1199))
                found = a;
        return found;
    };
    mdi->show();
    QAction* info = infoInBar();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->menu(), nullptr) << "no submenu to open first";
    ui.dialogHandlers.push_back([](QDialog* d) { return int(d->result()); });
    info->trigger();
    EXPECT_EQ(ui.dialogsShown, std::vector<QString>{"frm_SoftInfo"});

    // A child window's own Info menu is shown the same way.
    const int i = openConnected(1);
    auto* file = new QMenu("File", mdi.get());
    auto* childInfo = new QMenu(texts::T(1199), mdi.get());
    childInfo->setObjectName("mnu_Info");
    childInfo->addAction("About");
    fake(i)->ownMenus = {file, childInfo};
    mdi->mdiArea()->setActiveSubWindow(nullptr);
    mdi->mdiArea()->setActiveSubWindow(mdi->mdiArea()->subWindowList().value(0));
    ASSERT_EQ(mdi->menuBar()->actions().value(0), file->menuAction());
    info = infoInBar();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->menu(), nullptr);
    ui.dialogHandlers.push_back([](QDialog* d) { return int(d->result()); });
    info->trigger();
    EXPECT_EQ(ui.dialogsShown.size(), 2u);
}

TEST(SoftInfo, VersionAndBusLines)
{
    EXPECT_EQ(frm_SoftInfo::versionTitle(3, 6, 0), texts::T(1000) + " V3.6");
    EXPECT_EQ(frm_SoftInfo::versionTitle(3, 6, 2), texts::T(1000) + " V3.6.2");
    EXPECT_EQ(frm_SoftInfo::busLine("ORDL32E.DLL V2.19", 0), QString("ORDL32E.DLL V2.19"));
    EXPECT_EQ(frm_SoftInfo::busLine("ORDL32E.DLL V2.19", 40), QString("ORDL32E.DLL V2.19 AdditonalDelay 40"));
}

// A device named at start (--bus=serial:DEVICE) is what the port panel shows,
// not the stored port number it stands in for.
TEST_F(MainWindowTest, PortPanelNamesTheDeviceGivenAtStart)
{
    const int savedOffset = texts::languageOffset();
    texts::setLanguageOffset(2000);
    appState().ComPort = 2;
    mdi->setTexts();
    EXPECT_EQ(mdi->portPanelText(), texts::T(1400) + "2");

    auto demo = ordalink::install(std::make_unique<ordalink::SerialBus>(QStringLiteral("/dev/pts/77")));
    mdi->setTexts();
    EXPECT_EQ(mdi->portPanelText(), "/dev/pts/77");
    mdi->showPort(3);
    EXPECT_EQ(mdi->portPanelText(), "/dev/pts/77");
    ordalink::install(std::move(demo));
    texts::setLanguageOffset(savedOffset);
}

#include "shell/MainWindow.h"

#include "ordalink/Ordalink.h"
#include "platform/PathText.h"
#include "platform/RegionalFormats.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/CommandLine.h"
#include "shell/Icons.h"
#include "shell/RecentFileMenu.h"
#include "shell/Settings.h"
#include "shell/SoftInfo.h"
#include "shell/Texts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {
QPointer<MDI> g_main;
using texts::T;
}

MDI* mainWindow()
{
    return g_main.data();
}

MDI::MDI(QWidget* parent) : QMainWindow(parent)
{
    g_main = this;
    setMainFrame(this);
    setObjectName("MDI");
    setWindowIcon(programIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(171, 171, 171));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MDI::onSubWindowActivated);

    buildActions();
    buildMenus();

    auto* sb = statusBar();
    panelTime_ = new QLabel(this);
    panelDate_ = new QLabel(this);
    panelPort_ = new QLabel(this);
    for (QLabel* l : {panelTime_, panelDate_, panelPort_}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(90);
        l->setAlignment(Qt::AlignCenter);
        sb->addPermanentWidget(l);
    }
    updateClock();

    timer_ = new QTimer(this);
    timer_->setInterval(800);
    connect(timer_, &QTimer::timeout, this, [this] {
        updateClock();
        timerTick();
    });
    timer_->start();
}

MDI::~MDI()
{
    // Child windows closing during destruction must not call back into a
    // half-destroyed frame.
    disconnect(mdi_, nullptr, this, nullptr);
    if (g_main == this)
        g_main = nullptr;
    if (mainFrame() == this)
        setMainFrame(nullptr);
}

void MDI::buildActions()
{
    auto* tb = addToolBar(QString()); // titled with the other texts
    toolbar_ = tb;
    tb->setObjectName("Toolbar1");
    tb->setMovable(false);
    tb->setIconSize(QSize(24, 24));
    const QStringList keys = {"open", "save", "print", "|", "search", "store", "start", "stop", "read", "clear",
                              "pcrecord", "|", "diagram", "|", "interface", "|", "info"};
    for (const QString& k : keys) {
        if (k == "|") {
            tb->addSeparator();
            continue;
        }
        QAction* a = tb->addAction(toolbarIcon(k), k);
        a->setObjectName("btn_" + k);
        buttons_.insert(k, a);
        buttonOrder_.append(k);
        connect(a, &QAction::triggered, this, [this, k] { toolbarClicked(k); });
    }
    // Pressed while the active window records on the PC.
    buttons_["pcrecord"]->setCheckable(true);
    buttons_["pcrecord"]->setEnabled(false);
}

void MDI::buildMenus()
{
    menuFile_ = new QMenu(this);
    actOpen_ = menuFile_->addAction(QString(), this, [this] {
        if (!commandsBlocked() && shellHooks().chooseDataFile)
            shellHooks().chooseDataFile(this);
    });
    menuFile_->addSeparator();
    actOpenView_ = menuFile_->addAction(QString(), this, [this] {
        if (!commandsBlocked() && shellHooks().openView)
            shellHooks().openView(this);
    });
    actSaveView_ = menuFile_->addAction(QString(), this, [this] {
        if (!commandsBlocked() && shellHooks().saveView)
            shellHooks().saveView(this);
    });
    menuFile_->addSeparator();
    actExport_ = menuFile_->addAction(QString());
    actExport_->setEnabled(false);
    recentSeparator_ = menuFile_->addSeparator();
    recentActions_ = recentmenu::addEntries(menuFile_);
    menuFile_->addSeparator();
    actExit_ = menuFile_->addAction(QString(), this, &MDI::exitProgram);

    menuInstrument_ = new QMenu(this);
    actInstrumentOpen_ = menuInstrument_->addAction(QString(), this, [this] {
        if (!commandsBlocked() && shellHooks().openSearchDialog)
            shellHooks().openSearchDialog(this);
    });

    menuConfig_ = new QMenu(this);
    actInterface_ = menuConfig_->addAction(QString(), this, [this] {
        if (!commandsBlocked() && shellHooks().openInterfaceDialog)
            shellHooks().openInterfaceDialog(this);
    });
    actLanguage_ = menuConfig_->addAction(QString(), this, [this] {
        if (shellHooks().openLanguageDialog)
            shellHooks().openLanguageDialog(this);
    });

    actInfo_ = new QAction(this);
    actInfo_->setObjectName("mnu_Info");
    connect(actInfo_, &QAction::triggered, this, &MDI::showAbout);

    windowMenu_ = new QMenu(this);
    windowMenu_->setObjectName("mnu_Fenster");
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] {
        windowMenu_->clear();
        windowMenu_->addAction(T(1173), mdi_, &QMdiArea::cascadeSubWindows);
        windowMenu_->addAction(T(1172), this, [this] { tileChildren(false); });
        windowMenu_->addAction(T(1171), this, [this] { tileChildren(true); });
        windowMenu_->addAction(T(1174), this, &MDI::arrangeIcons);
        windowMenu_->addSeparator();
        int n = 1;
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
            QAction* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(n++).arg(w->windowTitle()));
            a->setCheckable(true);
            a->setChecked(w == mdi_->activeSubWindow());
            connect(a, &QAction::triggered, mdi_, [this, w] { mdi_->setActiveSubWindow(w); });
        }
    });

    ownMenus_ = {menuFile_, menuInstrument_, menuConfig_};
    refreshMenuBar();
}

void MDI::setTexts()
{
    setWindowTitle(T(1000));
    menuFile_->setTitle(T(1100));
    actOpen_->setText(T(1102));
    actOpenView_->setText(T(1110));
    actSaveView_->setText(T(1111));
    actExport_->setText(T(1109));
    actExit_->setText(T(1106));
    menuInstrument_->setTitle(T(1160));
    actInstrumentOpen_->setText(T(1102));
    menuConfig_->setTitle(T(1150));
    actInterface_->setText(T(1151));
    actLanguage_->setText(T(1152));
    actInfo_->setText(T(1199));
    toolbar_->setWindowTitle(T(1193).remove('&'));
    windowMenu_->setTitle(T(1170));
    const QHash<QString, int> tips = {{"open", 1310}, {"save", 1311}, {"print", 1316}, {"search", 1312},
                                      {"store", 1320}, {"start", 1319}, {"stop", 1318}, {"read", 1313},
                                      {"clear", 1322}, {"pcrecord", 1860}, {"diagram", 1321},
                                      {"interface", 1314}, {"info", 1315}};
    for (auto it = tips.begin(); it != tips.end(); ++it) {
        buttons_[it.key()]->setToolTip(T(it.value()));
        buttons_[it.key()]->setText(T(it.value()));
    }
    panelTime_->setToolTip(T(1300));
    panelDate_->setToolTip(T(1301));
    panelPort_->setToolTip(T(1302));
    showPort(appState().ComPort);
}

void MDI::showPort(int port)
{
    // A device named at start is used whatever port number is stored: the
    // panel names what is really used.
    const QString device = ordalink::bus().fixedDevice();
    panelPort_->setText(device.isEmpty() ? T(1400) + QString::number(port) : device);
}

QString MDI::portPanelText() const
{
    return panelPort_->text();
}

void MDI::updateClock()
{
    const auto& rf = regional::formats();
    panelTime_->setText(QTime::currentTime().toString(rf.longTimeFormat));
    panelDate_->setText(QDate::currentDate().toString(rf.shortDateFormat));
}

void MDI::startUp(const QString& commandLine)
{
    auto& st = appState();
    // 1. No operation is running yet.
    st.LoggerDialogOpen = st.SearchDialogOpen = st.DeviceWindowLoading = st.ViewFileLoading = false;
    // 2. Language and port, asking on the first start before the window shows.
    StartEinstellungenLesen(this);
    // The buttons of message boxes and the file dialogs follow the language.
    texts::installToolkitTranslations(texts::languageOffset());
    // 3. Placement.
    FensterEinstellungenLesen(this);
    // 4. The bus library must be recent enough.
    if (ordalink::bus().GetVersionNumber() < 537)
        ui::message(this, T(1701), ui::Icon::Information, T(1000));
    // 5. Version text as exports carry it.
    st.ProgramVersion = QStringLiteral("V%1.%2%3")
                            .arg(KORVEXLOG_VERSION_MAJOR)
                            .arg(KORVEXLOG_VERSION_MINOR)
                            .arg(KORVEXLOG_VERSION_PATCH);
    // 6.
    setWindowTitle(T(1000));
    st.InterfaceOpen = false;
    st.ErrorPrefix = T(1702) + ' ';
    // 7.
    setTexts();
    for (const char* k : {"save", "print", "read", "start", "stop", "clear"})
        buttons_[k]->setEnabled(false);
    buttons_["store"]->setVisible(false);
    // 8.
    show();
    // 9. Relative paths given later resolve against the program's folder.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // 10.
    registry().reset();
    st.FoundCount = 0;
    // 11.
    LetzteDateienAnzeigen();
    // 12. A view named on the command line first (loading it closes every
    // window), then the data files.
    const QStringList views = commandline::viewsToOpen(commandLine);
    if (!views.isEmpty() && shellHooks().loadView)
        shellHooks().loadView(views.first());
    for (const QString& f : commandline::filesToOpen(commandLine)) {
        if (shellHooks().openDataFile)
            shellHooks().openDataFile(f);
    }
}

bool MDI::commandsBlocked() const
{
    return appState().ReadoutRunning;
}

QMdiSubWindow* MDI::addChild(QWidget* child)
{
    child->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdi_->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(child->windowIcon());
    // Closing the child closes its frame too.
    connect(child, &QObject::destroyed, sub, [sub] { sub->close(); });
    return sub;
}

int MDI::OpenDeviceWindow(const QString& name, int16_t address)
{
    return OpenDeviceWindowInSlot(registry().AllocDeviceSlot(), name, address);
}

int MDI::OpenDeviceWindowInSlot(int16_t index, const QString& name, int16_t address)
{
    const QString shortName = ShortenPath(name, 100);
    Registry& reg = registry();
    reg.DeviceSlot[index].Address = address;
    reg.DeviceSlot[index].Free = 0;
    if (!shellHooks().createDeviceWindow) {
        reg.DeviceSlot[index].Free = -1;
        return 0;
    }
    QWidget* w = shellHooks().createDeviceWindow(index);
    reg.DeviceWindows[index] = w;
    w->setProperty("Filename", address != 0 ? QString() : name);
    w->setProperty("MyIndex", index);
    w->setProperty("Tag", QString::number(index));
    w->setWindowTitle(shortName);
    QMdiSubWindow* sub = addChild(w);
    sub->show(); // the window's load runs here
    return index;
}

int MDI::OpenDiagramWindow(const QString& title)
{
    Registry& reg = registry();
    const int16_t index = reg.AllocDiagramSlot();
    if (!shellHooks().createDiagramWindow) {
        reg.DiagramSlotFree[index] = -1;
        return 0;
    }
    QWidget* w = shellHooks().createDiagramWindow(index);
    reg.DiagramWindows[index] = w;
    w->setProperty("MyIndex", index);
    w->setProperty("Tag", QString::number(index));
    w->setWindowTitle(T(1010) + ' ' + QString::number(index));
    if (shellHooks().setDiagramTitle)
        shellHooks().setDiagramTitle(w, title);
    addChild(w)->show();
    return index;
}

void MDI::CheckSchnittstelle()
{
    auto& st = appState();
    const Registry& reg = registry();
    bool open = false;
    for (int i = 0; i < reg.deviceCount(); ++i)
        if (reg.DeviceSlot[i].Free == 0 && reg.DeviceSlot[i].Address != 0)
            open = true;
    st.InterfaceOpen = open;
    if (!open) {
        ordalink::bus().OLCloseCom();
        buttons_["interface"]->setEnabled(true);
    } else {
        // The port must not change under a connected instrument.
        buttons_["interface"]->setEnabled(false);
    }
    actInterface_->setEnabled(buttons_["interface"]->isEnabled());
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        if (auto* c = dynamic_cast<IChildWindow*>(sub->widget()))
            c->setInterfaceMenuEnabled(buttons_["interface"]->isEnabled());
}

void MDI::QDMButtonsAus()
{
    const Registry& reg = registry();
    QDM_Aktiv = 0;
    for (int i = 0; i < reg.deviceCount(); ++i)
        if (reg.DeviceSlot[i].Free == 0 && reg.DeviceSlot[i].Address > 0)
            QDM_Aktiv = i;
    for (const char* k : {"save", "print", "stop", "start", "read", "clear", "pcrecord"})
        buttons_[k]->setEnabled(false);
    buttons_["pcrecord"]->setChecked(false);
    buttons_["store"]->setVisible(false);
}

void MDI::CheckMDIMenues()
{
    const Registry& reg = registry();
    buttons_["store"]->setVisible(false);
    bool anyLogger = false, anyData = false, anyActive = false, anyRecords = false;
    for (int i = 1; i < reg.deviceCount(); ++i) {
        IDeviceWindow* w = reg.device(i);
        if (!w)
            continue;
        if (w->Datensaetze() > 0)
            anyRecords = true;
        if (reg.DeviceSlot[i].Address == 0 || !w->IsLogger())
            continue;
        anyLogger = true;
        anyData = anyData || w->LoggerHasData();
        anyActive = anyActive || w->IsAktiv();
    }
    buttons_["start"]->setEnabled(anyLogger);
    buttons_["read"]->setEnabled(anyData);
    buttons_["clear"]->setEnabled(anyData);
    buttons_["stop"]->setEnabled(anyActive);
    buttons_["diagram"]->setEnabled(anyRecords);
}

void MDI::timerTick()
{
    auto& st = appState();
    // A message box opened inside a tick runs the event loop; a second tick
    // must not start then.
    if (inTick_ || closing_)
        return;
    if (st.anyBusy())
        return;
    inTick_ = true;
    try {
        Registry& reg = registry();
        if (QDM_Aktiv != 0) {
            for (int i = 1; i < reg.deviceCount(); ++i) {
                if (!reg.deviceInUse(i) || reg.DeviceSlot[i].Address == 0)
                    continue;
                IDeviceWindow* w = reg.device(i);
                // A running read-out refreshes the clock itself when it needs to.
                if (!w || w->LeseLaeuft())
                    continue;
                if (!w->LeseEchtzeit()) {
                    if (IDeviceWindow* again = reg.device(i))
                        again->widget()->close();
                    // A logger dialog may list the lost instrument.
                    if (shellHooks().closeLoggerDialogs)
                        shellHooks().closeLoggerDialogs();
                }
            }
        }
        bool any = false;
        for (int i = 1; i < reg.deviceCount(); ++i)
            any = any || reg.deviceInUse(i);
        for (int i = 1; i < reg.diagramCount(); ++i)
            any = any || reg.diagramInUse(i);
        if (any) {
            if (QMdiSubWindow* sub = mdi_->activeSubWindow())
                if (auto* c = dynamic_cast<IChildWindow*>(sub->widget()))
                    c->CheckMenues();
        }
    } catch (...) {
        // A tick never takes the program down; the next tick tries again.
    }
    inTick_ = false;
}

void MDI::toolbarClicked(const QString& key)
{
    if (appState().ReadoutRunning)
        return;
    IChildWindow* active = nullptr;
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        active = dynamic_cast<IChildWindow*>(sub->widget());
    auto& h = shellHooks();
    if (key == "open") {
        if (h.chooseDataFile) h.chooseDataFile(this);
    } else if (key == "save") {
        if (active) active->mnu_DSpeichern_Click();
    } else if (key == "print") {
        if (active) active->mnu_DDrucken_Click();
    } else if (key == "search") {
        if (h.openSearchDialog) h.openSearchDialog(this);
    } else if (key == "store") {
        if (auto* d = dynamic_cast<IDeviceWindow*>(active)) d->LoggerStore();
    } else if (key == "start") {
        LoggerStarten();
    } else if (key == "stop") {
        LoggerStoppen();
    } else if (key == "read") {
        LoggerLesen();
    } else if (key == "clear") {
        LoggerLoeschen();
    } else if (key == "pcrecord") {
        if (auto* d = dynamic_cast<IDeviceWindow*>(active))
            d->PcAufzeichnungUmschalten();
        // The button shows the window's state, not the click.
        if (auto* d = dynamic_cast<IDeviceWindow*>(active))
            buttons_["pcrecord"]->setChecked(d->PcAufzeichnungLaeuft());
        else
            buttons_["pcrecord"]->setChecked(false);
    } else if (key == "diagram") {
        if (h.newDiagram) h.newDiagram(this);
    } else if (key == "interface") {
        if (h.openInterfaceDialog) h.openInterfaceDialog(this);
    } else if (key == "info") {
        showAbout();
    }
}

void MDI::LoggerStarten()
{
    if (shellHooks().loggerStart)
        shellHooks().loggerStart(this);
}

void MDI::LoggerStoppen()
{
    if (shellHooks().loggerStop)
        shellHooks().loggerStop(this);
}

void MDI::LoggerLesen()
{
    ui::services().setBusyPointer(true);
    if (shellHooks().loggerRead)
        shellHooks().loggerRead(this);
    ui::services().setBusyPointer(false);
}

void MDI::LoggerLoeschen()
{
    const Registry& reg = registry();
    bool worth = false;
    for (int i = 1; i < reg.deviceCount(); ++i) {
        IDeviceWindow* w = reg.device(i);
        if (w && reg.DeviceSlot[i].Address > 0 && (w->Info_Datensaetze() != 0 || w->LoggerMehrfach()))
            worth = true;
    }
    if (worth && shellHooks().loggerClear)
        shellHooks().loggerClear(this);
}

void MDI::showRecentFiles(const QStringList& paths)
{
    recentmenu::show(recentActions_, paths);
}

void MDI::showAbout()
{
    frm_SoftInfo box(this);
    ui::services().execDialog(&box);
}

void MDI::exitProgram()
{
    if (registry().AnyChildWindowOpen() || appState().ReadoutRunning)
        return;
    QApplication::exit(0);
}

void MDI::onSubWindowActivated(QMdiSubWindow*)
{
    refreshMenuBar();
}

void MDI::tileChildren(bool sideBySide)
{
    // Tile horizontal stacks the windows top to bottom, each as wide as the
    // frame; tile vertical sets them side by side, each as high as the frame.
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            shown.append(w);
    if (shown.isEmpty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = shown[i];
        if (w->isMaximized())
            w->showNormal();
        if (!sideBySide) {
            const int top = area.height() * i / n;
            w->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {
            const int left = area.width() * i / n;
            w->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

void MDI::arrangeIcons()
{
    // Minimised windows are lined up along the bottom edge, left to right.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    int y = area.height();
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (!w->isMinimized())
            continue;
        const QSize size = w->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        w->move(x, y - size.height());
        x += size.width();
    }
}

void MDI::refreshMenuBar()
{
    QMenuBar* mb = menuBar();
    mb->clear();
    IChildWindow* active = nullptr;
    if (QMdiSubWindow* sub = mdi_->activeSubWindow())
        active = dynamic_cast<IChildWindow*>(sub->widget());
    const QList<QMenu*> menus = active ? active->menus() : QList<QMenu*>();
    if (menus.isEmpty()) {
        for (QMenu* m : ownMenus_)
            mb->addMenu(m);
        if (!mdi_->subWindowList().isEmpty())
            mb->addMenu(windowMenu_);
        mb->addAction(actInfo_);
    } else {
        // The Window menu goes before the last menu (Info), as usual. A
        // child's Info menu shows as the one Info item of the bar.
        for (int i = 0; i < menus.size(); ++i) {
            if (i == menus.size() - 1 && menus.size() > 1)
                mb->addMenu(windowMenu_);
            if (menus[i]->objectName() == QLatin1String("mnu_Info"))
                mb->addAction(actInfo_);
            else
                mb->addMenu(menus[i]);
        }
        if (menus.size() == 1)
            mb->addMenu(windowMenu_);
    }
}

void MDI::closeEvent(QCloseEvent* e)
{
    Registry& reg = registry();
    closing_ = true;
    // A child closes with its frame: a frame whose window closed would stay
    // on the screen, drawn empty, as long as a question of a later window
    // holds the event loop (its deletion waits for that loop to end). The
    // windows not yet closed keep showing what they show.
    auto closeChild = [](QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            return sub->close();
        return w->close();
    };
    // 1. Diagrams first, then the interface.
    for (int i = 1; i < reg.diagramCount(); ++i) {
        if (!reg.diagramInUse(i))
            continue;
        if (QWidget* w = reg.DiagramWindows[i])
            closeChild(w);
        reg.DiagramSlotFree[i] = -1;
    }
    ordalink::bus().OLCloseCom();
    // 2. Every device window; one with unsaved data may refuse.
    bool refused = false;
    for (int i = 1; i < reg.deviceCount() && !refused; ++i) {
        if (!reg.deviceInUse(i))
            continue;
        QWidget* w = reg.DeviceWindows[i];
        if (w && !closeChild(w))
            refused = true;
    }
    // 3.
    FensterEinstellungenSpeichern(this);
    ordalink::bus().OLCloseCom();
    if (shellHooks().closeProgressAndDialogs)
        shellHooks().closeProgressAndDialogs();
    ordalink::bus().SetAdditionalDelay(0);
    if (refused || reg.AnyChildWindowOpen()) {
        closing_ = false;
        e->ignore();
        CheckSchnittstelle();
        return;
    }
    e->accept();
}

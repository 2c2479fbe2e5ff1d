#pragma once
// The main window MDI: a multiple-document frame holding the device and
// diagram windows, the toolbar, the status bar, the menus shown while no
// child is open, the 800 ms timer, start-up and shutdown.

#include "shell/MainFrame.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

class MDI : public QMainWindow, public IMainFrame {
    Q_OBJECT
public:
    explicit MDI(QWidget* parent = nullptr);
    ~MDI() override;

    // The start-up sequence up to the command line. `commandLine` is in the
    // tab-separated form of commandline::commandLineFromArguments.
    void startUp(const QString& commandLine);

    // Window registry operations: create, register and show a child window.
    int OpenDeviceWindow(const QString& name, int16_t address);
    // The same for a slot already taken (registry().claimDeviceSlot): the
    // window gets `index` as MyIndex. Returns the index, 0 when no window
    // could be created (the slot is then free again).
    int OpenDeviceWindowInSlot(int16_t index, const QString& name, int16_t address);
    int OpenDiagramWindow(const QString& title);
    QMdiArea* mdiArea() const { return mdi_; }
    // Adds a child widget to the frame as an MDI child and shows it.
    QMdiSubWindow* addChild(QWidget* child);

    void CheckSchnittstelle();
    void QDMButtonsAus();
    void CheckMDIMenues();

    void LoggerStarten();
    void LoggerStoppen();
    void LoggerLesen();
    void LoggerLoeschen();

    // The timer's work, callable directly by tests.
    void timerTick();

    int QDM_Aktiv = 0;

    QAction* button(const QString& key) const { return buttons_.value(key); }
    QStringList buttonKeys() const { return buttonOrder_; }
    QString portPanelText() const;
    // Recent-file entries of the frame's own File menu.
    void showRecentFiles(const QStringList& paths) override;
    QWidget* frameWidget() override { return this; }
    QList<QAction*> recentFileActions() const { return recentActions_; }
    // "COM" + port in panel 3.
    void showPort(int port);

    // Menu captions, toolbar title and tooltips, status bar tooltips and the
    // port panel in the selected language.
    void setTexts();
    // Shows the about box.
    void showAbout();
    // Exit from the File menu.
    void exitProgram();
    // Window menu offered to child windows (list and arrange).
    QMenu* windowMenu() const { return windowMenu_; }

    // Child windows call this when they become active, so the frame shows
    // their menus (or its own while no child is open).
    void refreshMenuBar();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    void toolbarClicked(const QString& key);
    // Window menu: tile the open children (stacked, or side by side) and line
    // up the minimised ones.
    void tileChildren(bool sideBySide);
    void arrangeIcons();
    void updateClock();
    void onSubWindowActivated(QMdiSubWindow* w);
    bool commandsBlocked() const;

    QMdiArea* mdi_ = nullptr;
    QTimer* timer_ = nullptr;
    QHash<QString, QAction*> buttons_;
    QStringList buttonOrder_;
    QLabel* panelTime_ = nullptr;
    QLabel* panelDate_ = nullptr;
    QLabel* panelPort_ = nullptr;
    QList<QMenu*> ownMenus_;
    QMenu* menuFile_ = nullptr;
    QMenu* menuInstrument_ = nullptr;
    QMenu* menuConfig_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QAction* actOpen_ = nullptr;
    QAction* actOpenView_ = nullptr;
    QAction* actSaveView_ = nullptr;
    QAction* actExport_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actInstrumentOpen_ = nullptr;
    QAction* actInterface_ = nullptr;
    QAction* actLanguage_ = nullptr;
    // Info opens the about box straight from the menu bar, in the frame's
    // own menus and in place of a child window's Info menu.
    QAction* actInfo_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    bool inTick_ = false;
    bool closing_ = false;
};

// The one main window (null before it exists and after it is gone).
MDI* mainWindow();

#pragma once
// Application-wide state: the window tables (registry), busy flags and the
// few values the shell keeps for everybody. One instance for the program.

#include "shell/ChildWindows.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

struct DeviceSlotRecord {
    int16_t Address = 0; // bus base address; 0 for a window showing a data file
    int16_t Free = 0;    // -1 free, 0 in use
    int16_t Unsaved = 0; // -1 while the window holds unsaved data
};

class Registry {
public:
    Registry() { reset(); }
    // Back to index 0 only.
    void reset();

    int16_t AllocDeviceSlot();
    // Takes device slot `index` (from 1), growing the tables with free slots
    // up to it; false when the slot is in use or the index is out of range.
    bool claimDeviceSlot(int index);
    int16_t AllocDiagramSlot();
    bool AnyChildWindowOpen() const;

    int deviceCount() const { return static_cast<int>(DeviceSlot.size()); } // including index 0
    int diagramCount() const { return static_cast<int>(DiagramSlotFree.size()); }
    bool deviceInUse(int i) const;
    bool diagramInUse(int i) const;

    // The window in slot i, or null (free slot, index 0, or already gone).
    IDeviceWindow* device(int i) const;
    IDiagramWindow* diagram(int i) const;

    std::vector<QPointer<QWidget>> DeviceWindows;
    std::vector<DeviceSlotRecord> DeviceSlot;
    std::vector<QPointer<QWidget>> DiagramWindows;
    std::vector<int16_t> DiagramSlotFree;
};

struct AppState {
    Registry registry;

    bool LoggerDialogOpen = false;
    bool SearchDialogOpen = false;
    bool DeviceWindowLoading = false;
    bool ViewFileLoading = false;
    bool ReadoutRunning = false;
    bool InterfaceOpen = false;
    int FoundCount = 0;
    int ComPort = 0;
    int16_t FirstStartDialog = 0;
    int PortAdditionalDelay = 0;
    QString ErrorPrefix = QStringLiteral("Error ");
    QString ProgramVersion; // "V3.60" as written into exports

    bool anyBusy() const
    {
        return LoggerDialogOpen || SearchDialogOpen || DeviceWindowLoading || ViewFileLoading;
    }
};

AppState& appState();
inline Registry& registry() { return appState().registry; }

// Seams through which the shell starts work that lives in later folders.
// app/main.cpp fills them; unset hooks do nothing.
struct ShellHooks {
    // Creates (not shows) the window for device slot `index`.
    std::function<QWidget*(int index)> createDeviceWindow;
    std::function<QWidget*(int index)> createDiagramWindow;
    std::function<void(QWidget* diagramWindow, const QString& title)> setDiagramTitle;
    std::function<void(QWidget* parent)> chooseDataFile;              // DatenDateiAuswaehlen
    std::function<void(const QString& path)> openDataFile;            // DatenDateiOeffnen
    std::function<void(QWidget* parent)> openSearchDialog;            // frm_QDMOeffnen
    std::function<void(QWidget* parent)> openInterfaceDialog;         // frm_ConfigCom
    std::function<void(QWidget* parent)> openLanguageDialog;          // frm_ConfigSprache
    std::function<void(QWidget* parent)> openView;
    std::function<void(QWidget* parent)> saveView;
    std::function<void(const QString& path)> loadView;                // AnsichtLaden (command line)
    std::function<void(QWidget* parent)> newDiagram;                  // frm_DiagrammOeffnen
    std::function<void(QWidget* parent)> loggerStart;
    std::function<void(QWidget* parent)> loggerStop;
    std::function<void(QWidget* parent)> loggerRead;
    std::function<void(QWidget* parent)> loggerClear;
    std::function<void()> closeProgressAndDialogs; // progress, search and add-series dialogs
    std::function<void()> closeLoggerDialogs;      // the loaded logger dialogs
};

ShellHooks& shellHooks();

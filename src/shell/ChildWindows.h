#pragma once
// What the shell needs to know of its child windows. Device windows
// (frm_QDM) and diagram windows (frm_Diagramm) implement these; the shell
// reaches them only through the registry.

#include <QList>
#include <QStringList>
#include <cstdint>

class QMenu;
class QWidget;

class IChildWindow {
public:
    virtual ~IChildWindow() = default;
    virtual QWidget* widget() = 0;
    virtual int MyIndex() const = 0;
    // The File menu's Save and Print commands and the recent-file entries.
    virtual void mnu_DSpeichern_Click() {}
    virtual void mnu_DDrucken_Click() {}
    virtual void showRecentFiles(const QStringList& paths) { (void)paths; }
    // Refreshes its own menus and the toolbar from the logger states.
    virtual void CheckMenues() {}
    // Enables or disables its Configuration -> Interface item.
    virtual void setInterfaceMenuEnabled(bool enabled) { (void)enabled; }
    // The menus the frame shows while this window is active.
    virtual QList<QMenu*> menus() { return {}; }
};

class IDeviceWindow : public IChildWindow {
public:
    // Clock and counter refresh of the timer; false when the instrument is lost.
    virtual bool LeseEchtzeit() = 0;
    virtual bool IsLogger() const = 0;
    virtual bool LoggerHasData() const = 0;
    virtual bool IsAktiv() const = 0;
    virtual bool LoggerMehrfach() const = 0;
    virtual long Info_Datensaetze() const = 0;
    virtual long Datensaetze() const = 0;
    virtual void LoggerStore() {}
    // A read-out of this window's logger memory is running; it owns the
    // instrument until it ends, so the timer leaves the window alone.
    virtual bool LeseLaeuft() const { return false; }
};

class IDiagramWindow : public IChildWindow {
public:
    // Removes every series that comes from device slot `deviceIndex`.
    virtual void removeSeriesOfDevice(int deviceIndex) { (void)deviceIndex; }
    // Updates series of device slot `deviceIndex` after a new read-out.
    virtual void updateSeriesOfDevice(int deviceIndex) { (void)deviceIndex; }
};

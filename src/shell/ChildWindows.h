#pragma once
// What the shell needs to know of its child windows. Device windows
// (frm_QDM) and diagram windows (frm_Diagramm) implement these; the shell
// reaches them only through the registry.

#include <QList>
#include <QStringList>
#include <cstdint>

class Diagram;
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
    // Hands data channel `Kurve` of this window to the diagram window in
    // slot `Index`.
    virtual void ZeigeDiagramm(int16_t Index, int16_t Kurve) { (void)Index; (void)Kurve; }
    // Recording on the PC: the toolbar button starts (with its dialog) or
    // stops it.
    virtual void PcAufzeichnungUmschalten() {}
    virtual bool PcAufzeichnungLaeuft() const { return false; }
};

class IDiagramWindow : public IChildWindow {
public:
    // The window's Diagram control.
    virtual Diagram* diagramControl() { return nullptr; }
    // Brings the window on the screen.
    virtual void showWindow() {}
    // True when a series of the diagram comes from device slot `deviceIndex`.
    virtual bool showsSeriesOfDevice(int deviceIndex) const { (void)deviceIndex; return false; }
    // Removing a series removes every data label of the diagram: asks the
    // user when there are labels. True when there are none or the user agreed.
    virtual bool confirmSeriesRemoval() { return true; }
    // Removes every series that comes from device slot `deviceIndex` (labels
    // go without a further question); a diagram left without series closes.
    virtual void removeSeriesOfDevice(int deviceIndex) { (void)deviceIndex; }
    // Updates series of device slot `deviceIndex` after a new read-out.
    virtual void updateSeriesOfDevice(int deviceIndex) { (void)deviceIndex; }
    // Records from `firstNew` (1-based) on were added to device slot
    // `deviceIndex`'s set (a recording on the PC); the others are unchanged.
    virtual void appendSeriesOfDevice(int deviceIndex, int32_t firstNew)
    {
        (void)firstNew;
        updateSeriesOfDevice(deviceIndex);
    }
    // The diagram follows the newest record of device slot `deviceIndex`
    // (a live trend).
    virtual void startFollowing(int deviceIndex) { (void)deviceIndex; }
};

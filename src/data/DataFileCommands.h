#pragma once
// The data file commands of a device window: save, save as, read, open by
// name or by dialog, export, and the File menu's Save item.
//
// The device window (frm_QDM) implements IDataWindow next to IDeviceWindow so
// these procedures can work on it and find other open windows through the
// registry. What the window must provide:
//   - dataWidget(): the window itself (parent and title of messages);
//   - dataSet(): the measurement data set it owns; its Filename is the
//     window's Filename;
//   - dataSlot(): MyIndex, the window's slot in the device-window registry
//     (its Unsaved flag is DeviceSlot[MyIndex].Unsaved);
//   - baseAddress(): Basisadresse, 0 for a window showing a data file;
//   - showLoadedData(): after a file was read into dataSet(): hide the
//     instrument's logger and clock panels, show the comment, build the grid
//     (DataGridView::DatenGitterAufbauen), size the window to the grid width
//     plus 300 twips, show the load button of the comment template;
//   - KanalListeAufbauen() and CheckMenues() as the window defines them.

#include "data/FileError.h"
#include "data/MeasurementDataSet.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace kxdata {

class IDataWindow {
public:
    virtual ~IDataWindow() = default;
    virtual QWidget* dataWidget() = 0;
    virtual MeasurementDataSet& dataSet() = 0;
    virtual int16_t dataSlot() const = 0;
    virtual int16_t baseAddress() const = 0;
    virtual QString caption();
    virtual void setCaption(const QString& caption);
    virtual void showLoadedData() = 0;
    virtual void KanalListeAufbauen() {}
    virtual void CheckMenues() {}
};

// The data window in device slot `index`, or null.
IDataWindow* dataWindowInSlot(int index);

// The slot's Unsaved flag.
bool isUnsaved(const IDataWindow& w);
void setUnsaved(const IDataWindow& w, bool unsaved);

// Writes the window's set to `path`. 0 on success, else the error number
// (shown to the user); Unsaved and Filename change only on success.
int DateiSpeichern(IDataWindow& w, const QString& path);
// Asks for a path and saves. 0 on success, 2 when the user cancelled, else
// the error number.
int DateiSpeichernUnter(IDataWindow& w);
// Reads `path` into the window's set and shows it. False on failure (the
// message was shown; the caller closes the window).
bool DateiLesen(IDataWindow& w, const QString& path);
// The File menu's Save item.
void mnu_DSpeichern(IDataWindow& w);
// Asks for the target and writes the CSV export with the stored settings.
void DateiExportieren(IDataWindow& w);

// Opens a data file in a new window (or activates the window that shows it).
// 0 when handled (opened, already open, or reading failed), -1 when the file
// doesn't exist, else an error number.
int DatenDateiOeffnen(const QString& path);
// The open dialog, then DatenDateiOeffnen.
void DatenDateiAuswaehlen(QWidget* parent);

struct DataFileHooks {
    // Creates and shows a device window without instrument for `path`
    // (OpenDeviceWindow with address 0); null when it could not be created.
    std::function<IDataWindow*(const QString& path)> openFileWindow;
    // Closes a window again after a failed read.
    std::function<void(IDataWindow&)> closeWindow;
};
// Defaults use the main window's OpenDeviceWindow and close().
DataFileHooks& dataFileHooks();

// Binds the shell's open seams (File menu Open, recent files, command line)
// to DatenDateiAuswaehlen and DatenDateiOeffnen.
void installDataFileCommands();

} // namespace kxdata

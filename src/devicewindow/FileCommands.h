#pragma once
// The device window's file commands: Save, Save as, Export and Print of the
// window's records, which File items they leave enabled, and the offer to
// save before a window with unsaved data closes. Saving and exporting are
// the data folder's procedures on the window as a kxdata::IDataWindow,
// printing is the print folder's table report; this part holds what the
// window adds around them.

#include "print/ReportLayout.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

class QAction;

namespace kxdata {
class IDataWindow;
} // namespace kxdata

namespace devicewindow {

class FileCommands {
public:
    // `report` describes the window as a printed table, asked at each print.
    FileCommands(kxdata::IDataWindow& window, std::function<print::ReportWindow()> report);

    // File -> Save.
    void save();
    // File -> Save as: 0 saved, 2 cancelled, else the error number.
    int saveAs();
    // File -> Export.
    void exportRecords();
    // File -> Print: the table report, when there are records.
    void print(const QString& caption);

    enum class BeforeClose { NotSaved, Saved, Failed };
    // The window's data is unsaved and it is about to close: asks whether to
    // save and saves (to its file, or asking for one). Failed: the window
    // must stay open.
    BeforeClose offerSave(const QString& caption);

    // Save, Print, Export and Save as, by the records held and the saved
    // state (a file window can always be saved under a new name).
    static void enableItems(const QHash<QString, QAction*>& items, bool unsaved, bool hasRecords, bool fileWindow);

private:
    kxdata::IDataWindow& window_;
    std::function<print::ReportWindow()> report_;
};

} // namespace devicewindow

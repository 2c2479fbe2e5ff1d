#include "devicewindow/FileCommands.h"

#include "data/DataFileCommands.h"
#include "data/frm_ConfigExport.h"
#include "platform/UiServices.h"
#include "print/frm_Print.h"
#include "shell/Texts.h"

#include <QAction>

using texts::T;

namespace devicewindow {

FileCommands::FileCommands(kxdata::IDataWindow& window, std::function<print::ReportWindow()> report)
    : window_(window), report_(std::move(report))
{
}

void FileCommands::save()
{
    kxdata::mnu_DSpeichern(window_);
    window_.CheckMenues();
}

int FileCommands::saveAs()
{
    return kxdata::DateiSpeichernUnter(window_);
}

void FileCommands::exportRecords()
{
    kxdata::mnu_DExport(window_);
}

void FileCommands::print(const QString& caption)
{
    const kxdata::MeasurementDataSet& set = window_.dataSet();
    if (set.P_Daten_Datensaetze() < 1)
        return;
    print::showTablePrintDialog(window_.dataWidget(), caption, report_(), set);
}

FileCommands::BeforeClose FileCommands::offerSave(const QString& caption)
{
    const ui::Answer a = ui::message(window_.dataWidget(), T(1722), ui::Icon::Question, caption, ui::Buttons::YesNo);
    if (a != ui::Answer::Yes)
        return BeforeClose::NotSaved;
    const QString file = window_.dataSet().Filename;
    const int result = file.isEmpty() ? kxdata::DateiSpeichernUnter(window_) : kxdata::DateiSpeichern(window_, file);
    return result == 0 ? BeforeClose::Saved : BeforeClose::Failed;
}

void FileCommands::enableItems(const QHash<QString, QAction*>& items, bool unsaved, bool hasRecords, bool fileWindow)
{
    items[QStringLiteral("mnu_DSpeichern")]->setEnabled(unsaved && hasRecords);
    items[QStringLiteral("mnu_DDrucken")]->setEnabled(hasRecords);
    items[QStringLiteral("mnu_DExport")]->setEnabled(hasRecords);
    items[QStringLiteral("mnu_DSpeichernUnter")]->setEnabled(hasRecords || fileWindow);
}

} // namespace devicewindow

#include "data/DataFileCommands.h"

#include "data/AtomicFile.h"
#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataSettings.h"
#include "data/FileDialogs.h"
#include "platform/PathText.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace kxdata {

QString IDataWindow::caption()
{
    return dataWidget() ? dataWidget()->windowTitle() : QString();
}

void IDataWindow::setCaption(const QString& caption)
{
    if (dataWidget())
        dataWidget()->setWindowTitle(caption);
}

IDataWindow* dataWindowInSlot(int index)
{
    const Registry& reg = registry();
    if (!reg.deviceInUse(index) || index >= static_cast<int>(reg.DeviceWindows.size()) || !reg.DeviceWindows[index])
        return nullptr;
    return dynamic_cast<IDataWindow*>(reg.DeviceWindows[index].data());
}

bool isUnsaved(const IDataWindow& w)
{
    const Registry& reg = registry();
    const int i = w.dataSlot();
    return i >= 1 && i < static_cast<int>(reg.DeviceSlot.size()) && reg.DeviceSlot[i].Unsaved != 0;
}

void setUnsaved(const IDataWindow& w, bool unsaved)
{
    Registry& reg = registry();
    const int i = w.dataSlot();
    if (i >= 1 && i < static_cast<int>(reg.DeviceSlot.size()))
        reg.DeviceSlot[i].Unsaved = unsaved ? -1 : 0;
}

namespace {

IDataWindow* defaultOpenFileWindow(const QString& path)
{
    MDI* mdi = mainWindow();
    if (!mdi)
        return nullptr;
    const int index = mdi->OpenDeviceWindow(path, 0);
    return index > 0 ? dataWindowInSlot(index) : nullptr;
}

} // namespace

DataFileHooks& dataFileHooks()
{
    static DataFileHooks h{
        defaultOpenFileWindow,
        [](IDataWindow& w) {
            if (QWidget* widget = w.dataWidget())
                widget->close();
        },
    };
    return h;
}

int DateiSpeichern(IDataWindow& w, const QString& path)
{
    MeasurementDataSet& set = w.dataSet();
    FileError e;
    {
        WaitProgressScope progress(texts::T(1024));
        e = saveBmd(set, path, progress.fn());
    }
    if (e) {
        ui::message(w.dataWidget(), errorMessageText(e), ui::Icon::Critical, texts::T(1006));
        return e.number;
    }
    setUnsaved(w, false);
    set.Filename = path;
    w.KanalListeAufbauen();
    LetzteDateiHinzufuegen(path);
    w.CheckMenues();
    return 0;
}

int DateiSpeichernUnter(IDataWindow& w)
{
    ui::FileDialogRequest req;
    req.title = texts::T(1006);
    req.filter = qtFileFilter(texts::T(1403));
    req.defaultSuffix = QStringLiteral("bmd");
    req.directory = w.baseAddress() != 0 ? QString() : w.dataSet().Filename;
    for (;;) {
        const std::optional<QString> chosen = ui::services().saveFileName(w.dataWidget(), req);
        if (!chosen)
            return 2;
        // Another window showing that file would later write over it.
        bool taken = false;
        const Registry& reg = registry();
        for (int i = 1; i < reg.deviceCount() && !taken; ++i) {
            IDataWindow* other = dataWindowInSlot(i);
            taken = other && other != &w && other->baseAddress() == 0 && other->dataSet().Filename == *chosen;
        }
        if (taken) {
            ui::message(w.dataWidget(), texts::T(1728), ui::Icon::Warning, w.caption());
            req.directory = *chosen;
            continue;
        }
        const int result = DateiSpeichern(w, *chosen);
        if (result == 0 && w.baseAddress() == 0)
            w.setCaption(ShortenPath(*chosen, 100));
        return result;
    }
}

bool DateiLesen(IDataWindow& w, const QString& path)
{
    // The window stays hidden while its file is read: the progress dialog is
    // painted meanwhile, and an empty window would show behind it.
    QPointer<QWidget> frame = w.dataWidget();
    if (frame && qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
        frame = frame->parentWidget();
    const bool wasVisible = frame && frame->isVisible();
    if (wasVisible)
        frame->hide();
    BmdReadResult res;
    {
        WaitProgressScope progress(texts::T(1030) + QStringLiteral(": ") + path);
        res = loadBmd(path, w.dataSet(), progress.fn());
    }
    if (res.status == BmdReadResult::UnknownFormat) {
        ui::message(w.dataWidget(), texts::T(1724), ui::Icon::Warning, texts::T(1009));
        return false;
    }
    if (res.status != BmdReadResult::Ok) {
        ui::message(w.dataWidget(), errorMessageText(res.error), ui::Icon::Critical, texts::T(1021));
        return false;
    }
    MeasurementDataSet& set = w.dataSet();
    set.Filename = path;
    set.DatenVorhanden = true;
    if (wasVisible && frame)
        frame->show();
    w.KanalListeAufbauen();
    w.showLoadedData();
    // Building the grid touches the headings; the file is what was loaded.
    setUnsaved(w, false);
    w.CheckMenues();
    if (QWidget* widget = w.dataWidget())
        widget->activateWindow();
    return true;
}

void mnu_DSpeichern(IDataWindow& w)
{
    if (appState().ReadoutRunning)
        return;
    if (w.baseAddress() != 0 && w.dataSet().Filename.isEmpty())
        DateiSpeichernUnter(w);
    else
        DateiSpeichern(w, w.dataSet().Filename);
}

void DateiExportieren(IDataWindow& w)
{
    ui::FileDialogRequest req;
    req.title = w.caption();
    req.filter = qtFileFilter(texts::T(1402));
    req.defaultSuffix = QStringLiteral("csv");
    const std::optional<QString> chosen = ui::services().saveFileName(w.dataWidget(), req);
    if (!chosen)
        return;
    const ExportSettings settings = readExportSettings();
    const ExportContext ctx = ExportContext::forProgram(w.caption());
    FileError e;
    {
        WaitProgressScope progress(texts::T(1023));
        e = writeFileAtomically(*chosen, [&](QIODevice& out) { return exportCsv(w.dataSet(), settings, ctx, out); });
    }
    if (e)
        ui::message(w.dataWidget(), errorMessageText(e), ui::Icon::Warning, w.caption());
}

int DatenDateiOeffnen(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        ui::message(nullptr, texts::T(1719), ui::Icon::Warning, texts::T(1310));
        LetzteDateiEntfernen(path);
        return -1;
    }
    const Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i) {
        IDataWindow* other = dataWindowInSlot(i);
        if (other && other->dataSet().Filename == path) {
            if (QWidget* widget = other->dataWidget()) {
                widget->setFocus();
                widget->activateWindow();
            }
            return 0;
        }
    }
    IDataWindow* w = dataFileHooks().openFileWindow ? dataFileHooks().openFileWindow(path) : nullptr;
    if (!w) {
        const FileError e{5, QStringLiteral("Invalid procedure call (no window for the file)")};
        ui::message(nullptr, errorMessageText(e), ui::Icon::Warning, texts::T(1311));
        return e.number;
    }
    if (!DateiLesen(*w, path) && dataFileHooks().closeWindow)
        dataFileHooks().closeWindow(*w);
    LetzteDateiHinzufuegen(path);
    return 0;
}

void DatenDateiAuswaehlen(QWidget* parent)
{
    ui::FileDialogRequest req;
    req.title = texts::T(1009);
    req.filter = qtFileFilter(texts::T(1403));
    const std::optional<QString> chosen = ui::services().openFileName(parent, req);
    if (!chosen)
        return;
    DatenDateiOeffnen(*chosen);
}

void installDataFileCommands()
{
    shellHooks().chooseDataFile = [](QWidget* parent) { DatenDateiAuswaehlen(parent); };
    shellHooks().openDataFile = [](const QString& path) { DatenDateiOeffnen(path); };
}

} // namespace kxdata

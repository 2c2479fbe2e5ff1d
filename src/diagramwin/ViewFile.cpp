#include "diagramwin/ViewFile.h"

#include "data/DataFileCommands.h"
#include "data/FileDialogs.h"
#include "data/FileError.h"
#include "devicelink/BusHelpers.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "diagramwin/frm_Diagramm.h"
#include "diagramwin/ViewFormat.h"
#include "diagramwin/ViewPlacement.h"
#include "diagramwin/ViewProblems.h"
#include "logger/LoggerReadout.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPointer>
#include <QTabWidget>
#include <algorithm>
#include <map>

namespace viewfile {

using texts::T;

namespace {

// Positions and sizes beyond this many twips (about 33,000 pixels) are no
// window arrangement; they are held here before turning into pixels.
constexpr int kTwipsLimit = 500000;

QMdiSubWindow* frameOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

int toTwips(const QWidget* ref, int pixels)
{
    return qRound(settings::twipsFromPixels(ref, pixels));
}

int toPixels(const QWidget* ref, int twips)
{
    return qRound(settings::pixelsFromTwips(ref, std::clamp(twips, -kTwipsLimit, kTwipsLimit)));
}

Placement placementOf(const QRect& r, const QWidget* ref)
{
    return Placement{toTwips(ref, r.y()), toTwips(ref, r.x()), toTwips(ref, r.width()), toTwips(ref, r.height())};
}

// The screen's available area: for the main window in screen
// coordinates; for a window inside it, from the corner of the area it lives
// in, as large as the screen's area or that area, whichever is larger.
QRect availableArea(const QWidget* w, bool child)
{
    const QScreen* screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect();
    const QRect a = screen->availableGeometry();
    if (!child)
        return a;
    const QWidget* parent = w->parentWidget();
    return QRect(QPoint(0, 0), parent ? a.size().expandedTo(parent->size()) : a.size());
}

// Applies the parts of `p` that are present (`minimum` or more), held to
// what the screen's available area can show.
void applyPlacement(QWidget* w, const Placement& p, int minimum, const QWidget* ref, bool child)
{
    const bool place = p.top >= minimum && p.left >= minimum;
    const bool size = p.width >= minimum && p.height >= minimum && p.width > 0 && p.height > 0;
    if (!place && !size)
        return;
    // A main window's place is that of its frame, its size that of its
    // inside; the frame is what must fit the screen.
    const QRect inside = w->geometry();
    const QRect outside = child ? inside : w->frameGeometry();
    const QSize border = outside.size() - inside.size();
    QRect r = outside;
    if (place)
        r.moveTo(toPixels(ref, p.left), toPixels(ref, p.top));
    if (size)
        r.setSize(QSize(std::max(1, toPixels(ref, p.width)), std::max(1, toPixels(ref, p.height))) + border);
    r = heldToArea(r, availableArea(w, child));
    w->move(r.topLeft());
    w->resize((r.size() - border).expandedTo(QSize(1, 1)));
}

int windowState(const QWidget* w)
{
    return w->isMinimized() ? 1 : w->isMaximized() ? 2 : 0;
}

void applyWindowState(QWidget* w, int state)
{
    if (state == 1)
        w->showMinimized();
    else if (state == 2)
        w->showMaximized();
    else if (state == 0 && (w->isMinimized() || w->isMaximized()))
        w->showNormal();
}

// ViewFileLoading for the time of a load.
struct LoadingFlag {
    LoadingFlag() { appState().ViewFileLoading = true; }
    ~LoadingFlag() { appState().ViewFileLoading = false; }
};

// One diagram window as its section: series by the section numbers of their
// source windows (0 when the source is not in the view).
DiagramSection diagramSectionOf(frm_Diagramm& dw, const std::map<int, int>& sectionOfSlot, const QWidget* ref)
{
    DiagramSection d;
    Diagram& c = *dw.Diagram1;
    QWidget* frame = frameOf(&dw);
    if (!frame)
        frame = &dw;
    d.state = windowState(frame);
    d.placement = placementOf(frame->geometry(), ref);
    d.toolbar = flagText(c.ShowToolbar());
    const int groups = dw.NumGroups();
    for (int16_t g = 1; g <= groups && g <= 2; ++g) {
        const int32_t n = dw.NumSeries(g);
        for (int16_t s = 1; s <= n; ++s) {
            SeriesRef r;
            r.kind = dw.QuellFormArt(g, s);
            const auto it = sectionOfSlot.find(dw.QuellModul(g, s));
            r.section = it == sectionOfSlot.end() ? 0 : it->second;
            r.channel = dw.QuellKanal(g, s);
            d.series.push_back(r);
        }
        if (dw.Zoomed(g)) {
            d.xmin = dateText(dw.Tmin());
            d.xmax = dateText(dw.Tmax());
            d.zoom[g] = GroupZoom{numberText(dw.Ymin(g)), numberText(dw.Ymax(g))};
        }
    }
    d.name = dw.MyName();
    d.cursor = flagText(c.IsShowingCursor());
    d.legend = flagText(c.IsShowingLegend());
    d.symbols = flagText(c.IsShowingSymbols());
    for (short i = 1; i <= c.LabelCount() && i <= kMaxLabels; ++i)
        d.labels.push_back(Label{c.LabelText(i), c.LabelGroup(i), c.LabelSeries(i), c.LabelPoint(i)});
    d.measure = measureKeysOf(c);
    return d;
}

View gatherView()
{
    View v;
    MDI* m = mainWindow();
    const AppState& st = appState();
    const Registry& reg = registry();
    v.main.state = m ? windowState(m) : 0;
    if (m)
        v.main.placement = Placement{toTwips(m, m->y()), toTwips(m, m->x()), toTwips(m, m->width()),
                                     toTwips(m, m->height())};
    v.main.port = st.ComPort;
    std::map<int, int> sectionOfSlot;

    for (int i = 1; i < reg.deviceCount() && static_cast<int>(v.devices.size()) < kMaxDeviceSections; ++i) {
        auto* w = dynamic_cast<frm_QDM*>(reg.device(i));
        if (!w)
            continue;
        DeviceSection d;
        d.address = reg.DeviceSlot[static_cast<size_t>(i)].Address;
        d.path = d.address == 0 ? w->Filename() : QString();
        d.index = static_cast<int>(v.devices.size()) + 1;
        d.tab = w->Register ? w->Register->currentIndex() : -1;
        d.records = static_cast<int>(w->Datensaetze());
        QWidget* frame = frameOf(w);
        d.placement = placementOf(frame ? frame->geometry() : w->geometry(), m ? static_cast<QWidget*>(m) : w);
        sectionOfSlot[i] = d.index;
        v.devices.push_back(std::move(d));
    }
    for (int i = 1; i < reg.diagramCount() && static_cast<int>(v.diagrams.size()) < kMaxDiagramSections; ++i) {
        auto* dw = dynamic_cast<frm_Diagramm*>(reg.diagram(i));
        if (dw && dw->Diagram1)
            v.diagrams.push_back(diagramSectionOf(*dw, sectionOfSlot, m ? static_cast<QWidget*>(m) : dw));
    }
    return v;
}

// Asks every device window with unsaved data, as its closing would, before
// the load changes anything. Yes saves (a save that does not succeed keeps
// the window, and the load stops); No lets the window close without asking
// again. False when a window stays.
bool settleUnsavedWindows()
{
    Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i) {
        if (!reg.deviceInUse(i) || reg.DeviceSlot[static_cast<size_t>(i)].Unsaved == 0)
            continue;
        kxdata::IDataWindow* w = kxdata::dataWindowInSlot(i);
        if (!w)
            continue;
        QWidget* widget = w->dataWidget();
        const ui::Answer a =
            ui::message(widget, T(1722), ui::Icon::Question, widget ? widget->windowTitle() : T(1000), ui::Buttons::YesNo);
        if (a == ui::Answer::Yes) {
            const QString file = w->dataSet().Filename;
            if ((file.isEmpty() ? kxdata::DateiSpeichernUnter(*w) : kxdata::DateiSpeichern(*w, file)) != 0)
                return false;
        }
        kxdata::setUnsaved(*w, false);
    }
    return true;
}

// Closes every diagram and device window. False when a device window with
// unsaved data stayed open.
bool closeAllWindows()
{
    Registry& reg = registry();
    for (int i = 1; i < reg.diagramCount(); ++i) {
        if (!reg.diagramInUse(i))
            continue;
        if (QWidget* w = reg.DiagramWindows[static_cast<size_t>(i)])
            w->close();
        reg.DiagramSlotFree[static_cast<size_t>(i)] = -1;
    }
    for (int i = 1; i < reg.deviceCount(); ++i) {
        if (!reg.deviceInUse(i))
            continue;
        QWidget* w = reg.DeviceWindows[static_cast<size_t>(i)];
        if (w && !w->close())
            return false;
        reg.DeviceSlot[static_cast<size_t>(i)].Free = -1;
    }
    if (MDI* m = mainWindow())
        m->CheckSchnittstelle();
    return true;
}

// The view's port, when it is one the interface dialog would offer.
void takeOverPort(int port)
{
    auto& st = appState();
    int16_t ports[ordalink::kPortListSize] = {};
    int16_t count = 0;
    ordalink::bus().SearchForComPorts(ports, count);
    count = std::clamp<int16_t>(count, 0, ordalink::kPortListSize);
    if (std::find(ports, ports + count, port) != ports + count)
        st.ComPort = port;
    if (MDI* m = mainWindow())
        m->showPort(st.ComPort);
}

// The slot a section's window gets: its "Index" when that lies inside the
// registry's limit and is free, else the lowest free slot.
int16_t slotFor(int index)
{
    const Registry& reg = registry();
    if (index >= 1 && index <= kMaxDeviceSections && !reg.deviceInUse(index))
        return static_cast<int16_t>(index);
    for (int i = 1; i < reg.deviceCount(); ++i)
        if (!reg.deviceInUse(i))
            return static_cast<int16_t>(i);
    return static_cast<int16_t>(reg.deviceCount());
}

// An instrument section: interface, identity, window, clock. Null when the
// section is skipped (the reason was shown).
frm_QDM* openInstrument(int address, int16_t slot)
{
    auto& st = appState();
    const QString addressText = T(1002) + QLatin1Char(' ') + QString::number(address);
    if (address > 32767) {
        ui::message(nullptr, T(1729) + QStringLiteral(": ") + addressText, ui::Icon::Information, T(1000));
        return nullptr;
    }
    const auto a16 = static_cast<int16_t>(address);
    if (!st.InterfaceOpen) {
        const int16_t status = buslink::OpenInterface(static_cast<int16_t>(st.ComPort));
        if (status < 0) {
            ui::message(nullptr, T(1718) + QStringLiteral(": ") + buslink::BusStatusText(status), ui::Icon::Critical,
                        T(1000));
            return nullptr;
        }
        st.InterfaceOpen = true;
    }
    int16_t unused = 0;
    double value = 0;
    int32_t identity = 0;
    if (ordalink::bus().OLTransmit(a16, 12, unused, &value, identity) != 0) {
        ui::message(nullptr, T(1729) + QStringLiteral(": ") + addressText, ui::Icon::Information, T(1000));
        return nullptr;
    }
    const QString caption = T(1002) + QLatin1Char(' ') + QStringLiteral("%1").arg(address, 2, 10, QLatin1Char('0')) +
                            QStringLiteral(": ") + buslink::DeviceTypeName(identity);
    QPointer<frm_QDM> w = GeraetefensterAnlegen(slot, caption, a16);
    if (!w)
        return nullptr;
    if (!w->LeseEchtzeit()) {
        if (w)
            w->close();
        return nullptr;
    }
    w->CheckMenues();
    if (MDI* m = mainWindow())
        m->QDM_Aktiv = slot;
    return w;
}

frm_QDM* openFile(const QString& path, int16_t slot)
{
    if (!QFileInfo(path).isFile()) {
        ui::message(nullptr, T(1719) + QStringLiteral(": ") + path, ui::Icon::Warning, T(1018));
        return nullptr;
    }
    QPointer<frm_QDM> w = GeraetefensterAnlegen(slot, path, 0);
    if (!w)
        return nullptr;
    if (!kxdata::DateiLesen(*w, path)) {
        if (w)
            w->close();
        return nullptr;
    }
    return w;
}

// Whether a window of this load already shows the file or instrument: the
// search and File -> Open never open a second window for one, and a
// hand-edited view doesn't either.
bool alreadyOpen(const DeviceSection& d)
{
    const Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i) {
        auto* w = dynamic_cast<frm_QDM*>(reg.device(i));
        if (!w)
            continue;
        if (d.path.isEmpty() ? reg.DeviceSlot[static_cast<size_t>(i)].Address == d.address
                             : w->Filename() == d.path)
            return true;
    }
    return false;
}

void restoreDeviceSection(const DeviceSection& d, bool oldVersion, std::map<int, int16_t>& slotOfSection,
                          int section)
{
    auto& st = appState();
    if ((d.path.isEmpty() && d.address <= 0) || alreadyOpen(d))
        return;
    const int16_t slot = slotFor(d.index);
    QPointer<frm_QDM> w;
    if (!d.path.isEmpty())
        w = openFile(d.path, slot);
    else if (d.address > 0)
        w = openInstrument(d.address, slot);
    if (!w)
        return;
    slotOfSection[section] = slot;

    if (d.path.isEmpty() && d.records > 0 && w->IsLogger()) {
        // The logger's last recording, as the view's window showed data.
        st.ReadoutRunning = true;
        int16_t recording = -1;
        logger::LeseLoggerspeicher(*w, recording);
        st.ReadoutRunning = false;
        if (!w)
            return;
    }
    if (QMdiSubWindow* frame = frameOf(w))
        applyPlacement(frame, d.placement, kNotPresent + 1, mainWindow(), true);
    if (d.tab >= 0 && d.tab <= 2 && w->Register) {
        int tab = d.tab;
        // Version 1.0 knew no recordings tab: its tabs 1 and 2 are ours 2 and 3.
        if (oldVersion && tab >= 1)
            ++tab;
        if (w->tabVisible(static_cast<frm_QDM::Tab>(tab))) {
            // A click fills the recordings list as the user's own would.
            emit w->Register->tabBarClicked(tab);
            if (w)
                w->Register->setCurrentIndex(tab);
        }
    }
}

// Windows that hold a slot but never got their caption are leftovers of a
// failed creation.
void closeUnnamedWindows()
{
    Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i) {
        if (!reg.deviceInUse(i))
            continue;
        QWidget* w = reg.DeviceWindows[static_cast<size_t>(i)];
        if (w && !w->windowTitle().isEmpty())
            continue;
        if (w)
            w->close();
        reg.DeviceSlot[static_cast<size_t>(i)].Free = -1;
    }
}

// The zoom of a restored diagram. `first` and `last` span the time stamps of
// the series handed over: a range outside them (the data changed since the
// view was saved) is moved to the data's end, keeping its width where the
// data are wide enough.
void restoreZoom(frm_Diagramm& dw, const DiagramSection& d, double first, double last)
{
    if (!d.xmin && !d.xmax)
        return;
    const std::optional<double> xmin = d.xmin ? parseDate(*d.xmin) : std::nullopt;
    const std::optional<double> xmax = d.xmax ? parseDate(*d.xmax) : std::nullopt;
    if ((d.xmin && !xmin) || (d.xmax && !xmax)) {
        ui::message(mainWindow(), T(1740), ui::Icon::Information, T(1000));
        return;
    }
    if (!xmin || !xmax)
        return;
    double lo = *xmin;
    double hi = *xmax;
    const double width = hi - lo;
    if (lo < first || hi > last) {
        hi = last;
        lo = width < last - first ? last - width : first;
    }
    for (int16_t g = 1; g <= dw.NumGroups() && g <= 2; ++g) {
        const auto it = d.zoom.find(g);
        if (it == d.zoom.end() || !it->second.ymin || !it->second.ymax)
            continue;
        const std::optional<double> ymin = parseNumber(*it->second.ymin);
        const std::optional<double> ymax = parseNumber(*it->second.ymax);
        if (!ymin || !ymax) {
            ui::message(mainWindow(), T(1740), ui::Icon::Information, T(1000));
            continue;
        }
        double tmin = lo;
        double tmax = hi;
        dw.Zoom(g, tmin, tmax, *ymin, *ymax);
    }
}

void restoreDiagramSection(const DiagramSection& d, int m, const std::map<int, int16_t>& slotOfSection)
{
    MDI* mw = mainWindow();
    if (!mw)
        return;
    // 1.
    const QString name = d.name ? *d.name : T(1010) + QLatin1Char(' ') + QString::number(m);
    const int slot = mw->OpenDiagramWindow(name);
    QPointer<frm_Diagramm> dw = dynamic_cast<frm_Diagramm*>(registry().diagram(slot));
    if (!dw || !dw->Diagram1)
        return;
    QPointer<frm_WaitProgress> progress = frm_WaitProgress::instance();
    progress->setWindowTitle(dw->windowTitle() + QStringLiteral(": ") + T(1035));
    progress->showCancelButton(false);
    progress->setValue(10);
    progress->show();
    progress->raise();
    ui::services().paintPending();
    // 2.
    if (QWidget* frame = frameOf(dw)) {
        if (d.state != kNotPresent)
            applyWindowState(frame, d.state);
        if (!frame->isMinimized() && !frame->isMaximized())
            applyPlacement(frame, d.placement, kNotPresent + 1, mw, true);
    }
    // 3. Only sections restored by this load can be sources.
    dw->Diagram1->setIsBatched(true);
    double first = 0;
    double last = 0;
    bool handed = false;
    int k = 0;
    for (const SeriesRef& r : d.series) {
        ++k;
        const auto it = r.restorable ? slotOfSection.find(r.section) : slotOfSection.end();
        auto* source = it == slotOfSection.end() ? nullptr : dynamic_cast<frm_QDM*>(registry().device(it->second));
        if (source && source->Datensaetze() > 0 && dw && r.channel >= 1 && r.channel <= 32767) {
            source->ZeigeDiagramm(static_cast<int16_t>(slot), static_cast<int16_t>(r.channel));
            // Every source counts: a range inside the data of any of them
            // is kept as the user saved it.
            const kxdata::MeasurementDataSet& data = source->dataSet();
            const double t0 = data.Daten_T(1);
            const double t1 = data.Daten_T(data.P_Daten_Datensaetze());
            first = handed ? std::min(first, t0) : t0;
            last = handed ? std::max(last, t1) : t1;
            handed = true;
        }
        if (k < 8 && progress)
            progress->setValue(k * 10 + 15);
    }
    if (!dw)
        return;
    Diagram& c = *dw->Diagram1;
    // 5.
    if (dw->NumGroups() <= 0) {
        c.setIsBatched(false);
        ui::message(mw, T(1739), ui::Icon::Warning, T(1000));
        dw->close();
        return;
    }
    // 4.
    auto toggleTo = [&](const std::optional<QString>& stored, bool now, const char* item) {
        if (stored && flagValue(*stored) != now)
            if (QAction* a = dw->menuItem(QString::fromLatin1(item)))
                a->trigger();
    };
    toggleTo(d.cursor, c.IsShowingCursor(), "mnu_DCursor");
    toggleTo(d.legend, c.IsShowingLegend(), "mnu_DLegende");
    if (d.symbols)
        c.SetSymbole(flagValue(*d.symbols));
    const bool toolbar = flagValue(d.toolbar);
    c.setShowToolbar(toolbar);
    if (QAction* a = dw->menuItem(QStringLiteral("mnu_DToolbar")))
        a->setChecked(toolbar);
    restoreZoom(*dw, d, first, last);
    // Labels of series and points the diagram doesn't hold are skipped
    // without the control's box, as the load skips a series it can't find.
    for (const Label& l : d.labels)
        if (c.labelPointExists(static_cast<short>(l.group), static_cast<short>(l.series), l.point))
            c.LabelAdd(static_cast<short>(l.group), static_cast<short>(l.series), l.point, l.text);
    if (d.measure)
        applyMeasureKeys(c, *d.measure);
    if (progress)
        progress->setValue(100);
    c.setIsBatched(false);
    dw->CheckMenues();
}

} // namespace

frm_QDM* GeraetefensterAnlegen(int16_t slot, const QString& caption, int16_t address)
{
    MDI* m = mainWindow();
    if (!m || !registry().claimDeviceSlot(slot))
        return nullptr;
    if (m->OpenDeviceWindowInSlot(slot, caption, address) == 0)
        return nullptr;
    return dynamic_cast<frm_QDM*>(registry().device(slot));
}

int AnsichtSchreiben(const QString& path)
{
    profile::PrivateProfile file;
    const View view = gatherView();
    write(view, file);
    profile::PrivateProfile::IoError error;
    if (file.save(path, &error)) {
        // A file window whose file is gone since it was opened (or a path
        // the file cannot hold) would come back as "File not found".
        QStringList missing;
        for (const DeviceSection& d : read(file, view.main.port).devices)
            if (d.address == 0 && !QFileInfo(d.path).isFile())
                missing << d.path;
        if (!missing.isEmpty())
            ui::message(mainWindow(), T(1615) + QLatin1Char('\n') + missing.join(QLatin1Char('\n')),
                        ui::Icon::Warning, T(1019));
        return 0;
    }
    const kxdata::FileError e = kxdata::FileError::fromCode(error.code, error.description);
    ui::message(mainWindow(), kxdata::errorMessageText(e), ui::Icon::Warning, T(1019));
    return e.number;
}

int AnsichtSpeichern(QWidget* parent)
{
    ui::FileDialogRequest req;
    req.title = T(1019);
    req.filter = kxdata::qtFileFilter(T(1404));
    req.defaultSuffix = QStringLiteral("kvf");
    const std::optional<QString> chosen = ui::services().saveFileName(parent, req);
    if (!chosen)
        return 2;
    return AnsichtSchreiben(*chosen);
}

int AnsichtOeffnen(QWidget* parent)
{
    ui::FileDialogRequest req;
    req.title = T(1018);
    req.filter = kxdata::qtFileFilter(T(1404));
    const std::optional<QString> chosen = ui::services().openFileName(parent, req);
    if (!chosen)
        return 2;
    const int result = AnsichtLaden(*chosen);
    if (result == kUnreadable)
        ui::message(parent, T(1724), ui::Icon::Warning, T(1009));
    return result;
}

int AnsichtLaden(const QString& path)
{
    // 1. Nothing changes for a file that is no readable view.
    profile::PrivateProfile file;
    if (!file.load(path))
        return kUnreadable;
    auto& st = appState();
    const View view = read(file, st.ComPort);
    if (!versionReadable(view.main.version))
        return kUnreadable;
    const bool oldVersion = leadingNumber(view.main.version) < kVersion;
    LoadingFlag loading;
    MDI* m = mainWindow();

    // Unsaved data first, so that a load the user stops changes nothing.
    if (!settleUnsavedWindows()) {
        ui::message(m, T(1760), ui::Icon::Warning, T(1018));
        return kLoadStopped;
    }
    ViewProblems problems;
    // 2. Places from -9998 on are applied.
    if (m) {
        applyWindowState(m, view.main.state);
        if (view.main.state == 0)
            applyPlacement(m, view.main.placement, kMainNotPresent + 1, m, false);
    }
    // 3.
    if (!closeAllWindows()) {
        problems.showOnce(m, T(1613), T(1614), T(1018));
        ui::message(m, T(1760), ui::Icon::Warning, T(1018));
        return kLoadStopped;
    }
    // 4. For this run only; the stored port stays.
    takeOverPort(view.main.port);
    // 5.
    std::map<int, int16_t> slotOfSection;
    for (int n = 1; n <= static_cast<int>(view.devices.size()); ++n) {
        const DeviceSection& d = view.devices[static_cast<size_t>(n - 1)];
        if (d.index <= 0)
            continue;
        restoreDeviceSection(d, oldVersion, slotOfSection, n);
    }
    // 6.
    closeUnnamedWindows();
    // 7.
    for (int mm = 1; mm <= static_cast<int>(view.diagrams.size()); ++mm)
        restoreDiagramSection(view.diagrams[static_cast<size_t>(mm - 1)], mm, slotOfSection);
    // 8.
    frm_WaitProgress::closeInstance();
    if (m)
        m->CheckSchnittstelle();
    problems.showOnce(m, T(1613), T(1614), T(1018));
    return kLoaded;
}

void installViewCommands()
{
    ShellHooks& h = shellHooks();
    h.openView = [](QWidget* parent) { AnsichtOeffnen(parent); };
    h.saveView = [](QWidget* parent) { AnsichtSpeichern(parent); };
    h.loadView = [](const QString& path) {
        if (AnsichtLaden(path) == kUnreadable)
            ui::message(mainWindow(), T(1724), ui::Icon::Warning, T(1009));
    };
}

} // namespace viewfile

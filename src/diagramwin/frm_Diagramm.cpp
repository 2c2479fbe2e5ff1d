#include "diagramwin/frm_Diagramm.h"

#include "data/DataFileCommands.h"
#include "devicewindow/DiagramHandOver.h"
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/LiveFollow.h"
#include "diagram/DiagramTexts.h"
#include "diagramwin/frm_DiagrammOeffnen.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Icons.h"
#include "shell/MainWindow.h"
#include "shell/RecentFileMenu.h"
#include "shell/Settings.h"
#include "shell/SubWindowFit.h"
#include "shell/Texts.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

using texts::T;

DiagramWindowHooks& diagramWindowHooks()
{
    static DiagramWindowHooks h;
    return h;
}

frm_Diagramm::frm_Diagramm(int index, QWidget* parent) : QWidget(parent), myIndex_(static_cast<int16_t>(index))
{
    setObjectName(QStringLiteral("frm_Diagramm"));
    setWindowIcon(toolbarIcon(QStringLiteral("diagram")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Diagram1 = new Diagram(this);
    Diagram1->setObjectName(QStringLiteral("Diagram1"));
    layout->addWidget(Diagram1);
    resize(720, 480);

    connect(Diagram1, &Diagram::AddSeriesButton, this, [this] {
        if (!commandsBlocked())
            KurvenHinzufuegen();
    });
    connect(Diagram1, &Diagram::LabelsChanged, this, &frm_Diagramm::CheckMenues);
    connect(Diagram1, &Diagram::CursorChanged, this, &frm_Diagramm::mirrorCheckMarks);
    connect(Diagram1, &Diagram::SymbolsChanged, this, &frm_Diagramm::mirrorCheckMarks);
    connect(Diagram1, &Diagram::LegendChanged, this, &frm_Diagramm::mirrorCheckMarks);
    connect(Diagram1, &Diagram::MeasureChanged, this, &frm_Diagramm::mirrorCheckMarks);
    buildMenus();
}

frm_Diagramm::~frm_Diagramm()
{
    qDeleteAll(menus_);
}

// ---- menus --------------------------------------------------------------------------

void frm_Diagramm::buildMenus()
{
    auto addItem = [this](QMenu* menu, const char* name, std::function<void()> slot) {
        QAction* a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, std::move(slot));
        return a;
    };
    // Items that start an operation do nothing while a read-out runs.
    auto busy = [this](std::function<void()> f) {
        return [this, f = std::move(f)] {
            if (!commandsBlocked())
                f();
        };
    };
    auto hook = [busy](std::function<void(QWidget*)> ShellHooks::*member) {
        return busy([member] {
            const auto& f = shellHooks().*member;
            if (f)
                f(mainWindow());
        });
    };
    auto main = [busy](void (MDI::*member)()) {
        return busy([member] {
            if (MDI* m = mainWindow())
                (m->*member)();
        });
    };

    auto* file = new QMenu;
    file->setObjectName(QStringLiteral("mnu_Datei"));
    addItem(file, "mnu_DOeffnen", hook(&ShellHooks::chooseDataFile));
    addItem(file, "mnu_DSchliessen", busy([this] { close(); }));
    file->addSeparator();
    addItem(file, "mnu_DProjektOeffnen", hook(&ShellHooks::openView));
    addItem(file, "mnu_DProjektSpeichern", hook(&ShellHooks::saveView));
    file->addSeparator();
    addItem(file, "mnu_DDrucken", busy([this] { mnu_DDrucken_Click(); }));
    file->addSeparator();
    addItem(file, "mnu_DExport", [] {})->setEnabled(false);
    recentActions_ = recentmenu::addEntries(file);
    file->addSeparator();
    addItem(file, "mnu_DEnde", busy([] {
                if (MDI* m = mainWindow())
                    m->close();
            }));

    auto* instrument = new QMenu;
    instrument->setObjectName(QStringLiteral("mnu_Messgeraet"));
    addItem(instrument, "mnu_MOeffnen", hook(&ShellHooks::openSearchDialog));
    instrument->addSeparator();
    addItem(instrument, "mnu_MStore", [] {})->setVisible(false);
    addItem(instrument, "mnu_MStart", main(&MDI::LoggerStarten));
    addItem(instrument, "mnu_MStop", main(&MDI::LoggerStoppen));
    addItem(instrument, "mnu_MRead", main(&MDI::LoggerLesen));

    auto* diagram = new QMenu;
    diagram->setObjectName(QStringLiteral("mnu_Diagramm"));
    addItem(diagram, "mnu_DNeuesDiagramm", hook(&ShellHooks::newDiagram));
    addItem(diagram, "mnu_DUmbenennen", [this] { Diagram1->Rename(); });
    diagram->addSeparator();
    addItem(diagram, "mnu_DCursor", [this] {
        Diagram1->ToggleCursor();
        mirrorCheckMarks();
    })->setCheckable(true);
    addItem(diagram, "mnu_DLegende", [this] {
        Diagram1->ToggleLegende();
        mirrorCheckMarks();
    })->setCheckable(true);
    addItem(diagram, "mnu_DSymbole", [this] {
        Diagram1->ToggleSymbole();
        mirrorCheckMarks();
    })->setCheckable(true);
    addItem(diagram, "mnu_DMessen", [this] {
        Diagram1->ToggleMeasure();
        mirrorCheckMarks();
    })->setCheckable(true);
    QAction* toolbar = addItem(diagram, "mnu_DToolbar", [this] {
        // The action toggled its own check mark already.
        Diagram1->setShowToolbar(actions_["mnu_DToolbar"]->isChecked());
    });
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    diagram->addSeparator();
    addItem(diagram, "mnu_DZoomAlles", [this] { Diagram1->ZoomAll(); });
    addItem(diagram, "mnu_DZoomZurueck", [this] { Diagram1->ZoomZurueck(); });
    diagram->addSeparator();
    addItem(diagram, "mnu_DKurvenHinzufuegen", busy([this] { KurvenHinzufuegen(); }));
    addItem(diagram, "mnu_DKurvenLoeschen", [this] {
        QPointer<frm_Diagramm> self(this);
        Diagram1->Delete();
        // Removing the last series closes the window.
        if (self && !closing_)
            CheckMenues();
    });
    diagram->addSeparator();
    addItem(diagram, "mnu_DLabelHinzufuegen", [this] { Diagram1->LabelAddManually(); });
    addItem(diagram, "mnu_DLabelsLoeschen", [this] { Diagram1->LabelRemove(); });
    diagram->addSeparator();
    addItem(diagram, "mnu_DSettings", [this] { Diagram1->DialogSettings(); });

    auto* config = new QMenu;
    config->setObjectName(QStringLiteral("mnu_Konfiguration"));
    addItem(config, "mnu_KSchnittstelle", hook(&ShellHooks::openInterfaceDialog));
    addItem(config, "mnu_KSprache", [] {
        if (shellHooks().openLanguageDialog)
            shellHooks().openLanguageDialog(mainWindow());
    });

    auto* info = new QMenu;
    info->setObjectName(QStringLiteral("mnu_Info"));
    addItem(info, "mnu_IInfo", [] {
        if (MDI* m = mainWindow())
            m->showAbout();
    });

    menus_ = {file, instrument, diagram, config, info};
}

void frm_Diagramm::setTexts()
{
    static const std::pair<const char*, int> items[] = {
        {"mnu_DOeffnen", 1102},           {"mnu_DSchliessen", 1105},       {"mnu_DProjektOeffnen", 1110},
        {"mnu_DProjektSpeichern", 1111},  {"mnu_DDrucken", 1107},          {"mnu_DExport", 1109},
        {"mnu_DEnde", 1106},              {"mnu_MOeffnen", 1102},          {"mnu_MStore", 1165},
        {"mnu_MStart", 1163},             {"mnu_MStop", 1164},             {"mnu_MRead", 1162},
        {"mnu_DNeuesDiagramm", 1181},     {"mnu_DUmbenennen", 1190},       {"mnu_DCursor", 1189},
        {"mnu_DLegende", 1182},           {"mnu_DSymbole", 1183},          {"mnu_DToolbar", 1193},
        {"mnu_DZoomAlles", 1184},         {"mnu_DZoomZurueck", 1185},      {"mnu_DKurvenHinzufuegen", 1187},
        {"mnu_DKurvenLoeschen", 1188},    {"mnu_DLabelHinzufuegen", 1191}, {"mnu_DLabelsLoeschen", 1192},
        {"mnu_DSettings", 1186},          {"mnu_KSchnittstelle", 1151},    {"mnu_KSprache", 1152},
        {"mnu_IInfo", 1199},              {"mnu_DMessen", 1803},
    };
    for (const auto& [name, number] : items) {
        if (QAction* a = actions_.value(QString::fromLatin1(name))) {
            a->setText(T(number));
            a->setToolTip(QString(T(number)).remove(QLatin1Char('&')));
        }
    }
    actions_["mnu_IInfo"]->setText(T(1199).remove(QLatin1Char('&')));
    const int menuTexts[] = {1100, 1160, 1180, 1150, 1199};
    for (int i = 0; i < menus_.size(); ++i) {
        menus_[i]->setTitle(T(menuTexts[i]));
        menus_[i]->setAccessibleName(QString(T(menuTexts[i])).remove(QLatin1Char('&')));
    }
    setAccessibleName(windowTitle());
    Diagram1->setAccessibleName(windowTitle());
}

void frm_Diagramm::mirrorCheckMarks()
{
    actions_["mnu_DCursor"]->setChecked(Diagram1->IsShowingCursor());
    actions_["mnu_DLegende"]->setChecked(Diagram1->IsShowingLegend());
    actions_["mnu_DSymbole"]->setChecked(Diagram1->IsShowingSymbols());
    actions_["mnu_DMessen"]->setChecked(Diagram1->IsMeasuring());
}

bool frm_Diagramm::commandsBlocked() const
{
    return appState().ReadoutRunning;
}

// ---- load, activation, close ------------------------------------------------------------

void frm_Diagramm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!loaded_)
        Form_Load();
}

void frm_Diagramm::Form_Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    Diagram1->setTimeZoneDeactivated(true);
    setTexts();
    Diagram1->SetLanguage(static_cast<short>(texts::languageOffset()));
    mirrorCheckMarks();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = sub->mdiArea()) {
            // The frame comes up at the size of its contents' hint, which is
            // far too small for a chart: a new diagram takes two thirds of the
            // main window's area, at least 640 × 420, but never more than the
            // area itself.
            const QSize room = area->viewport()->size();
            sub->resize(std::max(640, room.width() * 2 / 3), std::max(420, room.height() * 2 / 3));
            shell::keepInsideArea(sub);
            // The area places a new window once it is shown: checked again then.
            QTimer::singleShot(0, sub, [sub] { shell::keepInsideArea(sub); });
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
                if (w && w == sub && !closing_)
                    Form_Activate();
            });
            // The frame may have been activated before the load ran.
            if (area->activeSubWindow() == sub)
                Form_Activate();
        }
    }
}

void frm_Diagramm::Form_Activate()
{
    if (Diagram1->Ladefehler().toBool()) {
        // A control that failed to start is of no use.
        close();
        return;
    }
    LetzteDateienAnzeigen();
    MDI* m = mainWindow();
    if (!m)
        return;
    m->QDMButtonsAus();
    m->CheckSchnittstelle();
    if (QAction* print = m->button(QStringLiteral("print")))
        print->setEnabled(true);
    CheckMenues();
}

void frm_Diagramm::CheckMenues()
{
    if (MDI* m = mainWindow()) {
        m->CheckMDIMenues();
        auto follow = [&](const char* item, const char* key) {
            if (QAction* b = m->button(QString::fromLatin1(key)))
                actions_[QString::fromLatin1(item)]->setEnabled(b->isEnabled());
        };
        follow("mnu_DNeuesDiagramm", "diagram");
        follow("mnu_MRead", "read");
        follow("mnu_MStart", "start");
        follow("mnu_MStop", "stop");
    }
    actions_["mnu_DLabelsLoeschen"]->setVisible(Diagram1->HasLabels());
}

void frm_Diagramm::setInterfaceMenuEnabled(bool enabled)
{
    actions_["mnu_KSchnittstelle"]->setEnabled(enabled);
}

void frm_Diagramm::showRecentFiles(const QStringList& paths)
{
    recentmenu::show(recentActions_, paths);
}

void frm_Diagramm::closeEvent(QCloseEvent* e)
{
    closing_ = true;
    if (MDI* m = mainWindow())
        for (const char* k : {"diagram", "print"})
            if (QAction* b = m->button(QString::fromLatin1(k)))
                b->setEnabled(false);
    Registry& reg = registry();
    if (myIndex_ > 0 && myIndex_ < reg.diagramCount() && reg.DiagramWindows[myIndex_] == this)
        reg.DiagramSlotFree[myIndex_] = -1;
    e->accept();
}

void frm_Diagramm::mousePressEvent(QMouseEvent* e)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    QWidget::mousePressEvent(e);
}

void frm_Diagramm::showWindow()
{
    if (QWidget* frame = parentWidget())
        frame->show();
    show();
}

// ---- commands -----------------------------------------------------------------------------

void frm_Diagramm::mnu_DDrucken_Click()
{
    if (diagramWindowHooks().print)
        diagramWindowHooks().print(*this, T(1004) + QStringLiteral(": ") + windowTitle());
}

void frm_Diagramm::KurvenHinzufuegen()
{
    frm_DiagrammOeffnen::ShowAddSeries(myIndex_, mainWindow());
}

// ---- series of device windows -------------------------------------------------------------

bool frm_Diagramm::showsSeriesOfDevice(int deviceIndex) const
{
    return !devicewindow::channelsShownFrom(*Diagram1, static_cast<int16_t>(deviceIndex)).isEmpty();
}

bool frm_Diagramm::confirmSeriesRemoval()
{
    if (!Diagram1->HasLabels())
        return true;
    // The control's own question, as its remove-series command asks it.
    return ui::message(Diagram1, plotvane::texts::T(1512), ui::Icon::Information, plotvane::texts::T(1201),
                       ui::Buttons::OkCancel)
           != ui::Answer::Cancel;
}

void frm_Diagramm::removeSeriesOfDevice(int deviceIndex)
{
    if (!showsSeriesOfDevice(deviceIndex))
        return;
    if (Diagram1->HasLabels()) {
        // The caller asked (confirmSeriesRemoval); the control must not ask
        // once per series.
        Diagram1->chart().removeAllLabels();
        CheckMenues();
    }
    // Deleting a series moves the later ones down (and may move the right
    // group to the left), so the search starts over after every deletion
    // until no series of that window is left.
    for (;;) {
        short group = 0, series = 0;
        for (short g = 1; g <= 2 && group == 0; ++g) {
            const int n = Diagram1->NumSeries(g).toInt();
            for (short s = 1; s <= n; ++s) {
                if (Diagram1->QuellModul(g, s).toInt() == deviceIndex && Diagram1->QuellFormart(g, s).toInt() == 0) {
                    group = g;
                    series = s;
                    break;
                }
            }
        }
        if (group == 0)
            return;
        const int before = Diagram1->NumSeries(1).toInt() + Diagram1->NumSeries(2).toInt();
        const bool left = Diagram1->SeriesDelete(group, series);
        if (!left) {
            close();
            return;
        }
        if (Diagram1->NumSeries(1).toInt() + Diagram1->NumSeries(2).toInt() == before)
            return; // the control refused; never loop on it
    }
}

void frm_Diagramm::updateSeriesOfDevice(int deviceIndex)
{
    kxdata::IDataWindow* source = kxdata::dataWindowInSlot(deviceIndex);
    if (!source)
        return;
    devicewindow::updateDiagramSeries(*Diagram1, source->dataSet(), static_cast<int16_t>(deviceIndex));
}

void frm_Diagramm::appendSeriesOfDevice(int deviceIndex, int32_t firstNew)
{
    kxdata::IDataWindow* source = kxdata::dataWindowInSlot(deviceIndex);
    if (!source)
        return;
    devicewindow::appendDiagramSeries(*Diagram1, source->dataSet(), static_cast<int16_t>(deviceIndex), firstNew);
}

void frm_Diagramm::startFollowing(int)
{
    Diagram1->setFollowSpan(plotvane::LiveFollow::Minutes10);
}

// ---- read members ----------------------------------------------------------------------------

QString frm_Diagramm::MyName() const { return Diagram1->Titel(); }
int16_t frm_Diagramm::NumGroups() const { return Diagram1->NumGroups(); }
int32_t frm_Diagramm::NumSeries(int16_t group) const { return Diagram1->NumSeries(group).toInt(); }
int16_t frm_Diagramm::QuellFormArt(int16_t group, int16_t series) const
{
    return static_cast<int16_t>(Diagram1->QuellFormart(group, series).toInt());
}
int16_t frm_Diagramm::QuellModul(int16_t group, int16_t series) const
{
    return static_cast<int16_t>(Diagram1->QuellModul(group, series).toInt());
}
int16_t frm_Diagramm::QuellKanal(int16_t group, int16_t series) const
{
    return static_cast<int16_t>(Diagram1->QuellKanal(group, series).toInt());
}
double frm_Diagramm::Tmin() const { return Diagram1->AnsichtTmin().toDouble(); }
double frm_Diagramm::Tmax() const { return Diagram1->AnsichtTmax().toDouble(); }
double frm_Diagramm::Ymin(int16_t Axis) const { return Diagram1->AnsichtYmin(Axis).toDouble(); }
double frm_Diagramm::Ymax(int16_t Axis) const { return Diagram1->AnsichtYmax(Axis).toDouble(); }
bool frm_Diagramm::Zoomed(int16_t group) const { return Diagram1->CurrentZoomLevel(group) > 0; }
bool frm_Diagramm::Zoom(int16_t Axis, double& Tmin, double& Tmax, double Ymin, double Ymax)
{
    return Diagram1->ZoomExplizit(Axis, Tmin, Tmax, Ymin, Ymax);
}

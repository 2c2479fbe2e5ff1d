// The device window's menus: built once, their texts, and which items are
// enabled as the window's data and the main window's buttons change. Every
// item does nothing while a read-out runs.

#include "devicewindow/FileCommands.h"
#include "devicewindow/frm_QDM.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/RecentFileMenu.h"
#include "shell/Texts.h"

#include <QAction>
#include <QMenu>

using texts::T;

void frm_QDM::buildMenus()
{
    auto addItem = [this](QMenu* m, const char* name, auto slot) {
        QAction* a = m->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto hook = [this](std::function<void(QWidget*)> ShellHooks::*member) {
        return [this, member] {
            if (commandsBlocked())
                return;
            const auto& f = shellHooks().*member;
            if (f)
                f(mainWindow() ? static_cast<QWidget*>(mainWindow()) : this);
        };
    };

    auto* file = new QMenu;
    file->setObjectName(QStringLiteral("mnu_Datei"));
    addItem(file, "mnu_DOeffnen", hook(&ShellHooks::chooseDataFile));
    addItem(file, "mnu_DSpeichern", [this] {
        if (!commandsBlocked())
            mnu_DSpeichern_Click();
    });
    addItem(file, "mnu_DSpeichernUnter", [this] {
        if (commandsBlocked())
            return;
        files_.saveAs();
        CheckMenues();
    });
    addItem(file, "mnu_DSchliessen", [this] {
        if (!commandsBlocked())
            close();
    });
    file->addSeparator();
    addItem(file, "mnu_DAnsichtOeffnen", hook(&ShellHooks::openView));
    addItem(file, "mnu_DAnsichtSpeichern", hook(&ShellHooks::saveView));
    file->addSeparator();
    addItem(file, "mnu_DDrucken", [this] {
        if (!commandsBlocked())
            mnu_DDrucken_Click();
    });
    file->addSeparator();
    addItem(file, "mnu_DExport", [this] {
        if (!commandsBlocked())
            files_.exportRecords();
    });
    file->addSeparator();
    recentActions_ = recentmenu::addEntries(file);
    file->addSeparator();
    addItem(file, "mnu_DBeenden", [this] {
        if (appState().ReadoutRunning)
            return;
        if (MDI* m = mainWindow())
            m->close();
    });

    auto* instrument = new QMenu;
    instrument->setObjectName(QStringLiteral("mnu_Messgeraet"));
    addItem(instrument, "mnu_MOeffnen", hook(&ShellHooks::openSearchDialog));
    instrument->addSeparator();
    addItem(instrument, "mnu_MLesen", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerLesen();
    });
    addItem(instrument, "mnu_MStart", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerStarten();
    });
    addItem(instrument, "mnu_MStopp", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerStoppen();
    });
    addItem(instrument, "mnu_MStore", [this] {
        if (!commandsBlocked())
            LoggerStore();
    })->setVisible(false);
    addItem(instrument, "mnu_MLoeschen", [this] {
        if (MDI* m = mainWindow(); m && !commandsBlocked())
            m->LoggerLoeschen();
    });
    instrument->addSeparator();
    addItem(instrument, "mnu_MPcAufzeichnung", [this] { mnu_MPcAufzeichnung_Click(); });

    auto* diagram = new QMenu;
    diagram->setObjectName(QStringLiteral("mnu_Diagramm"));
    addItem(diagram, "mnu_GNeu", hook(&ShellHooks::newDiagram));
    addItem(diagram, "mnu_GLiveTrend", [this] { mnu_GLiveTrend_Click(); });

    auto* config = new QMenu;
    config->setObjectName(QStringLiteral("mnu_Konfiguration"));
    addItem(config, "mnu_KSchnittstelle", hook(&ShellHooks::openInterfaceDialog));
    addItem(config, "mnu_KSprache", [this] {
        if (!commandsBlocked() && shellHooks().openLanguageDialog)
            shellHooks().openLanguageDialog(mainWindow() ? static_cast<QWidget*>(mainWindow()) : this);
    });

    auto* info = new QMenu;
    info->setObjectName(QStringLiteral("mnu_Info"));
    addItem(info, "mnu_IInfo", [] {
        if (MDI* m = mainWindow())
            m->showAbout();
    });

    menus_ = {file, instrument, diagram, config, info};
}

QAction* frm_QDM::menuItem(const QString& name) const
{
    return actions_.value(name);
}

QList<QMenu*> frm_QDM::menus()
{
    return menus_;
}

void frm_QDM::menuTexts()
{
    static const std::pair<const char*, int> items[] = {
        {"mnu_DOeffnen", 1102},    {"mnu_DSpeichern", 1103},        {"mnu_DSpeichernUnter", 1104},
        {"mnu_DSchliessen", 1105}, {"mnu_DAnsichtOeffnen", 1110},   {"mnu_DAnsichtSpeichern", 1111},
        {"mnu_DDrucken", 1107},    {"mnu_DExport", 1109},           {"mnu_DBeenden", 1106},
        {"mnu_MOeffnen", 1102},    {"mnu_MLesen", 1162},            {"mnu_MStart", 1163},
        {"mnu_MStopp", 1164},      {"mnu_MStore", 1165},            {"mnu_MLoeschen", 1166},
        {"mnu_GNeu", 1181},        {"mnu_KSchnittstelle", 1151},    {"mnu_KSprache", 1152},
        {"mnu_IInfo", 1199},
    };
    for (const auto& [name, number] : items)
        if (QAction* a = actions_.value(QString::fromLatin1(name)))
            a->setText(T(number));
    const int titles[] = {1100, 1160, 1180, 1150, 1199};
    for (int i = 0; i < menus_.size(); ++i)
        menus_[i]->setTitle(T(titles[i]));
    pcRecordingTexts();
}

void frm_QDM::CheckMenues()
{
    const Registry& reg = registry();
    const bool unsaved = myIndex_ > 0 && myIndex_ < reg.deviceCount() && reg.DeviceSlot[myIndex_].Unsaved != 0;
    const bool hasRecords = data_.P_Daten_Datensaetze() > 0;
    devicewindow::FileCommands::enableItems(actions_, unsaved, hasRecords, basisadresse_ == 0);
    MDI* m = mainWindow();
    if (!m)
        return;
    if (QAction* save = m->button(QStringLiteral("save")))
        save->setEnabled(unsaved && hasRecords);
    // The print button follows File -> Print (a file window gets its records
    // after it was activated).
    if (QAction* print = m->button(QStringLiteral("print")))
        print->setEnabled(hasRecords);
    m->CheckMDIMenues();
    auto follow = [&](const char* item, const char* key) {
        if (QAction* b = m->button(QString::fromLatin1(key)))
            actions_[QString::fromLatin1(item)]->setEnabled(b->isEnabled());
    };
    follow("mnu_GNeu", "diagram");
    follow("mnu_MLesen", "read");
    follow("mnu_MStart", "start");
    follow("mnu_MStopp", "stop");
    follow("mnu_MLoeschen", "clear");
    if (QAction* store = m->button(QStringLiteral("store")))
        actions_["mnu_MStore"]->setVisible(store->isVisible());
    pcRecordingMenuState();
}

void frm_QDM::setInterfaceMenuEnabled(bool enabled)
{
    actions_["mnu_KSchnittstelle"]->setEnabled(enabled);
}

void frm_QDM::showRecentFiles(const QStringList& paths)
{
    recentmenu::show(recentActions_, paths);
}

void frm_QDM::setStopMenuEnabled(bool enabled)
{
    actions_["mnu_MStopp"]->setEnabled(enabled);
}

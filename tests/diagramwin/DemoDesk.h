#pragma once
// The program's main window on the demo bus, with device and diagram windows
// and the logger dialogs created as the program creates them, a clock the
// test moves that the instruments agree with, and PC recordings kept in a
// temporary folder: the stage of the tests that go through several windows.

#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "diagramwin/frm_Diagramm.h"
#include "logger/LoggerDialogs.h"
#include "ordalink/DemoBus.h"
#include "recording/RecordClock.h"
#include "recording/RecordingFiles.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QTemporaryDir>
#include <memory>

struct DemoDesk {
    ScriptedUi ui;
    QTemporaryDir dir;
    recording::ManualClock clock;
    ordalink::DemoBus* demo = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;

    void setUpDesk()
    {
        texts::setLanguageOffset(2000);
        appState() = AppState{};
        appState().ErrorPrefix = QStringLiteral("Error ");
        auto bus = std::make_unique<ordalink::DemoBus>();
        demo = bus.get();
        demo->clock().setRunning(false);
        demo->clock().set(clock.day()); // the PC and the instruments agree
        demo->OLOpenCom(ordalink::DemoBus::kDemoPort, 4800, 8);
        previousBus = ordalink::install(std::move(bus));
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().InterfaceOpen = true;
        ShellHooks& h = shellHooks();
        h = ShellHooks{};
        h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
        h.createDiagramWindow = [](int index) -> QWidget* { return new frm_Diagramm(index); };
        h.loggerStart = [](QWidget* parent) { logger::LoggerStarten(parent); };
        h.loggerStop = [](QWidget* parent) { logger::LoggerStoppen(parent); };
        h.loggerRead = [](QWidget* parent) { logger::LoggerLesen(parent); };
        h.loggerClear = [](QWidget* parent) { logger::LoggerLoeschen(parent); };
        h.closeLoggerDialogs = [] { logger::closeLoggerDialogs(); };
        h.setDiagramTitle = [](QWidget* w, const QString& title) {
            static_cast<frm_Diagramm*>(w)->Diagram1->setTitel(title);
        };
        mdi = std::make_unique<MDI>();
        mdi->resize(1400, 900);
        mdi->show();
        registry().reset();
        recording::setRecordingsFolder(dir.filePath(QStringLiteral("data")));
    }

    // Stops what still records (nothing asked), then puts everything back.
    void tearDownDesk()
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        for (int i = 1; i < registry().deviceCount(); ++i)
            if (auto* w = dynamic_cast<frm_QDM*>(registry().device(i)); w && w->PcAufzeichnungLaeuft())
                w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        recording::setRecordingsFolder(QString());
        mdi->hide();
        mdi.reset();
        shellHooks() = ShellHooks{};
        registry().reset();
        ordalink::install(std::move(previousBus));
    }
};

#pragma once
// Device windows on the demo bus with the scripted UI services: a main window
// that is shown (windows load when they are shown), a demo bus with the
// instruments a test describes, English texts and plain regional formats.

#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicewindow/frm_QDM.h"
#include "ordalink/DemoBus.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <gtest/gtest.h>
#include <memory>

namespace windowtest {

struct Language {
    int saved = texts::languageOffset();
    explicit Language(int offset) { texts::setLanguageOffset(offset); }
    ~Language() { texts::setLanguageOffset(saved); }
};

struct WindowTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;
    Language english{2000};

    void SetUp() override
    {
        regional::set(RegionalFormats{});
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        appState() = AppState{};
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().ErrorPrefix = texts::T(1702) + ' ';
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
        mdi = std::make_unique<MDI>();
        mdi->show();
        registry().reset();
    }
    void TearDown() override
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        mdi->hide();
        mdi.reset();
        ordalink::install(std::move(previousBus));
        regional::reloadFromSystem();
    }
    // Instruments as JSON objects of the demo-bus format; the clock stands.
    void useInstruments(const QString& instruments)
    {
        const QString json = QStringLiteral(R"({"ports": [1], "clock": {"start": "2024-03-01T12:00:00",
            "running": false}, "instruments": [%1]})").arg(instruments);
        QString error;
        ASSERT_TRUE(bus->loadJson(json.toUtf8(), "test", &error)) << error.toStdString();
    }
    void useFixture(const QString& name)
    {
        QString error;
        ASSERT_TRUE(bus->loadFile(QStringLiteral(KORVEX_FIXTURES_DIR "/demobus/") + name, &error))
            << error.toStdString();
    }
    frm_QDM* open(int16_t address)
    {
        if (!appState().InterfaceOpen) {
            EXPECT_GE(buslink::OpenInterface(appState().ComPort), 0);
            appState().InterfaceOpen = true;
        }
        int32_t id = 0;
        if (ordalink::sim::Instrument* inst = bus->instrument(address))
            id = inst->identity;
        const int i = mdi->OpenDeviceWindow(devicesearch::listText(address, id), address);
        return dynamic_cast<frm_QDM*>(registry().device(i));
    }
    size_t messagesWith(const QString& text) const
    {
        size_t n = 0;
        for (const auto& m : ui.messages)
            n += m.text == text ? 1 : 0;
        return n;
    }
};

} // namespace windowtest

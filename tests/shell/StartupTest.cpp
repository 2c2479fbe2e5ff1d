// The first start as the person sees it: language, then port, then the
// main window, maximised.
#include "devicelink/frm_ConfigCom.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_ConfigSprache.h"
#include "support/ScriptedUi.h"

#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct StartUpTest : ::testing::Test {
    ScriptedUi ui;
    std::unique_ptr<ordalink::Bus> previousBus;

    void SetUp() override
    {
        for (const QString& app : {settings::kProduct, settings::kPortNamesApp}) {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, settings::kProduct, app);
            s.clear();
            s.sync();
        }
        previousBus = ordalink::install(std::make_unique<ordalink::DemoBus>());
        appState() = AppState{};
        shellHooks() = ShellHooks{};
        shellHooks().openLanguageDialog = [](QWidget* p) { ShowLanguageDialog(p); };
        shellHooks().openInterfaceDialog = [](QWidget* p) { ShowInterfaceDialog(p); };
        texts::setLanguageOffset(2000);
    }
    void TearDown() override
    {
        shellHooks() = ShellHooks{};
        ordalink::install(std::move(previousBus));
        texts::setLanguageOffset(2000);
    }
};

TEST_F(StartUpTest, EmptySettingsAskLanguageThenPortBeforeTheMaximisedWindowShows)
{
    MDI mdi;
    std::vector<bool> windowVisible;
    int chosenPort = 0;
    ui.dialogHandlers.push_back([&](QDialog* d) {
        windowVisible.push_back(mdi.isVisible());
        d->findChild<QPushButton*>("btn_Sprache0")->click(); // German
        return d->result();
    });
    ui.dialogHandlers.push_back([&](QDialog* d) {
        windowVisible.push_back(mdi.isVisible());
        // Already in the language just chosen.
        EXPECT_EQ(d->windowTitle(), "Schnittstellenkonfiguration");
        chosenPort = static_cast<frm_ConfigCom*>(d)->selectedPort();
        d->findChild<QPushButton*>("btn_Ok")->click();
        return d->result();
    });
    mdi.startUp(QString());

    EXPECT_EQ(ui.dialogsShown, std::vector<QString>({"frm_ConfigSprache", "frm_ConfigCom"}));
    EXPECT_EQ(windowVisible, std::vector<bool>({false, false}));
    EXPECT_TRUE(mdi.isVisible());
    EXPECT_TRUE(mdi.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(texts::languageOffset(), 1000);
    ASSERT_GT(chosenPort, 0);
    EXPECT_EQ(appState().ComPort, chosenPort);
    EXPECT_EQ(appState().FirstStartDialog, 0);
    EXPECT_EQ(settings::languageCode(), "DEU");
    EXPECT_EQ(settings::storedPort(), chosenPort);
    EXPECT_EQ(mdi.portPanelText(), "COM" + QString::number(chosenPort));
    EXPECT_TRUE(ui.messages.empty());
    mdi.close();
}

TEST_F(StartUpTest, CancelledPortQuestionLeavesCom2ForThisRunAndAsksAgainNextTime)
{
    settings::storeLanguageCode("ENG");
    MDI mdi;
    mdi.startUp(QString()); // the scripted dialog answer is Rejected
    EXPECT_EQ(ui.dialogsShown, std::vector<QString>({"frm_ConfigCom"}));
    EXPECT_EQ(appState().ComPort, 2);
    EXPECT_EQ(appState().FirstStartDialog, -1);
    EXPECT_EQ(settings::storedPort(), 0);
    mdi.close();
}

} // namespace

#include "devicelink/frm_ConfigCom.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

#include <map>

namespace {

// A bus that reports a chosen set of ports and fails to open some of them.
class PortsBus : public ordalink::DemoBus {
public:
    std::vector<int16_t> present;
    std::map<int16_t, int16_t> openStatus; // port -> status; others open fine
    std::vector<int16_t> opened;
    std::map<int16_t, QString> devices; // port -> device path
    int closes = 0;

    QString portDevice(int16_t port) override
    {
        const auto it = devices.find(port);
        return it == devices.end() ? QString() : it->second;
    }

    void SearchForComPorts(int16_t* ports, int16_t& count) override
    {
        count = static_cast<int16_t>(present.size());
        for (size_t i = 0; i < present.size(); ++i)
            ports[i] = present[i];
    }
    int16_t OLOpenCom(int16_t port, int32_t baud, int16_t bits) override
    {
        opened.push_back(port);
        DemoBus::OLOpenCom(port, baud, bits);
        const auto it = openStatus.find(port);
        return it == openStatus.end() ? int16_t(0) : it->second;
    }
    void OLCloseCom() override
    {
        ++closes;
        DemoBus::OLCloseCom();
    }
    void GetErrorMessageRet(int16_t, char* buffer) override { ordalink::fillTextBuffer(buffer, "port busy"); }
};

class ConfigComTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString& app : {settings::kProduct, settings::kPortNamesApp}) {
            QSettings s(QSettings::IniFormat, QSettings::UserScope, settings::kProduct, app);
            s.clear();
            s.sync();
        }
        auto b = std::make_unique<PortsBus>();
        bus = b.get();
        bus->present = {1, 2, 5};
        previous = ordalink::install(std::move(b));
        texts::setLanguageOffset(2000);
        appState().ErrorPrefix = texts::T(1702) + ' ';
        appState().FirstStartDialog = 0;
        appState().ComPort = 0;
    }
    void TearDown() override
    {
        ordalink::install(std::move(previous));
        appState().FirstStartDialog = 0;
        texts::setLanguageOffset(2000);
    }
    static QString stored(const QString& key, const QString& app = settings::kProduct)
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, settings::kProduct, app);
        return s.value("Interface/" + key, "<missing>").toString();
    }

    ScriptedUi ui;
    PortsBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previous;
};

TEST_F(ConfigComTest, FirstStartPreselectsCom2AndListsNamesInTheCurrentLanguage)
{
    PortNameSpeichern(5, "Climate chamber");
    appState().FirstStartDialog = -1;
    frm_ConfigCom dlg;
    EXPECT_EQ(dlg.windowTitle(), "Interface Configuration");
    ASSERT_EQ(dlg.cmb_ComPorts->count(), 3);
    EXPECT_EQ(dlg.cmb_ComPorts->itemText(0), "COM1: Enter New Name");
    EXPECT_EQ(dlg.cmb_ComPorts->itemText(2), "COM5: Climate chamber");
    EXPECT_EQ(dlg.selectedPort(), 2);
    EXPECT_EQ(dlg.txb_PortBezeichnung->text(), "Enter New Name");
    dlg.cmb_ComPorts->setCurrentIndex(2);
    EXPECT_EQ(dlg.txb_PortBezeichnung->text(), "Climate chamber");
}

// Serial ports have no names of their own on Linux: the device stands in for
// the name until the user stores one.
TEST_F(ConfigComTest, PortWithoutStoredNameShowsItsDevice)
{
    bus->present = {1, 65, 66};
    bus->devices = {{65, "/dev/ttyUSB0"}, {66, "/dev/ttyUSB1"}};
    PortNameSpeichern(66, "Climate chamber");
    appState().ComPort = 65;
    frm_ConfigCom dlg;
    ASSERT_EQ(dlg.cmb_ComPorts->count(), 3);
    EXPECT_EQ(dlg.cmb_ComPorts->itemText(0), "COM1: Enter New Name");
    EXPECT_EQ(dlg.cmb_ComPorts->itemText(1), "COM65: /dev/ttyUSB0");
    EXPECT_EQ(dlg.cmb_ComPorts->itemText(2), "COM66: Climate chamber");
    EXPECT_EQ(dlg.txb_PortBezeichnung->text(), "/dev/ttyUSB0");
    dlg.cmb_ComPorts->setCurrentIndex(2);
    EXPECT_EQ(dlg.txb_PortBezeichnung->text(), "Climate chamber");
    dlg.cmb_ComPorts->setCurrentIndex(0);
    EXPECT_EQ(dlg.txb_PortBezeichnung->text(), "Enter New Name");
}

TEST_F(ConfigComTest, StoredPortIsPreselectedAndAMissingOneFallsToTheFirstEntry)
{
    appState().ComPort = 5;
    EXPECT_EQ(frm_ConfigCom().selectedPort(), 5);
    appState().ComPort = 9;
    EXPECT_EQ(frm_ConfigCom().selectedPort(), 1);
    bus->present.clear();
    frm_ConfigCom empty;
    EXPECT_EQ(empty.cmb_ComPorts->count(), 0);
    EXPECT_EQ(empty.selectedPort(), 0);
}

TEST_F(ConfigComTest, OkTestsThePortThenStoresPortAndTrimmedName)
{
    appState().FirstStartDialog = -1;
    frm_ConfigCom dlg;
    dlg.cmb_ComPorts->setCurrentIndex(2);
    const QString sixty = "Rack A " + QString(53, 'z');
    dlg.txb_PortBezeichnung->setText("    " + sixty);
    dlg.btn_Ok->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(bus->opened, std::vector<int16_t>({5}));
    EXPECT_GE(bus->closes, 1);
    EXPECT_FALSE(bus->isOpen());
    EXPECT_EQ(appState().ComPort, 5);
    EXPECT_EQ(appState().FirstStartDialog, 0);
    EXPECT_EQ(stored("Port"), "5");
    EXPECT_EQ(stored("PortName5", settings::kPortNamesApp), sixty.left(50));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ConfigComTest, PortThatFailsTheTestIsReportedAndNotStored)
{
    settings::storePort(1);
    appState().ComPort = 1;
    bus->openStatus[2] = -23;
    frm_ConfigCom dlg;
    dlg.cmb_ComPorts->setCurrentIndex(1);
    dlg.btn_Ok->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Error occurred while opening interface: Error -23: port busy");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages[0].title, "KorvexLog");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(appState().ComPort, 1);
    EXPECT_EQ(stored("Port"), "1");
    EXPECT_EQ(stored("PortName2", settings::kPortNamesApp), "<missing>");
    EXPECT_FALSE(bus->isOpen());
}

TEST_F(ConfigComTest, CancelAtFirstStartLeavesCom2AndTheFlagAndStoresNothing)
{
    appState().FirstStartDialog = -1;
    ui.dialogHandlers.push_back([](QDialog* d) {
        d->findChild<QPushButton*>("btn_Cancel")->click();
        return d->result();
    });
    ShowInterfaceDialog(nullptr);
    ASSERT_EQ(ui.dialogsShown, std::vector<QString>({"frm_ConfigCom"}));
    EXPECT_EQ(appState().ComPort, 2);
    EXPECT_EQ(appState().FirstStartDialog, -1);
    EXPECT_EQ(stored("Port"), "<missing>");
    EXPECT_TRUE(bus->opened.empty());
}

} // namespace

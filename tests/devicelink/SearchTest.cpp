#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicelink/frm_QDMOeffnen.h"
#include "devicewindow/frm_QDM.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using texts::T;

namespace {

// A one-channel instrument of the given identity at `address`.
QString instrumentJson(int address, const char* identity, const char* name = "i")
{
    return QStringLiteral(R"({"name": "%1", "address": %2, "identity": "%3", "program": 100, "version": 10,
        "channels": [{"kind": 1, "unit": 1, "decimals": 1, "range": [0, 50], "value": 20}]})")
        .arg(QLatin1String(name))
        .arg(address)
        .arg(QLatin1String(identity));
}

struct SearchTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;
    int savedLanguage = texts::languageOffset();

    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        appState() = AppState{};
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().ErrorPrefix = T(1702) + ' ';
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
        mdi = std::make_unique<MDI>();
        mdi->show(); // windows load when they are shown
        registry().reset();
        devicesearch::found().clear();
    }
    void TearDown() override
    {
        frm_QDMOeffnen::unloadInstance();
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        mdi->hide(); // a frame destroyed on the screen would still hear its area
        mdi.reset();
        ordalink::install(std::move(previousBus));
        texts::setLanguageOffset(savedLanguage);
    }
    void useInstruments(const QStringList& instruments, const QString& extra = QString())
    {
        const QString json = QStringLiteral(R"({"ports": [1, 2], %1 "instruments": [%2]})")
                                 .arg(extra.isEmpty() ? QString() : extra + ',', instruments.join(','));
        QString error;
        ASSERT_TRUE(bus->loadJson(json.toUtf8(), "test", &error)) << error.toStdString();
    }
    // Shows the dialog; `inside` runs while it is "on the screen".
    void showDialog(const std::function<void(frm_QDMOeffnen*)>& inside)
    {
        ui.dialogHandlers.push_back([inside](QDialog* d) {
            auto* dlg = qobject_cast<frm_QDMOeffnen*>(d);
            dlg->Form_Activate();
            if (!dlg->unloaded())
                inside(dlg);
            return int(QDialog::Rejected);
        });
        frm_QDMOeffnen::Show(mdi.get());
    }
    int openWindows() const
    {
        int n = 0;
        for (int i = 1; i < registry().deviceCount(); ++i)
            n += registry().deviceInUse(i) ? 1 : 0;
        return n;
    }
    size_t messagesWith(int textNumber) const
    {
        size_t n = 0;
        for (const auto& m : ui.messages)
            n += m.text.contains(T(textNumber)) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(DeviceSearchRules, IdentityFilterAndListText)
{
    const struct {
        uint32_t id;
        bool listed;
    } cases[] = {
        {0x30000000, true},  {0x33700A15, true}, {0x40000000, true}, {0x4A101404, true},
        {0x90000000, true},  {0xB0000000, true}, {0x20000000, false}, {0x10000000, false},
        {0x80000000, false}, {0xA0000000, false}, {0x00000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(devicesearch::identityListed(static_cast<int32_t>(c.id)), c.listed) << std::hex << c.id;

    const int saved = texts::languageOffset();
    texts::setLanguageOffset(2000);
    EXPECT_EQ(devicesearch::listText(1, 0x33700A15), "Address 01 " + buslink::DeviceTypeName(0x33700A15));
    EXPECT_TRUE(devicesearch::listText(123, 0x33700A15).startsWith("Address 123 "));
    texts::setLanguageOffset(saved);
}

// The dialog is placed before it is shown, so that it comes up centred and
// framed; the search waits until it is on the screen.
TEST_F(SearchTest, TheDialogIsCentredBeforeItIsShown)
{
    useInstruments({instrumentJson(3, "0x33100101")});
    bool placed = false;
    bool visible = true;
    QRect frame;
    ui.dialogHandlers.push_back([&](QDialog* d) {
        placed = d->testAttribute(Qt::WA_Moved);
        visible = d->isVisible();
        frame = d->frameGeometry();
        return int(QDialog::Rejected);
    });
    frm_QDMOeffnen::Show(mdi.get());
    EXPECT_FALSE(visible);
    EXPECT_TRUE(placed);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
    EXPECT_FALSE(frame.isEmpty());
}

TEST_F(SearchTest, ListsAcceptedInstrumentsInBusOrderAndOpensTheChecked)
{
    useInstruments({instrumentJson(12, "0x33700A15"), instrumentJson(3, "0x33100101"),
                    instrumentJson(7, "0x20000000"), instrumentJson(20, "0x4A101404")});
    showDialog([&](frm_QDMOeffnen* dlg) {
        ASSERT_EQ(dlg->chk_QDM.size(), 3);
        EXPECT_EQ(devicesearch::found().FoundAddresses, (QVector<int16_t>{3, 12, 20}));
        EXPECT_EQ(dlg->chk_QDM[1]->text(), devicesearch::listText(12, 0x33700A15));
        for (QCheckBox* b : dlg->chk_QDM)
            EXPECT_TRUE(b->isChecked());
        EXPECT_TRUE(dlg->btn_Ok->isEnabled());
        dlg->chk_QDM[2]->setChecked(false);
        dlg->btn_Ok_Click();
    });
    EXPECT_EQ(appState().FoundCount, 3);
    EXPECT_EQ(openWindows(), 2);
    EXPECT_EQ(registry().DeviceSlot[1].Address, 3);
    EXPECT_EQ(registry().DeviceSlot[2].Address, 12);
    EXPECT_EQ(registry().device(2)->widget()->windowTitle(), devicesearch::listText(12, 0x33700A15));
    EXPECT_TRUE(appState().InterfaceOpen);
    EXPECT_FALSE(appState().SearchDialogOpen);
    // Connected windows keep the dialog, hidden, with its list.
    ASSERT_NE(frm_QDMOeffnen::instance(), nullptr);
    EXPECT_FALSE(frm_QDMOeffnen::instance()->isVisible());

    // Shown again: the earlier list at once, all ticked, no new search even
    // though an instrument left the bus meanwhile.
    bus->instrument(20)->pullPlug();
    showDialog([&](frm_QDMOeffnen* dlg) {
        EXPECT_TRUE(appState().SearchDialogOpen);
        ASSERT_EQ(dlg->chk_QDM.size(), 3);
        for (QCheckBox* b : dlg->chk_QDM)
            EXPECT_TRUE(b->isChecked());
        // The open instruments come to the front; the one without answer is reported.
        dlg->btn_Ok_Click();
    });
    EXPECT_EQ(openWindows(), 2);
    EXPECT_EQ(messagesWith(1729), 1u);
    EXPECT_TRUE(ui.lastMessage()->text.endsWith(devicesearch::listText(20, 0x4A101404)));
    EXPECT_EQ(ui.lastMessage()->title, T(1000));
    EXPECT_EQ(mdi->mdiArea()->activeSubWindow()->widget(), registry().device(2)->widget());

    // A new search lists what is there now.
    showDialog([&](frm_QDMOeffnen* dlg) {
        dlg->Suchen();
        EXPECT_EQ(dlg->chk_QDM.size(), 2);
    });
}

TEST_F(SearchTest, WaitTextPutsTheStoredPortNameOnALineOfItsOwn)
{
    useInstruments({instrumentJson(3, "0x33100101")});
    for (const QString& name : {QStringLiteral("Climate chamber"), T(1008)}) {
        SCOPED_TRACE(name.toStdString());
        PortNameSpeichern(1, name);
        devicesearch::found().clear();
        appState().FoundCount = 0; // the dialog searches anew
        QString shown;
        showDialog([&](frm_QDMOeffnen* dlg) { shown = dlg->findChild<QLabel*>("lbl_Warten")->text(); });
        frm_QDMOeffnen::unloadInstance();
        const QStringList lines = shown.split('\n');
        EXPECT_EQ(lines[0], T(1022) + (name == T(1008) ? "1" : "1: "));
        EXPECT_EQ(lines.size(), name == T(1008) ? 1 : 2);
        EXPECT_EQ(lines.value(1), name == T(1008) ? QString() : name);
    }
}

TEST_F(SearchTest, NothingListedShowsNoInstrumentsAndClosesThePort)
{
    useInstruments({instrumentJson(4, "0x20000000")});
    showDialog([](frm_QDMOeffnen*) { FAIL() << "the dialog should have closed"; });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1710));
    EXPECT_EQ(ui.messages[0].title, T(1003));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(frm_QDMOeffnen::instance(), nullptr);
    EXPECT_FALSE(bus->isOpen());
    EXPECT_FALSE(appState().SearchDialogOpen);
}

TEST_F(SearchTest, SearchWithAConnectedWindowKeepsThePortAlsoWhenNothingIsListed)
{
    useInstruments({instrumentJson(1, "0x33100101"), instrumentJson(4, "0x20000000")});
    ASSERT_GE(buslink::OpenInterface(1), 0);
    mdi->OpenDeviceWindow("Address 01", 1);
    mdi->CheckSchnittstelle();
    ASSERT_TRUE(appState().InterfaceOpen);
    bus->instrument(1)->pullPlug(); // no longer found by the scan
    const devicesearch::SearchOutcome r = devicesearch::runSearch();
    EXPECT_EQ(r.kind, devicesearch::SearchOutcome::NothingFound);
    EXPECT_TRUE(bus->isOpen());
    EXPECT_TRUE(appState().InterfaceOpen);
}

TEST_F(SearchTest, MoreThanTenListsTheFirstTenAndSaysSo)
{
    QStringList many;
    for (int a = 1; a <= 12; ++a)
        many << instrumentJson(a * 2, "0x33100101");
    useInstruments(many);
    showDialog([&](frm_QDMOeffnen* dlg) { EXPECT_EQ(dlg->chk_QDM.size(), 10); });
    EXPECT_EQ(appState().FoundCount, 10);
    EXPECT_EQ(devicesearch::found().FoundAddresses.back(), 20);
    EXPECT_EQ(messagesWith(1743), 1u);
}

TEST_F(SearchTest, BaseAddressZeroOpensNoWindowAndSendsNothingThere)
{
    useInstruments({instrumentJson(0, "0x33100101", "zero"), instrumentJson(5, "0x33100101")});
    // A file window sits at address 0 as well; it must not be taken for the instrument.
    mdi->OpenDeviceWindow("/tmp/none.bmd", 0);
    // Were the identity asked at address 0, this status would be reported.
    bus->instrument(0)->forceStatus(12, -5);
    showDialog([&](frm_QDMOeffnen* dlg) {
        ASSERT_EQ(dlg->chk_QDM.size(), 2);
        dlg->btn_Ok_Click();
    });
    ASSERT_EQ(messagesWith(1744), 1u);
    const auto& m = *std::find_if(ui.messages.begin(), ui.messages.end(),
                                  [](const ScriptedUi::Message& x) { return x.text == T(1744); });
    EXPECT_EQ(m.title, devicesearch::listText(0, 0x33100101));
    EXPECT_EQ(m.icon, ui::Icon::Warning);
    EXPECT_EQ(openWindows(), 2); // the file window and the instrument at 5
    EXPECT_EQ(registry().DeviceSlot[2].Address, 5);
    EXPECT_FALSE(ui.hasMessageContaining(buslink::BusStatusText(-5)));
}

TEST_F(SearchTest, FailuresKeepTheDialogOpenWithAnEmptyList)
{
    useInstruments({instrumentJson(1, "0x33100101")});
    appState().ComPort = 9; // not on this bus
    showDialog([&](frm_QDMOeffnen* dlg) {
        EXPECT_TRUE(dlg->chk_QDM.isEmpty());
        EXPECT_FALSE(dlg->btn_Ok->isEnabled());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_TRUE(ui.messages[0].text.startsWith(T(1718) + ": " + T(1702)));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_LT(appState().FoundCount, 0);

        // A bus scan that fails: its status text, the dialog stays.
        appState().ComPort = 1;
        bus->sim().searchStatus = -5;
        dlg->Suchen();
        EXPECT_EQ(ui.lastMessage()->text, buslink::BusStatusText(-5));
        EXPECT_EQ(ui.lastMessage()->icon, ui::Icon::Information);
        EXPECT_FALSE(dlg->unloaded());
        EXPECT_EQ(appState().FoundCount, -5);
        dlg->btn_Abbrechen_Click();
    });
    EXPECT_EQ(frm_QDMOeffnen::instance(), nullptr);
    EXPECT_FALSE(bus->isOpen()); // Cancel lets the port go: no window holds it
}

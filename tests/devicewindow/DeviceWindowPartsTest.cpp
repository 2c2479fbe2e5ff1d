// The device window's tab parts on their own, without a window or a main
// window: what they read into the data set and show, and what they report
// back to whoever wires them.

#include "devicelink/BusHelpers.h"
#include "devicewindow/InstrumentTab.h"
#include "devicewindow/RecordingsTab.h"
#include "ordalink/DemoBus.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct InstrumentTabTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    int savedLanguage = texts::languageOffset();

    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        regional::set(RegionalFormats{});
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        appState() = AppState{};
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        QString error;
        ASSERT_TRUE(bus->loadJson(R"({"ports": [1], "clock": {"start": "2024-03-01T12:00:00", "running": false},
            "instruments": [{"name": "th", "address": 1, "identity": "0x33100101", "program": 310, "version": 24,
              "channels": [{"kind": 1, "unit": 1, "decimals": 1, "range": [-40, 85], "value": 21.5},
                           {"kind": 2, "unit": 3, "decimals": 1, "range": [0, 100], "value": 48}],
              "logger": {"mode": "cyclic", "interval": 60, "capacity": 4000,
                         "recordings": [{"records": 120, "running": false}]}}]})",
                                  "test", &error))
            << error.toStdString();
        ASSERT_GE(buslink::OpenInterface(appState().ComPort), 0);
    }
    void TearDown() override
    {
        ordalink::install(std::move(previousBus));
        regional::reloadFromSystem();
        texts::setLanguageOffset(savedLanguage);
    }
};

TEST_F(InstrumentTabTest, ReadsIdentityAndValuesIntoTheDataSetAndAsksForTheLoggerStateOnItsHook)
{
    kxdata::MeasurementDataSet data;
    logger::LoggerState state;
    devicewindow::InstrumentTab tab;
    int stateReads = 0;
    tab.setSources(&data, &state);
    tab.setLoggerStateReader([&] { ++stateReads; });
    tab.SetzeTexte();

    data.setGeraeteKanalzahl(devicewindow::readChannelCount(1).count);
    devicewindow::InstrumentInfo info;
    ASSERT_EQ(tab.LeseGeraeteInfo(1, info), 0);
    EXPECT_EQ(info.ProgNummer, 310);
    EXPECT_EQ(data.GeraeteID, 0x33100101);
    ASSERT_EQ(data.GeraeteKanalzahl(), 2);
    EXPECT_EQ(data.instrumentChannel(2).KanalMessart, buslink::MeasurementKindText(2));

    tab.KanalListeAufbauen(true);
    ASSERT_EQ(tab.grd_Messungen->rowCount(), 2);
    EXPECT_EQ(tab.grd_Messungen->item(1, 0)->text(), "2");
    EXPECT_FALSE(tab.btn_Aktualisieren->isHidden());
    EXPECT_TRUE(tab.LeseMesswerte(1));
    EXPECT_EQ(tab.grd_Messungen->item(0, 2)->text(), FormatByDecimals(21.5, 1) + ' ' + buslink::UnitText(1));
    EXPECT_EQ(ui.busyDepth, 0);

    // The second clock run finds the record count changed: the full state
    // is read through the hook, and the count shows in the logger panel.
    EXPECT_EQ(tab.LeseEchtzeit(1), devicewindow::ClockRefresh::Ok);
    EXPECT_EQ(stateReads, 0);
    EXPECT_EQ(tab.LeseEchtzeit(1), devicewindow::ClockRefresh::Ok);
    EXPECT_EQ(stateReads, 1);
    EXPECT_EQ(tab.EchtzeitZaehler(), 2);
    EXPECT_EQ(tab.lbl_Datensaetze->text(), state.panel.Datensaetze);
    EXPECT_FALSE(tab.lbl_QDMZeit->text().isEmpty());

    // A pulled plug: the values read says so, the busy pointer is back, and
    // the clock run reports the instrument lost.
    bus->instrument(1)->pullPlug();
    EXPECT_FALSE(tab.LeseMesswerte(1));
    EXPECT_EQ(ui.busyDepth, 0);
    EXPECT_EQ(tab.LeseEchtzeit(1), devicewindow::ClockRefresh::Lost);
    tab.forgetInstrument();
    EXPECT_TRUE(tab.pic_Uhr->isHidden());
    EXPECT_TRUE(tab.btn_Aktualisieren->isHidden());
    EXPECT_TRUE(tab.btn_Gleichsetzen->isHidden());
}

TEST(RecordingsTab, MarksTheRecordingReadAndCountsDoubleClickedRowsFromOne)
{
    devicewindow::RecordingsTab tab;
    QSignalSpy clicked(&tab, &devicewindow::RecordingsTab::recordingDoubleClicked);
    std::vector<logger::AufzeichnungsZeile> list(3);
    for (int i = 0; i < 3; ++i)
        list[static_cast<size_t>(i)].Nr = QStringLiteral("0%1").arg(i + 1);
    list[1].gelesen = true;
    list[2].Datensaetze = QStringLiteral("500");

    tab.showList(list);
    ASSERT_EQ(tab.grd_Aufzeichnungen->rowCount(), 3);
    EXPECT_EQ(tab.grd_Aufzeichnungen->item(2, 0)->text(), "03");
    EXPECT_EQ(tab.grd_Aufzeichnungen->item(2, 1)->text(), "500");
    ASSERT_EQ(tab.grd_Aufzeichnungen->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tab.grd_Aufzeichnungen->selectionModel()->selectedRows()[0].row(), 1);

    list[1].gelesen = false;
    tab.showList(list);
    EXPECT_TRUE(tab.grd_Aufzeichnungen->selectionModel()->selectedRows().isEmpty());

    emit tab.grd_Aufzeichnungen->cellDoubleClicked(2, 3);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0][0].toInt(), 3);
}

} // namespace

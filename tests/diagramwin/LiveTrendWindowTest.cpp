// The device window's live trend with real diagram windows: a recording on
// the PC on the demo bus, driven by a clock the test moves, opens diagrams
// of its channels that follow the newest record; channels of more than two
// units are spread over several diagrams, two units each.

#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicewindow/DiagramHandOver.h"
#include "devicewindow/PcRecording.h"
#include "devicewindow/frm_PcAufzeichnung.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagramwin/frm_Diagramm.h"
#include "ordalink/DemoBus.h"
#include "recording/PcRecorder.h"
#include "recording/RecordClock.h"
#include "recording/RecordingFiles.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"
#include "support/Shots.h"
#include "DemoDesk.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kMulti = 3;  // Multilogger: °C, %rH, °C, hPa
constexpr int16_t kOxygen = 16; // mg/l, %, °C
constexpr int16_t kPh = 10;    // pH, °C; no logger

struct LiveTrendWindow : ::testing::Test, DemoDesk {
    void SetUp() override { setUpDesk(); }
    void TearDown() override { tearDownDesk(); }

    // Opens the instrument's window and starts recording every 10 s, the
    // dialog's live-trend box as `liveTrend`.
    frm_QDM* record(int16_t address, bool liveTrend)
    {
        // The last window closed closes the interface.
        if (!appState().InterfaceOpen) {
            EXPECT_GE(buslink::OpenInterface(appState().ComPort), 0);
            appState().InterfaceOpen = true;
        }
        const int slot = mdi->OpenDeviceWindow(devicesearch::listText(address, demo->instrument(address)->identity), address);
        auto* w = dynamic_cast<frm_QDM*>(registry().device(slot));
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->setRecordingClock(&clock);
        ui.dialogHandlers.push_back([liveTrend](QDialog* d) {
            auto* dlg = dynamic_cast<devicewindow::frm_PcAufzeichnung*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->txb_Intervall->setValue(10);
            dlg->chk_LiveTrend->setChecked(liveTrend);
            dlg->btn_Ok->click();
            return dlg->result();
        });
        w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        EXPECT_TRUE(w->PcAufzeichnungLaeuft()) << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
        return w;
    }
    // Ten seconds pass on the PC and on the instruments; every recording
    // window gets its tick.
    void tick(std::initializer_list<frm_QDM*> windows)
    {
        clock.advanceMs(10000);
        demo->clock().advanceSeconds(10);
        for (frm_QDM* w : windows)
            w->pcRecording()->recorder()->poll();
    }
    void tick(frm_QDM* w) { tick({w}); }
    std::vector<frm_Diagramm*> diagrams() const
    {
        std::vector<frm_Diagramm*> out;
        for (int i = 1; i < registry().diagramCount(); ++i)
            if (auto* d = dynamic_cast<frm_Diagramm*>(registry().diagram(i)))
                out.push_back(d);
        return out;
    }
    // The data channels a diagram shows, group by group, in series order.
    static std::vector<std::vector<int>> channels(frm_Diagramm* d)
    {
        std::vector<std::vector<int>> groups;
        for (int16_t g = 1; g <= d->NumGroups(); ++g) {
            groups.emplace_back();
            for (int16_t s = 1; s <= d->NumSeries(g); ++s)
                groups.back().push_back(d->QuellKanal(g, s));
        }
        return groups;
    }
    static int points(frm_Diagramm* d, int group, int series)
    {
        QVector<double> x, y;
        d->Diagram1->chart().seriesData(group, series, x, y);
        return int(x.size());
    }
};

TEST_F(LiveTrendWindow, ChannelsOfMoreThanTwoUnitsAreSpreadOverDiagramsThatAllFollow)
{
    frm_QDM* w = record(kMulti, true);
    ASSERT_NE(w, nullptr);
    // °C (1, 3) and %rH (2) share the first diagram; hPa (4) has its own.
    std::vector<frm_Diagramm*> ds = diagrams();
    ASSERT_EQ(ds.size(), 2u);
    using G = std::vector<std::vector<int>>;
    EXPECT_EQ(channels(ds[0]), (G{{1, 3}, {2}}));
    EXPECT_EQ(channels(ds[1]), (G{{4}}));
    const QString title = w->windowTitle() + QStringLiteral(" - ") + texts::T(1859).remove(QLatin1Char('&'));
    EXPECT_EQ(ds[0]->MyName(), title);
    EXPECT_EQ(ds[1]->MyName(), title + QStringLiteral(" (2)"));
    // No refusal box for a third unit.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();

    for (int i = 0; i < 3; ++i)
        tick(w);
    for (frm_Diagramm* d : ds) {
        EXPECT_TRUE(d->Diagram1->IsFollowing());
        EXPECT_EQ(points(d, 1, 1), 4);
        EXPECT_DOUBLE_EQ(d->Tmax(), w->dataSet().Daten_T(4));
    }
    EXPECT_EQ(points(ds[0], 2, 1), 4);
}

TEST_F(LiveTrendWindow, TheMenuItemOpensOneDiagramForAPhMeterAndShowsTheRecordSoFar)
{
    frm_QDM* w = record(kPh, false);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(diagrams().empty());
    tick(w);
    tick(w);
    w->menuItem(QStringLiteral("mnu_GLiveTrend"))->trigger();
    std::vector<frm_Diagramm*> ds = diagrams();
    ASSERT_EQ(ds.size(), 1u);
    EXPECT_EQ(channels(ds[0]), (std::vector<std::vector<int>>{{1}, {2}}));
    EXPECT_EQ(points(ds[0], 1, 1), 3);
    EXPECT_TRUE(ds[0]->Diagram1->IsFollowing());
    tick(w);
    EXPECT_EQ(points(ds[0], 2, 1), 4);
}

// A pH meter and the Multilogger, each recording with its live trend for a
// quarter of an hour, in English and in German: the trends show the last ten
// minutes up to the newest record. With KORVEX_SHOTS set the main window is
// saved for the documentation.
TEST_F(LiveTrendWindow, AQuarterOfAnHourShowsTheLastTenMinutesInBothLanguages)
{
    struct Case {
        int16_t address;
        int language;
        const char* shot;
    };
    for (const Case& c : {Case{kPh, 2000, "pc-recording-ph-en"}, Case{kPh, 1000, "pc-recording-ph-de"},
                          Case{kMulti, 2000, "pc-recording-multilogger-en"},
                          Case{kMulti, 1000, "pc-recording-multilogger-de"}}) {
        SCOPED_TRACE(c.shot);
        texts::setLanguageOffset(c.language);
        mdi->setTexts();
        frm_QDM* w = record(c.address, true);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 90; ++i)
            tick(w);
        const double last = w->dataSet().Daten_T(91);
        std::vector<frm_Diagramm*> ds = diagrams();
        ASSERT_FALSE(ds.empty());
        for (frm_Diagramm* d : ds) {
            EXPECT_TRUE(d->Diagram1->IsFollowing());
            EXPECT_DOUBLE_EQ(d->Tmax(), last);
            EXPECT_NEAR(d->Tmax() - d->Tmin(), 600.0 / 86400.0, 1e-9);
        }
        EXPECT_TRUE(w->lbl_PcAufzeichnung->text().contains(QStringLiteral("91"))) << w->lbl_PcAufzeichnung->text().toStdString();

        // The device window on the left, the trends stacked on the right.
        ui.processEvents();
        const QRect area = mdi->mdiArea()->contentsRect();
        const int left = area.width() * 2 / 5;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->setGeometry(0, 0, left, area.height());
        const int h = area.height() / int(ds.size());
        for (size_t i = 0; i < ds.size(); ++i)
            if (auto* sub = qobject_cast<QMdiSubWindow*>(ds[i]->parentWidget()))
                sub->setGeometry(left, int(i) * h, area.width() - left, h);
        for (int i = 0; i < 3; ++i)
            ui.processEvents();
        shots::save(mdi.get(), QString::fromLatin1(c.shot));

        w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        registry().DeviceSlot[w->MyIndex()].Unsaved = 0;
        for (QMdiSubWindow* sub : mdi->mdiArea()->subWindowList())
            sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.processEvents();
        EXPECT_TRUE(mdi->mdiArea()->subWindowList().isEmpty());
    }
}

TEST(LiveTrendChannels, UnitsInOrderOfFirstAppearanceTwoPerDiagram)
{
    struct Case {
        std::vector<QString> units;
        int16_t lid;
        QList<QList<int>> want;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{"pH", "°C"}, 0, {{1, 2}}},
        {{"°C", "%rH", "°C", "hPa"}, 0, {{1, 2, 3}, {4}}},
        {{"a", "b", "c", "d", "e", "a"}, 0, {{1, 2, 6}, {3, 4}, {5}}},
        // The L-Id channel is never plotted.
        {{"°C", "pH", "L-Id"}, 1, {{1, 2}}},
    };
    for (const Case& c : cases) {
        kxdata::MeasurementDataSet set;
        set.reset(static_cast<int>(c.units.size()), 0);
        for (size_t i = 0; i < c.units.size(); ++i)
            set.channel(static_cast<int>(i) + 1).DatenEinheit = c.units[i];
        set.ZusLoggerKanaele = c.lid;
        EXPECT_EQ(devicewindow::channelsByUnitPairs(set), c.want) << c.units.size() << " channels";
    }
}

} // namespace

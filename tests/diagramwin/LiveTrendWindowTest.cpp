// The device window's live trend with real diagram windows: a recording on
// the PC on the demo bus, driven by a clock the test moves, opens diagrams
// of its channels that follow the newest record; channels of more than two
// units are spread over several diagrams, two units each.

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

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int16_t kMulti = 3;  // Multilogger: °C, %rH, °C, hPa
constexpr int16_t kOxygen = 16; // mg/l, %, °C
constexpr int16_t kPh = 10;    // pH, °C; no logger

struct LiveTrendWindow : ::testing::Test {
    ScriptedUi ui;
    QTemporaryDir dir;
    recording::ManualClock clock;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;

    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        appState() = AppState{};
        appState().ErrorPrefix = QStringLiteral("Error ");
        auto demo = std::make_unique<ordalink::DemoBus>();
        demo->clock().setRunning(false);
        demo->OLOpenCom(ordalink::DemoBus::kDemoPort, 4800, 8);
        previousBus = ordalink::install(std::move(demo));
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().InterfaceOpen = true;
        ShellHooks& h = shellHooks();
        h = ShellHooks{};
        h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
        h.createDiagramWindow = [](int index) -> QWidget* { return new frm_Diagramm(index); };
        h.setDiagramTitle = [](QWidget* w, const QString& title) {
            static_cast<frm_Diagramm*>(w)->Diagram1->setTitel(title);
        };
        mdi = std::make_unique<MDI>();
        mdi->resize(1400, 900);
        mdi->show();
        registry().reset();
        recording::setRecordingsFolder(dir.filePath(QStringLiteral("data")));
    }
    void TearDown() override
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

    // Opens the instrument's window and starts recording every 10 s, the
    // dialog's live-trend box as `liveTrend`.
    frm_QDM* record(int16_t address, bool liveTrend)
    {
        const int slot = mdi->OpenDeviceWindow(QStringLiteral("Instrument %1").arg(address), address);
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
        EXPECT_TRUE(w->PcAufzeichnungLaeuft());
        return w;
    }
    void tick(frm_QDM* w)
    {
        clock.advanceMs(10000);
        w->pcRecording()->recorder()->poll();
    }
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

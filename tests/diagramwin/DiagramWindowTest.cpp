// Diagram windows as a user drives them: the main window, real device
// windows on the demo bus's built-in instruments, logger read-outs, the
// series picker and diagram windows, every dialog answered through the
// scripted UI services.

#include "data/DataFileCommands.h"
#include "devicewindow/DiagramHandOver.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramTexts.h"
#include "diagramwin/Kurven.h"
#include "diagramwin/frm_Diagramm.h"
#include "diagramwin/frm_DiagrammOeffnen.h"
#include "logger/LoggerCommands.h"
#include "logger/LoggerDialogs.h"
#include "logger/LoggerReadout.h"
#include "ordalink/DemoBus.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QTimer>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using texts::T;

namespace {

constexpr int16_t kMulti = 3; // Multilogger: °C, %rH, °C, hPa; recordings of 500, 1440 and 200 records
constexpr int16_t kHand = 8;  // Handlogger: °C, pH and the L-Id channel

void shot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KORVEX_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

struct Pick {
    int source;
    int item;
};

class DiagramScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        appState() = AppState{};
        appState().ErrorPrefix = QStringLiteral("Error ");
        auto demo = std::make_unique<ordalink::DemoBus>();
        demo->clock().setRunning(false);
        demo->OLOpenCom(ordalink::DemoBus::kDemoPort, 4800, 8);
        demo_ = demo.get();
        previousBus_ = ordalink::install(std::move(demo));
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().InterfaceOpen = true;
        ShellHooks& h = shellHooks();
        h = ShellHooks{};
        h.createDeviceWindow = [](int index) -> QWidget* { return new frm_QDM(index); };
        h.createDiagramWindow = [](int index) -> QWidget* { return new frm_Diagramm(index); };
        h.setDiagramTitle = [](QWidget* w, const QString& title) {
            static_cast<frm_Diagramm*>(w)->Diagram1->setTitel(title);
        };
        h.newDiagram = [](QWidget* p) { frm_DiagrammOeffnen::ShowNewDiagram(p); };
        mdi_ = std::make_unique<MDI>();
        mdi_->resize(1400, 900);
        mdi_->show();
        registry().reset();
    }
    void TearDown() override
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        diagramWindowHooks() = DiagramWindowHooks{};
        mdi_->hide();
        mdi_.reset();
        shellHooks() = ShellHooks{};
        registry().reset();
        ordalink::install(std::move(previousBus_));
    }

    frm_QDM* openDevice(int16_t address, const QString& name)
    {
        const int slot = mdi_->OpenDeviceWindow(name, address);
        ui.processEvents();
        return dynamic_cast<frm_QDM*>(registry().device(slot));
    }
    // Reads recording `nr` (0-based; multi-recording loggers) into the window.
    void readOut(frm_QDM* w, int16_t nr = -1)
    {
        // A running recording is stopped to read it.
        ui.answers.push_back(ui::Answer::Yes);
        const size_t answers = ui.answers.size();
        ASSERT_EQ(logger::LeseLoggerspeicher(*w, nr), logger::kReadDone);
        if (ui.answers.size() == answers)
            ui.answers.pop_back();
        ASSERT_GT(w->Datensaetze(), 0) << (ui.messages.empty() ? std::string() : ui.messages.back().text.toStdString());
    }
    frm_Diagramm* diagram(int slot) { return dynamic_cast<frm_Diagramm*>(registry().diagram(slot)); }

    // Queues the picker's answer: only `picks` ticked, then OK (or Cancel).
    void answerPicker(std::vector<Pick> picks, bool ok = true,
                      std::function<void(frm_DiagrammOeffnen&)> inspect = {})
    {
        ui.dialogHandlers.push_back([picks, ok, inspect](QDialog* d) {
            auto* dlg = dynamic_cast<frm_DiagrammOeffnen*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            if (inspect)
                inspect(*dlg);
            Kurven* k = dlg->Kurven1;
            for (int s = 1; s <= k->Loggercount(); ++s)
                for (int c = 1; c <= k->Kurvencount(s); ++c)
                    k->setItem(s, c, false);
            for (const Pick& p : picks)
                k->setItem(p.source, p.item, true);
            if (ok)
                dlg->btn_Ok->click();
            else
                dlg->btn_Cancel->click();
            return dlg->result();
        });
    }
    std::vector<double> plotted(frm_Diagramm* d, int group, int series)
    {
        QVector<double> x, y;
        d->Diagram1->chart().seriesData(group, series, x, y);
        return std::vector<double>(y.begin(), y.end());
    }
    static std::vector<double> column(const kxdata::MeasurementDataSet& data, int channel)
    {
        std::vector<double> v;
        for (int32_t r = 1; r <= data.P_Daten_Datensaetze(); ++r)
            v.push_back(data.Daten_Y(channel, r));
        return v;
    }

    // Key presses on the manual logger, a minute apart, with L-Ids 1, 2, ...
    void pressStoreKeys(int count)
    {
        for (int i = 1; i <= count; ++i) {
            demo_->clock().advanceSeconds(60);
            ASSERT_TRUE(demo_->pressStoreKey(kHand, static_cast<int16_t>(i)));
        }
        // The window learns of new records from its clock refresh.
        mdi_->QDM_Aktiv = -1;
        for (int i = 0; i < 8; ++i)
            mdi_->timerTick();
    }

    ScriptedUi ui;
    ordalink::DemoBus* demo_ = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus_;
    std::unique_ptr<MDI> mdi_;
};

} // namespace

TEST_F(DiagramScenario, ReadOutPlotTwoWindowsOnTwoAxesAndUpdateInPlaceAfterTheNextReadOut)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    frm_QDM* hand = openDevice(kHand, "Handlogger");
    ASSERT_TRUE(multi && hand);
    readOut(multi, 2); // 200 records
    pressStoreKeys(6);
    readOut(hand);
    ASSERT_EQ(multi->Datensaetze(), 200);
    mdi_->CheckMDIMenues();
    ASSERT_TRUE(mdi_->button("diagram")->isEnabled());

    answerPicker({{1, 1}, {1, 2}, {2, 1}}, true, [&](frm_DiagrammOeffnen& dlg) {
        EXPECT_EQ(dlg.windowTitle(), T(1011));
        EXPECT_TRUE(dlg.txb_Name->isEnabled());
        EXPECT_EQ(dlg.txb_Name->text(), "Diagram 1");
        ASSERT_EQ(dlg.Kurven1->Loggercount(), 2);
        EXPECT_EQ(dlg.Kurven1->LoggerName(1), multi->windowTitle());
        EXPECT_EQ(dlg.Kurven1->Kurvencount(1), 4);
        // The L-Id channel is not offered.
        EXPECT_EQ(hand->dataSet().DatenKanalzahl(), 3);
        EXPECT_EQ(dlg.Kurven1->Kurvencount(2), 2);
        EXPECT_EQ(dlg.Kurven1->KurvenName(1, 2),
                  multi->dataSet().DatenMessart(2) + " [" + multi->dataSet().DatenEinheit(2) + "]");
        // Every item starts ticked.
        EXPECT_TRUE(dlg.Kurven1->Item(2, 2));
        dlg.txb_Name->setText("Greenhouse");
    });
    mdi_->button("diagram")->trigger();
    ui.processEvents();

    frm_Diagramm* d = diagram(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Diagram 1");
    EXPECT_EQ(d->MyName(), "Greenhouse");
    EXPECT_TRUE(d->isVisible());
    // Room for a chart, not the frame's minimum.
    EXPECT_GE(d->width(), 600);
    EXPECT_GE(d->height(), 380);
    EXPECT_FALSE(d->Diagram1->IsBatched());
    // Two units: °C on the left (two series), %rH on the right.
    ASSERT_EQ(d->NumGroups(), 2);
    ASSERT_EQ(d->NumSeries(1), 2);
    ASSERT_EQ(d->NumSeries(2), 1);
    EXPECT_EQ(d->Diagram1->unitOf(1), multi->dataSet().DatenEinheit(1));
    EXPECT_EQ(d->Diagram1->unitOf(2), multi->dataSet().DatenEinheit(2));
    EXPECT_TRUE(d->Diagram1->chart().axisShown(plotvane::ChartAxis::Y2));
    const struct {
        int g, s, slot, channel;
    } expected[] = {{1, 1, multi->MyIndex(), 1}, {1, 2, hand->MyIndex(), 1}, {2, 1, multi->MyIndex(), 2}};
    for (const auto& e : expected) {
        EXPECT_EQ(d->QuellFormArt(e.g, e.s), 0);
        EXPECT_EQ(d->QuellModul(e.g, e.s), e.slot);
        EXPECT_EQ(d->QuellKanal(e.g, e.s), e.channel);
    }
    EXPECT_EQ(plotted(d, 1, 1), column(multi->dataSet(), 1));
    EXPECT_EQ(plotted(d, 2, 1), column(multi->dataSet(), 2));
    EXPECT_EQ(d->Tmin(), multi->dataSet().Daten_T(1));
    EXPECT_FALSE(d->Zoomed(1));
    shot(mdi_.get(), "diagram-two-windows");

    // The next read-out of the same window: same series, new data.
    readOut(multi, 1); // 1440 records
    ASSERT_EQ(multi->Datensaetze(), 1440);
    EXPECT_EQ(d->NumGroups(), 2);
    EXPECT_EQ(d->NumSeries(1), 2);
    EXPECT_EQ(d->NumSeries(2), 1);
    EXPECT_EQ(d->Diagram1->chart().pointCount(1, 1), 1440);
    EXPECT_EQ(plotted(d, 1, 1), column(multi->dataSet(), 1));
    EXPECT_EQ(plotted(d, 2, 1), column(multi->dataSet(), 2));
    EXPECT_EQ(d->Diagram1->chart().pointCount(1, 2), hand->Datensaetze());
    EXPECT_EQ(d->Tmin(), multi->dataSet().Daten_T(1));
}

TEST_F(DiagramScenario, ErrorMarkerIsAGapAndAChannelBeyondTheSetOnlyShowsAndRescales)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    kxdata::MeasurementDataSet& data = multi->dataSet();
    data.setDaten_Y(1, 5, 100000000.0);  // an instrument error code
    data.setDaten_Y(1, 6, 99999999.0);   // the largest genuine value
    const int slot = mdi_->OpenDiagramWindow("t");
    frm_Diagramm* d = diagram(slot);
    ASSERT_NE(d, nullptr);

    multi->ZeigeDiagramm(static_cast<int16_t>(slot), 1);
    ASSERT_EQ(d->NumSeries(1), 1);
    const std::vector<double> y = plotted(d, 1, 1);
    EXPECT_EQ(y[4], devicewindow::kHoleValue);
    EXPECT_EQ(y[5], 99999999.0);
    EXPECT_EQ(y[6], data.Daten_Y(1, 7));
    EXPECT_EQ(d->Diagram1->chart().dataMax(plotvane::ChartAxis::Y), 99999999.0);

    // Zoomed in and hidden; a channel the set doesn't have adds nothing but
    // shows the window and returns to the full view.
    double t0 = data.Daten_T(10), t1 = data.Daten_T(20);
    ASSERT_TRUE(d->Zoom(1, t0, t1, 0, 30));
    ASSERT_TRUE(d->Zoomed(1));
    d->parentWidget()->hide();
    multi->ZeigeDiagramm(static_cast<int16_t>(slot), static_cast<int16_t>(data.DatenKanalzahl() + 1));
    EXPECT_EQ(d->NumSeries(1), 1);
    EXPECT_EQ(d->NumGroups(), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->Zoomed(1));
    EXPECT_EQ(d->Tmin(), data.Daten_T(1));
    EXPECT_EQ(d->Tmax(), data.Daten_T(data.P_Daten_Datensaetze()));
}

TEST_F(DiagramScenario, ClosedDiagramFreesItsSlotAndTheNextTakesTheLowestFree)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(mdi_->OpenDiagramWindow(QString("D%1").arg(i)), i);
    // The frame's 800 ms timer would refresh the button between the close and
    // the check below on a slow machine; this test drives the refresh itself.
    for (QTimer* t : mdi_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        t->stop();
    ASSERT_TRUE(diagram(2)->close());
    ui.processEvents();
    EXPECT_EQ(registry().DiagramSlotFree[2], -1);
    EXPECT_EQ(registry().diagram(2), nullptr);
    EXPECT_EQ(frm_DiagrammOeffnen::nextDiagramNumber(), 2);

    // The closed window turned the button off; the next tick's refresh
    // turns it on again.
    EXPECT_FALSE(mdi_->button("diagram")->isEnabled());
    mdi_->CheckMDIMenues();
    answerPicker({{1, 3}}, true, [](frm_DiagrammOeffnen& dlg) { EXPECT_EQ(dlg.txb_Name->text(), "Diagram 2"); });
    mdi_->button("diagram")->trigger();
    frm_Diagramm* d = diagram(2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), "Diagram 2");
    EXPECT_EQ(d->MyName(), "Diagram 2");
    EXPECT_EQ(d->QuellKanal(1, 1), 3);
    EXPECT_EQ(frm_DiagrammOeffnen::nextDiagramNumber(), 4);
}

TEST_F(DiagramScenario, ClosingADeviceWindowRemovesExactlyItsSeriesAndClosesADiagramLeftEmpty)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    frm_QDM* hand = openDevice(kHand, "Handlogger");
    readOut(multi, 2);
    pressStoreKeys(6);
    readOut(hand);
    const int16_t m = static_cast<int16_t>(multi->MyIndex());
    // Diagram 1 mixes both windows so that the series of the closing one
    // sit before, between and after the others, on both axes.
    const int one = mdi_->OpenDiagramWindow("mixed");
    multi->ZeigeDiagramm(one, 1);
    hand->ZeigeDiagramm(one, 1);
    multi->ZeigeDiagramm(one, 3);
    multi->ZeigeDiagramm(one, 2);
    hand->ZeigeDiagramm(one, 1 + 1 - 1); // a duplicate: refused by the control
    const int two = mdi_->OpenDiagramWindow("only multi");
    multi->ZeigeDiagramm(two, 2);
    multi->ZeigeDiagramm(two, 4);
    ASSERT_EQ(diagram(one)->NumSeries(1), 3);
    ASSERT_EQ(diagram(one)->NumSeries(2), 1);

    registry().DeviceSlot[m].Unsaved = 0;
    ASSERT_TRUE(multi->close());
    ui.processEvents();

    frm_Diagramm* d = diagram(one);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->NumGroups(), 1);
    ASSERT_EQ(d->NumSeries(1), 1);
    EXPECT_EQ(d->NumSeries(2), 0);
    EXPECT_EQ(d->QuellModul(1, 1), hand->MyIndex());
    EXPECT_EQ(registry().DiagramSlotFree[two], -1);
    EXPECT_EQ(diagram(two), nullptr);

    // A new window in the freed slot never feeds the remaining diagram.
    frm_QDM* again = openDevice(kMulti, "Multilogger again");
    ASSERT_EQ(again->MyIndex(), m);
    const std::vector<double> before = plotted(d, 1, 1);
    readOut(again, 1);
    EXPECT_EQ(plotted(d, 1, 1), before);
    EXPECT_EQ(d->NumSeries(1), 1);
}

TEST_F(DiagramScenario, CancelAtTheLabelQuestionCancelsTheWholeClose)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    const int16_t m = static_cast<int16_t>(multi->MyIndex());
    registry().DeviceSlot[m].Unsaved = 0;
    const int one = mdi_->OpenDiagramWindow("labelled");
    const int two = mdi_->OpenDiagramWindow("plain");
    multi->ZeigeDiagramm(one, 1);
    multi->ZeigeDiagramm(one, 2);
    multi->ZeigeDiagramm(two, 1);
    ASSERT_TRUE(diagram(one)->Diagram1->LabelAdd(1, 1, 3, "peak"));

    ui.answers.push_back(ui::Answer::Cancel);
    EXPECT_FALSE(multi->close());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, plotvane::texts::T(1512));
    EXPECT_EQ(ui.messages[0].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(registry().DeviceSlot[m].Free, 0);
    EXPECT_EQ(diagram(one)->NumGroups(), 2);
    EXPECT_EQ(diagram(one)->Diagram1->LabelCount(), 1);
    EXPECT_EQ(diagram(two)->NumSeries(1), 1);

    // OK: asked once, every series goes, both diagrams close.
    ui.answers.push_back(ui::Answer::Ok);
    EXPECT_TRUE(multi->close());
    ui.processEvents();
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(registry().DiagramSlotFree[one], -1);
    EXPECT_EQ(registry().DiagramSlotFree[two], -1);
    EXPECT_EQ(registry().DeviceSlot[m].Free, -1);
}

// The picker is modal and fixed-size, with a title and no window menu,
// minimise or maximise button (a close button would bring the menu along).
TEST_F(DiagramScenario, PickerIsAFixedModalDialogWithoutWindowMenu)
{
    frm_DiagrammOeffnen dlg(true, 0, mdi_.get());
    const Qt::WindowFlags f = dlg.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    for (Qt::WindowType unwanted : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_FALSE(f.testFlag(unwanted)) << std::hex << unwanted;
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

TEST_F(DiagramScenario, PickerEdgeCases)
{
    // No window with data: an empty list; OK creates nothing.
    {
        frm_DiagrammOeffnen dlg(true, 0);
        EXPECT_EQ(dlg.Kurven1->Loggercount(), 0);
        EXPECT_TRUE(dlg.btn_Ok->isEnabled());
        dlg.btn_Ok_Click();
        EXPECT_EQ(dlg.DiagrammIndex, 0);
        EXPECT_EQ(registry().diagramCount(), 1);
    }
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    frm_QDM* hand = openDevice(kHand, "Handlogger");
    openDevice(1, "TH-Logger without data");
    readOut(multi, 2);
    pressStoreKeys(6);
    readOut(hand);
    ui.messages.clear();
    // Nothing ticked: no diagram either.
    answerPicker({});
    mdi_->button("diagram")->trigger();
    EXPECT_EQ(registry().diagramCount(), 1);
    EXPECT_TRUE(ui.messages.empty());
    // Cancel changes nothing.
    answerPicker({{1, 1}}, false);
    mdi_->button("diagram")->trigger();
    EXPECT_EQ(registry().diagramCount(), 1);

    // Two windows with the same caption: the series come from the window the
    // item was listed for.
    hand->setWindowTitle(multi->windowTitle());
    answerPicker({{2, 2}}, true, [&](frm_DiagrammOeffnen& dlg) {
        ASSERT_EQ(dlg.Kurven1->Loggercount(), 2);
        EXPECT_EQ(dlg.Kurven1->LoggerName(1), dlg.Kurven1->LoggerName(2));
        EXPECT_EQ(dlg.sourceSlots(), (std::vector<int>{multi->MyIndex(), hand->MyIndex()}));
    });
    mdi_->button("diagram")->trigger();
    frm_Diagramm* d = diagram(1);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->QuellModul(1, 1), hand->MyIndex());
    EXPECT_EQ(d->QuellKanal(1, 1), 2);
    EXPECT_EQ(d->Diagram1->unitOf(1), hand->dataSet().DatenEinheit(2));

    // Add mode: the name box stays disabled and shows the window's caption,
    // also after the series were added.
    answerPicker({{1, 4}}, true, [&](frm_DiagrammOeffnen& dlg) {
        EXPECT_EQ(dlg.windowTitle(), T(1012));
        EXPECT_FALSE(dlg.txb_Name->isEnabled());
        EXPECT_EQ(dlg.txb_Name->text(), d->windowTitle());
    });
    d->menuItem("mnu_DKurvenHinzufuegen")->trigger();
    EXPECT_EQ(registry().diagramCount(), 2);
    EXPECT_EQ(d->NumGroups(), 2);
    EXPECT_EQ(d->QuellKanal(2, 1), 4);

    // The control's Add button opens the same dialog for this window.
    answerPicker({{2, 1}});
    emit d->Diagram1->AddSeriesButton();
    EXPECT_EQ(d->NumSeries(1), 1); // °C is a third unit: refused by the control
    EXPECT_TRUE(ui.hasMessageContaining(plotvane::texts::T(1500)));
}

TEST_F(DiagramScenario, AWindowWithNineteenDataChannelsOffersThemAll)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    kxdata::MeasurementDataSet& data = multi->dataSet();
    const int32_t n = data.P_Daten_Datensaetze();
    std::vector<double> times(data.timeData(), data.timeData() + n);
    data.reset(kxdata::kMaxDataChannels, n);
    for (int32_t r = 1; r <= n; ++r) {
        data.setDaten_T(r, times[r - 1]);
        for (int c = 1; c <= kxdata::kMaxDataChannels; ++c)
            data.setDaten_Y(c, r, c * 100 + r % 7);
    }
    for (int c = 1; c <= kxdata::kMaxDataChannels; ++c) {
        data.channel(c).DatenMessart = QString("K%1").arg(c);
        data.channel(c).DatenEinheit = "V";
    }
    answerPicker({{1, 12}, {1, 19}}, true, [](frm_DiagrammOeffnen& dlg) {
        ASSERT_EQ(dlg.Kurven1->Kurvencount(1), 19);
        EXPECT_EQ(dlg.Kurven1->KurvenName(1, 11), "K11 [V]");
        EXPECT_EQ(dlg.Kurven1->KurvenName(1, 19), "K19 [V]");
        EXPECT_NE(dlg.Kurven1->itemBox(1, 11), dlg.Kurven1->itemBox(1, 12));
        // Far more than fits: the list scrolls.
        EXPECT_TRUE(dlg.Kurven1->scrollBar()->isVisibleTo(dlg.Kurven1));
    });
    mdi_->button("diagram")->trigger();
    frm_Diagramm* d = diagram(1);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->NumSeries(1), 2);
    EXPECT_EQ(d->QuellKanal(1, 1), 12);
    EXPECT_EQ(d->QuellKanal(1, 2), 19);
    EXPECT_EQ(plotted(d, 1, 2), column(data, 19));
}

TEST_F(DiagramScenario, MenusForwardToTheControlAndMirrorItsState)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    const int slot = mdi_->OpenDiagramWindow("menus");
    frm_Diagramm* d = diagram(slot);
    multi->ZeigeDiagramm(slot, 1);
    mdi_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
    ui.processEvents();

    // Check marks follow the control, whether toggled from the menu or from
    // the control's own toolbar.
    const struct {
        const char* item;
        std::function<bool()> state;
    } marks[] = {{"mnu_DCursor", [&] { return d->Diagram1->IsShowingCursor(); }},
                 {"mnu_DLegende", [&] { return d->Diagram1->IsShowingLegend(); }},
                 {"mnu_DSymbole", [&] { return d->Diagram1->IsShowingSymbols(); }}};
    for (const auto& mark : marks) {
        QAction* a = d->menuItem(mark.item);
        EXPECT_EQ(a->isChecked(), mark.state()) << mark.item;
        const bool was = mark.state();
        a->trigger();
        EXPECT_NE(mark.state(), was) << mark.item;
        EXPECT_EQ(a->isChecked(), mark.state()) << mark.item;
    }
    d->Diagram1->ToggleLegende();
    EXPECT_EQ(d->menuItem("mnu_DLegende")->isChecked(), d->Diagram1->IsShowingLegend());
    d->Diagram1->SetSymbole(!d->Diagram1->IsShowingSymbols());
    EXPECT_EQ(d->menuItem("mnu_DSymbole")->isChecked(), d->Diagram1->IsShowingSymbols());

    // Toolbar starts checked; the item hides and shows the control's toolbar.
    QAction* toolbar = d->menuItem("mnu_DToolbar");
    EXPECT_TRUE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(d->Diagram1->ShowToolbar());
    toolbar->trigger();
    EXPECT_TRUE(d->Diagram1->ShowToolbar());

    // "remove data labels" is there only while labels exist.
    d->CheckMenues();
    EXPECT_FALSE(d->menuItem("mnu_DLabelsLoeschen")->isVisible());
    d->Diagram1->LabelAdd(1, 1, 2, "x");
    emit d->Diagram1->LabelsChanged();
    EXPECT_TRUE(d->menuItem("mnu_DLabelsLoeschen")->isVisible());

    // Activation: print enabled, device buttons off, menus follow the toolbar.
    EXPECT_TRUE(mdi_->button("print")->isEnabled());
    EXPECT_FALSE(mdi_->button("save")->isEnabled());
    EXPECT_EQ(d->menuItem("mnu_MRead")->isEnabled(), mdi_->button("read")->isEnabled());
    EXPECT_EQ(d->menuItem("mnu_DNeuesDiagramm")->isEnabled(), mdi_->button("diagram")->isEnabled());
    EXPECT_TRUE(d->menuItem("mnu_DNeuesDiagramm")->isEnabled());
    EXPECT_FALSE(d->menuItem("mnu_DExport")->isEnabled());
    EXPECT_EQ(d->menuItem("mnu_DCursor")->text(), T(1189));
    EXPECT_EQ(mdi_->menuBar()->actions().size(), 6); // File, Instrument, Diagram, Configuration, Window, Info

    // Print goes to whatever printing installs, with its caption.
    QString printed;
    diagramWindowHooks().print = [&](frm_Diagramm& w, const QString& caption) {
        EXPECT_EQ(&w, d);
        printed = caption;
    };
    mdi_->button("print")->trigger();
    EXPECT_EQ(printed, T(1004) + ": " + d->windowTitle());

    // While a read-out runs, the busy items do nothing.
    appState().ReadoutRunning = true;
    d->menuItem("mnu_DKurvenHinzufuegen")->trigger();
    d->menuItem("mnu_DNeuesDiagramm")->trigger();
    printed.clear();
    d->menuItem("mnu_DDrucken")->trigger();
    EXPECT_TRUE(ui.dialogsShown.empty());
    EXPECT_TRUE(printed.isEmpty());
    appState().ReadoutRunning = false;
    d->menuItem("mnu_DKurvenHinzufuegen")->trigger();
    EXPECT_EQ(ui.dialogsShown, std::vector<QString>{"frm_DiagrammOeffnen"});

    // Closing the window frees its slot and turns print and new diagram off.
    d->menuItem("mnu_DSchliessen")->trigger();
    ui.processEvents();
    EXPECT_EQ(registry().DiagramSlotFree[slot], -1);
}

TEST_F(DiagramScenario, ShutdownClosesTheDiagramsFirst)
{
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    const int slot = mdi_->OpenDiagramWindow("x");
    multi->ZeigeDiagramm(slot, 1);
    registry().DeviceSlot[multi->MyIndex()].Unsaved = -1;
    // Refusing to save keeps the program, but the diagram is gone already.
    ui.answers.push_back(ui::Answer::Yes);
    ui.fileNames.push_back(std::nullopt);
    EXPECT_FALSE(mdi_->close());
    ui.processEvents();
    EXPECT_EQ(registry().DiagramSlotFree[slot], -1);
    EXPECT_EQ(registry().DeviceSlot[multi->MyIndex()].Free, 0);
    EXPECT_EQ(ui.messages.front().text, T(1722));
}

// The chart's dialogs name their buttons as every dialog of the program does,
// in every language ("Storno" in Czech, not another word for it).
TEST_F(DiagramScenario, TheChartSettingsButtonsSpeakAsTheProgramDoes)
{
    const int slot = mdi_->OpenDiagramWindow("x");
    frm_Diagramm* d = diagram(slot);
    ASSERT_TRUE(d);
    for (int offset : {1000, 2000, 3000, 4000, 5000}) {
        SCOPED_TRACE(offset);
        texts::setLanguageOffset(offset);
        d->Diagram1->SetLanguage(static_cast<short>(offset));
        QString ok, cancel;
        ui.dialogHandlers.push_back([&](QDialog* dlg) {
            ok = dlg->findChild<QPushButton*>("btn_Ok")->text();
            cancel = dlg->findChild<QPushButton*>("btn_Cancel")->text();
            return int(QDialog::Rejected);
        });
        d->Diagram1->DialogSettings();
        EXPECT_EQ(ok, T(1200));
        EXPECT_EQ(cancel, T(1201));
    }
    texts::setLanguageOffset(2000);
}

// A main window smaller than a new diagram's least size: the diagram takes the
// area, no more.
TEST_F(DiagramScenario, ANewDiagramNeverRunsPastASmallArea)
{
    mdi_->resize(560, 400);
    ui.processEvents();
    const int slot = mdi_->OpenDiagramWindow("small");
    ui.processEvents();
    ASSERT_TRUE(diagram(slot));
    auto* sub = qobject_cast<QMdiSubWindow*>(diagram(slot)->parentWidget());
    ASSERT_TRUE(sub);
    ui.processEvents();
    const QRect room = mdi_->mdiArea()->viewport()->rect();
    ASSERT_LT(room.width(), 640);
    EXPECT_TRUE(room.contains(sub->geometry()))
        << sub->geometry().width() << "x" << sub->geometry().height() << "+" << sub->x() << "+" << sub->y() << " in "
        << room.width() << "x"
        << room.height();
}

// While the "not saved" question is shown, no window is a frame drawn empty:
// a window already closed is gone with its frame, the others show their content.
TEST_F(DiagramScenario, NoEmptyFrameWhileTheUnsavedQuestionIsShown)
{
    frm_QDM* first = openDevice(1, "TH-Logger"); // closes before the question
    ASSERT_TRUE(first);
    frm_QDM* multi = openDevice(kMulti, "Multilogger");
    readOut(multi, 2);
    const int slot = mdi_->OpenDiagramWindow("x");
    multi->ZeigeDiagramm(slot, 1);
    ui.processEvents();
    registry().DeviceSlot[multi->MyIndex()].Unsaved = -1;
    std::vector<QString> emptyFrames;
    int framesShown = -1;
    ui.onMessage = [&](const ScriptedUi::Message& m) {
        if (m.text != T(1722))
            return;
        framesShown = 0;
        for (QMdiSubWindow* sub : mdi_->mdiArea()->subWindowList()) {
            if (sub->isHidden())
                continue;
            ++framesShown;
            if (!sub->widget() || sub->widget()->isHidden())
                emptyFrames.push_back(sub->windowTitle());
        }
    };
    ui.answers.push_back(ui::Answer::Yes);
    ui.fileNames.push_back(std::nullopt);
    EXPECT_FALSE(mdi_->close());
    ui.onMessage = {};
    EXPECT_EQ(framesShown, 1) << "only the window asking is still there";
    EXPECT_TRUE(emptyFrames.empty()) << emptyFrames.front().toStdString();
    EXPECT_FALSE(multi->isHidden());
}

// ---- the picker control on its own --------------------------------------------------

TEST(KurvenLayout, GrowsUpToTheLimitThenScrolls)
{
    auto source = [](int items) {
        kurven::SourceSize s;
        s.labelWidth = 900;
        s.labelHeight = 240;
        s.itemHeight = 240;
        s.itemWidths.assign(static_cast<size_t>(items), 1200);
        return s;
    };
    // One source of 2 items: 120 + 240 + 40 + 240 + 120.
    kurven::Geometry g = kurven::layout({source(2)}, false);
    EXPECT_EQ(g.contentHeight, 760);
    EXPECT_EQ(g.visibleHeight, 760);
    EXPECT_FALSE(g.scroll);
    EXPECT_EQ(g.items[0][1].top, 120 + 240 + 40);
    EXPECT_EQ(g.itemColumnLeft, 120 + 900 + 180);
    EXPECT_EQ(g.width, g.itemColumnLeft + 1200 + 120);
    // A wider heading widens the source column.
    EXPECT_EQ(kurven::layout({source(2)}, false, 1500).itemColumnLeft, 120 + 1500 + 180);
    EXPECT_EQ(kurven::layout({source(2)}, false, 500).itemColumnLeft, 120 + 900 + 180);
    // The next source starts 100 below the last item of the one before.
    g = kurven::layout({source(2), source(1)}, false);
    EXPECT_EQ(g.labels[1].top, g.items[0][1].bottom() + 100);

    // 10 items: 120 + 10 * 240 + 9 * 40 + 120 = 3000, still no scroll bar.
    g = kurven::layout({source(10)}, false);
    EXPECT_EQ(g.contentHeight, 3000);
    EXPECT_FALSE(g.scroll);
    g = kurven::layout({source(10), source(1)}, false);
    EXPECT_TRUE(g.scroll);
    EXPECT_EQ(g.visibleHeight, 3000);
    EXPECT_EQ(g.largeStep, 3000);
    EXPECT_EQ(g.scrollMaximum, g.contentHeight - 3000);
    EXPECT_EQ(g.smallStep, 150);

    // The two buttons: more than four items and not single-select.
    EXPECT_FALSE(kurven::layout({source(4)}, false).showButtons);
    EXPECT_FALSE(kurven::layout({source(2), source(2)}, false).showButtons);
    EXPECT_TRUE(kurven::layout({source(3), source(2)}, false).showButtons);
    EXPECT_TRUE(kurven::layout({source(6)}, false).showButtons);
    EXPECT_FALSE(kurven::layout({source(6)}, true).showButtons);
}

TEST(KurvenControl, ItemsSourcesSelectionAndBounds)
{
    ScriptedUi ui;
    texts::setLanguageOffset(2000);
    Kurven k;
    k.Init(2000, "Datalogger", "Channel");
    k.show();
    EXPECT_EQ(k.Caption(), "Datalogger");
    EXPECT_EQ(k.activateAllButton()->text(), T(1801));
    k.AddItem("A", 3, {"a1", "a2", "a3"});
    k.AddItem("B", 0, {});
    EXPECT_EQ(k.Loggercount(), 2);
    EXPECT_EQ(k.Kurvencount(2), 1); // 0 items count as 1
    EXPECT_FALSE(k.activateAllButton()->isVisible());
    k.AddItem("C", 1, {"c1"});
    EXPECT_TRUE(k.activateAllButton()->isVisible());
    EXPECT_TRUE(k.deactivateAllButton()->isVisible());

    // Bounds: out of range reads false or empty and ignores writes.
    const struct {
        int l, c;
    } outside[] = {{0, 1}, {4, 1}, {1, 0}, {1, 4}, {-1, -1}};
    for (const auto& o : outside) {
        k.setItem(o.l, o.c, true);
        EXPECT_FALSE(k.Item(o.l, o.c));
        EXPECT_TRUE(k.KurvenName(o.l, o.c).isEmpty());
    }
    EXPECT_TRUE(k.LoggerName(4).isEmpty());
    EXPECT_EQ(k.Kurvencount(4), 0);
    EXPECT_EQ(k.KurvenName(1, 2), "a2");

    // A click on a source's label toggles all its items by the first one.
    k.deactivateAllButton()->click();
    EXPECT_FALSE(k.ItemSelected());
    k.setItem(1, 2, true);
    k.sourceLabelClicked(1);
    EXPECT_TRUE(k.Item(1, 1) && k.Item(1, 2) && k.Item(1, 3));
    k.sourceLabelClicked(1);
    EXPECT_FALSE(k.Item(1, 1) || k.Item(1, 2) || k.Item(1, 3));
    k.activateAllButton()->click();
    EXPECT_TRUE(k.Item(3, 1) && k.Item(2, 1));

    // Single select: a ticked item unticks all others; every click is a Change.
    QSignalSpy change(&k, &Kurven::Change);
    k.setSingleSelect(true);
    EXPECT_FALSE(k.activateAllButton()->isVisible());
    k.itemBox(1, 2)->click();
    k.itemBox(1, 2)->click();
    k.itemBox(3, 1)->click();
    EXPECT_EQ(change.count(), 3);
    EXPECT_TRUE(k.Item(3, 1));
    for (auto [l, c] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 1}})
        EXPECT_FALSE(k.Item(l, c));
    // Label clicks do nothing in single-select mode; new items start unticked.
    k.sourceLabelClicked(1);
    EXPECT_FALSE(k.Item(1, 1));
    k.AddItem("D", 1, {"d1"});
    EXPECT_FALSE(k.Item(4, 1));

    EXPECT_TRUE(k.VersionString().endsWith(".ocx V3.6"));
    k.Clear();
    EXPECT_EQ(k.Loggercount(), 0);
    EXPECT_FALSE(k.ItemSelected());
}

// The program as the user sees it, in English and German: a device window
// and a diagram of its read-out side by side, the new-diagram dialog with two
// sources and the add-series dialog. With KORVEX_SHOTS set to a folder the
// pictures are saved there.
class DiagramInLanguage : public DiagramScenario, public ::testing::WithParamInterface<int> {};

TEST_P(DiagramInLanguage, WindowsAndDialogs)
{
    const int offset = GetParam();
    const QString tag = texts::languageCodeForOffset(offset).toLower();
    {
        // The start-up takes the language from the settings.
        ASSERT_TRUE(settings::storeLanguageCode(texts::languageCodeForOffset(offset)));
        mdi_->startUp(QString());
        ASSERT_EQ(texts::languageOffset(), offset);
        mdi_->showNormal();
        mdi_->resize(1400, 900); // the start-up restored a stored placement
        registry().reset();
        frm_QDM* multi = openDevice(kMulti, "Multilogger");
        frm_QDM* hand = openDevice(kHand, "Handlogger");
        readOut(multi, 0);
        pressStoreKeys(6);
        readOut(hand);
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        answerPicker({{1, 1}, {1, 2}, {1, 3}}, true, [&](frm_DiagrammOeffnen& dlg) {
            EXPECT_EQ(dlg.windowTitle(), T(1011));
            EXPECT_EQ(dlg.txb_Name->text(), T(1010) + " 1");
            EXPECT_EQ(dlg.Kurven1->Caption(), T(1902));
            EXPECT_EQ(dlg.Kurven1->activateAllButton()->text(), T(1801));
            dlg.show();
            shot(&dlg, QString("new-diagram-dialog-%1").arg(tag));
        });
        mdi_->button("diagram")->trigger();
        frm_Diagramm* d = diagram(1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), T(1010) + " 1");
        EXPECT_EQ(d->menus()[2]->title(), T(1180));
        EXPECT_EQ(plotvane::texts::languageOffset(), offset);
        // The legend may come up shown (the control remembers it).
        EXPECT_EQ(d->menuItem("mnu_DLegende")->isChecked(), d->Diagram1->IsShowingLegend());
        if (!d->Diagram1->IsShowingLegend())
            d->menuItem("mnu_DLegende")->trigger();
        EXPECT_TRUE(d->Diagram1->IsShowingLegend());
        EXPECT_TRUE(d->menuItem("mnu_DLegende")->isChecked());
        // Tile vertical: the device window and the diagram side by side.
        for (QMdiSubWindow* w : mdi_->mdiArea()->subWindowList())
            if (w->widget() == hand)
                w->showMinimized();
        mdi_->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(d->parentWidget()));
        auto* tile = mdi_->windowMenu();
        emit tile->aboutToShow();
        tile->actions()[0]->trigger(); // cascade first, so that nothing is maximised
        for (QAction* a : tile->actions())
            if (a->text() == T(1171))
                a->trigger();
        ui.processEvents();
        shot(mdi_.get(), QString("device-and-diagram-%1").arg(tag));

        answerPicker({{2, 1}}, true, [&](frm_DiagrammOeffnen& dlg) {
            EXPECT_EQ(dlg.windowTitle(), T(1012));
            EXPECT_FALSE(dlg.txb_Name->isEnabled());
            dlg.show();
            shot(&dlg, QString("add-series-dialog-%1").arg(tag));
        });
        d->menuItem("mnu_DKurvenHinzufuegen")->trigger();
        EXPECT_EQ(d->NumSeries(1), 3); // °C: Multilogger 1 and 3, Handlogger 1
        EXPECT_EQ(d->NumSeries(2), 1); // %rH
        for (QMdiSubWindow* w : mdi_->mdiArea()->subWindowList())
            w->close();
        ui.processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(EnglishAndGerman, DiagramInLanguage, ::testing::Values(2000, 1000));

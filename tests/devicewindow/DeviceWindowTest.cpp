#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "devicewindow/InstrumentInfo.h"
#include "devicewindow/LiveValues.h"
#include "data/BmdFile.h"
#include "data/DataFileCommands.h"
#include "data/DataGridView.h"
#include "devicewindow/frm_QDM.h"
#include "ordalink/DemoBus.h"
#include "platform/DayNumber.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/MainWindow.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <map>

using texts::T;
using namespace devicewindow;

namespace {

struct Language {
    int saved = texts::languageOffset();
    explicit Language(int offset) { texts::setLanguageOffset(offset); }
    ~Language() { texts::setLanguageOffset(saved); }
};

// A diagram window that only records which device's series it was told to drop.
class FakeDiagram : public QWidget, public IDiagramWindow {
public:
    explicit FakeDiagram(int index) : index_(index) {}
    QWidget* widget() override { return this; }
    int MyIndex() const override { return index_; }
    void removeSeriesOfDevice(int deviceIndex) override { removed.push_back(deviceIndex); }
    std::vector<int> removed;

private:
    int index_;
};

const char* kTwoChannelLogger = R"({"name": "th", "address": 1, "identity": "0x33100101", "program": 310,
  "version": 24,
  "channels": [
    {"kind": 1, "unit": 1, "decimals": 1, "range": [-40, 85], "value": 21.5},
    {"kind": 2, "unit": 3, "decimals": 1, "range": [0, 100], "value": 48}],
  "logger": {"mode": "cyclic", "interval": 60, "capacity": 4000,
             "recordings": [{"records": 120, "running": false}]}})";

const char* kMultiLogger = R"({"name": "multi", "address": 5, "identity": "0x33200207", "program": 320,
  "version": 31,
  "channels": [{"kind": 1, "unit": 1, "decimals": 2, "range": [-30, 70], "value": 18}],
  "logger": {"mode": "cyclic", "multi": true, "maxRecordings": 10, "capacity": 64000, "interval": 60,
             "recordings": [{"records": 500, "interval": 10}]}})";

const char* kNoClock = R"({"name": "display", "address": 9, "identity": "0x4A101404", "clock": false,
  "channels": [{"kind": 1, "unit": 1, "decimals": 1, "range": [0, 50], "value": 20}]})";

struct DeviceWindowTest : ::testing::Test {
    ScriptedUi ui;
    ordalink::DemoBus* bus = nullptr;
    std::unique_ptr<ordalink::Bus> previousBus;
    std::unique_ptr<MDI> mdi;
    Language english{2000};

    void SetUp() override
    {
        auto b = std::make_unique<ordalink::DemoBus>();
        bus = b.get();
        previousBus = ordalink::install(std::move(b));
        appState() = AppState{};
        appState().ComPort = ordalink::DemoBus::kDemoPort;
        appState().ErrorPrefix = T(1702) + ' ';
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
        shellHooks().createDiagramWindow = [](int i) -> QWidget* { return new FakeDiagram(i); };
        mdi = std::make_unique<MDI>();
        mdi->show(); // windows load when they are shown
        registry().reset();
    }
    void TearDown() override
    {
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        mdi->hide(); // a frame destroyed on the screen would still hear its area
        mdi.reset();
        ordalink::install(std::move(previousBus));
    }
    void useInstruments(const QStringList& instruments)
    {
        const QString json = QStringLiteral(R"({"ports": [1], "instruments": [%1]})").arg(instruments.join(','));
        QString error;
        ASSERT_TRUE(bus->loadJson(json.toUtf8(), "test", &error)) << error.toStdString();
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
        return window(i);
    }
    frm_QDM* window(int i) { return dynamic_cast<frm_QDM*>(registry().device(i)); }
    QString cell(frm_QDM* w, int row, int col)
    {
        QTableWidgetItem* it = w->grd_Messungen->item(row, col);
        return it ? it->text() : QString();
    }
    size_t messagesWith(const QString& text) const
    {
        size_t n = 0;
        for (const auto& m : ui.messages)
            n += m.text == text ? 1 : 0;
        return n;
    }
};

} // namespace

TEST(DeviceWindowRules, CalibrationLayoutByIdentityCode)
{
    Language english(2000);
    const struct {
        uint32_t id;
        CalibrationGroup group;
        int columns;
        QString column2;
        QString caption;
    } cases[] = {
        {0x33700A15, CalibrationGroup::PH, 6, T(1974), T(1971)},
        {0x94600E02, CalibrationGroup::CellCorrection, 4, T(1983), T(1971)},
        {0x34400C01, CalibrationGroup::CellConstant, 4, T(1981), T(1971)},
        {0x37300001, CalibrationGroup::CellConstant, 4, T(1981), T(1971)},
        {0x36000001, CalibrationGroup::DissolvedOxygen, 6, T(1984), T(1971) + " dO2"},
        {0x96200001, CalibrationGroup::Oxygen, 6, T(1984), T(1971) + " O2"},
        {0x33100101, CalibrationGroup::None, 6, T(1974), T(1971)},
        {0x37100001, CalibrationGroup::None, 6, T(1974), T(1971)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id));
        EXPECT_EQ(calibrationGroup(static_cast<int32_t>(c.id)), c.group);
        const CalibrationLayout l = calibrationLayout(static_cast<int32_t>(c.id));
        ASSERT_EQ(l.columns.size(), c.columns);
        EXPECT_EQ(l.columns[2].heading, c.column2);
        EXPECT_EQ(l.tabCaption, c.caption);
    }
    const CalibrationLayout oxygen = calibrationLayout(0x35500001);
    EXPECT_EQ(oxygen.frameWidthTwips, 9300);
    EXPECT_EQ(oxygen.columns[4].heading, T(1989) + " > 100 %Sat O2");
    EXPECT_EQ(calibrationLayout(0x94700001).columns[2].widthTwips, 2000);

    EXPECT_EQ(typeLabelText("QDM", 0x33700A15, 23), "QDM #33700A15 V2.3");
    EXPECT_EQ(typeLabelText("QDM", 0x00000A15, 110), "QDM #00000A15 V11.0");
}

TEST(DeviceWindowRules, ChannelCountIsAcceptedOnlyWhenTheProgramCanHoldIt)
{
    const struct {
        int16_t status;
        int32_t reported;
        bool ok;
        int count;
    } cases[] = {
        {0, 0, true, 1},   {0, 2, true, 2},     {0, 30, true, 30}, {0, 31, false, 0},
        {0, -1, false, 0}, {-23, 2, false, 0}, {-38, 1, false, 0}, {1, 2, false, 0},
    };
    for (const auto& c : cases) {
        const ChannelCount r = acceptChannelCount(c.status, c.reported);
        EXPECT_EQ(r.ok, c.ok) << c.status << " " << c.reported;
        EXPECT_EQ(r.count, c.count) << c.status << " " << c.reported;
    }
}

TEST(DeviceWindowRules, ValueCellTexts)
{
    appState().ErrorPrefix = "Error ";
    EXPECT_EQ(valueCellText(-5, 12.3, 1, "x"), "Error -5");
    EXPECT_EQ(valueCellText(-36, 12.34, 2, "x"), FormatByDecimals(12.34, 2) + " x");
    EXPECT_EQ(valueCellText(0, 1e8, 1, "x"), buslink::ValueErrorText(1e8));
    EXPECT_EQ(valueCellText(0, 99999999, 0, "x"), "99999999 x");
    EXPECT_EQ(valueCellText(0, 7.125, 2, "pH"), FormatByDecimals(7.125, 2) + " pH");
}

TEST_F(DeviceWindowTest, LoadShowsIdentityChannelsValuesClockAndTabs)
{
    useInstruments({kTwoChannelLogger});
    frm_QDM* w = open(1);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
    EXPECT_EQ(w->lbl_Typ->text(), buslink::DeviceTypeName(0x33100101) + " #33100101 V2.4");
    EXPECT_EQ(w->Basisadresse(), 1);
    EXPECT_EQ(w->ProgNummer(), 310);
    ASSERT_EQ(w->grd_Messungen->rowCount(), 2);
    EXPECT_EQ(cell(w, 1, 0), "2");
    EXPECT_EQ(cell(w, 1, 1), buslink::MeasurementKindText(2));
    EXPECT_EQ(cell(w, 0, 2), FormatByDecimals(21.5, 1) + ' ' + buslink::UnitText(1));
    for (auto t : {frm_QDM::TabGeraet, frm_QDM::TabDaten, frm_QDM::TabKommentar, frm_QDM::TabAlarm})
        EXPECT_TRUE(w->tabVisible(t));
    EXPECT_FALSE(w->tabVisible(frm_QDM::TabAufzeichnungen));
    EXPECT_FALSE(w->tabVisible(frm_QDM::TabKalibrierung));
    EXPECT_EQ(w->Register->tabText(frm_QDM::TabGeraet), T(1933));
    EXPECT_FALSE(appState().DeviceWindowLoading);
    EXPECT_EQ(mdi->QDM_Aktiv, 1);
    EXPECT_TRUE(w->IsLogger());

    // Clock on every refresh; record count with the capacity every second one.
    EXPECT_TRUE(w->LeseEchtzeit());
    EXPECT_FALSE(w->lbl_QDMZeit->text().isEmpty());
    EXPECT_FALSE(w->btn_Gleichsetzen->isHidden());
    EXPECT_TRUE(w->LeseEchtzeit());
    EXPECT_EQ(w->lbl_Datensaetze->text(), "120 (" + T(1936) + "4000)");
    EXPECT_EQ(w->loggerState().LoggerFrei, 4000 - 120);
}

TEST_F(DeviceWindowTest, PhMeterShowsTheCalibrationTabWithItsHeadings)
{
    useInstruments({R"({"name": "o2", "address": 2, "identity": "0x36000001",
        "channels": [{"kind": 8, "unit": 8, "decimals": 2, "range": [0, 20], "value": 8.6}]})"});
    frm_QDM* w = open(2);
    EXPECT_TRUE(w->tabVisible(frm_QDM::TabKalibrierung));
    EXPECT_EQ(w->Register->tabText(frm_QDM::TabKalibrierung), T(1971) + " dO2");
    EXPECT_EQ(w->grd_KalData->horizontalHeaderItem(2)->text(), T(1984));
    EXPECT_FALSE(w->IsLogger());
}

TEST_F(DeviceWindowTest, ChannelCountRules)
{
    QString zero = kNoClock;
    zero.replace("\"clock\": false,", "\"reportedChannels\": 0,");
    QString many = kTwoChannelLogger;
    many.replace("\"version\": 24,", "\"version\": 24, \"reportedChannels\": 31,");
    useInstruments({zero, many});

    frm_QDM* one = open(9);
    EXPECT_EQ(one->GeraeteKanalzahl(), 1);
    EXPECT_EQ(one->grd_Messungen->rowCount(), 1);
    // A state read that reports 0 channels keeps one.
    one->setGeraeteKanalzahl(0);
    EXPECT_EQ(one->GeraeteKanalzahl(), 1);

    frm_QDM* refused = open(1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1745) + ": 31");
    EXPECT_EQ(ui.messages[0].title, refused->windowTitle() + ", QDM_laden");
    EXPECT_EQ(refused->GeraeteKanalzahl(), 0);
    EXPECT_TRUE(refused->P_LoggerTyp().isEmpty());
    EXPECT_EQ(refused->grd_Messungen->rowCount(), 0);
    // It is not left "connected" without channels: it closes after its load.
    QPointer<QWidget> alive = refused;
    EXPECT_EQ(refused->Basisadresse(), 0);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(registry().DeviceSlot[2].Free, -1);
    mdi->timerTick();
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(DeviceWindowTest, ChannelAnswersAndValueErrors)
{
    useInstruments({kTwoChannelLogger});
    bus->instrument(1)->forceStatus(202, -38, 2); // channel 2 has no unit query
    frm_QDM* w = open(1);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->dataSet().instrumentChannel(2).KanalEinheit, buslink::UnitText(0));

    ordalink::sim::Instrument* inst = bus->instrument(1);
    inst->channels[0].errorValue = 100000005.0;
    inst->channels[1].valueStatus = -36;
    EXPECT_TRUE(w->LeseMesswerte());
    EXPECT_EQ(cell(w, 0, 2), buslink::ValueErrorText(100000005.0));
    EXPECT_TRUE(cell(w, 1, 2).startsWith(FormatByDecimals(48, 1)));
    inst->channels[1].valueStatus = -5;
    EXPECT_TRUE(w->LeseMesswerte());
    EXPECT_EQ(cell(w, 1, 2), T(1702) + " -5");
}

TEST_F(DeviceWindowTest, InstrumentWithoutClockAndMultiRecordingCount)
{
    useInstruments({kNoClock, kMultiLogger});
    frm_QDM* noClock = open(9);
    EXPECT_TRUE(noClock->LeseEchtzeit());
    EXPECT_EQ(noClock->lbl_QDMZeit->text(), T(1705));
    EXPECT_TRUE(noClock->btn_Gleichsetzen->isHidden());
    EXPECT_EQ(noClock->lbl_Datensaetze->text(), "---");

    frm_QDM* multi = open(5);
    EXPECT_TRUE(multi->tabVisible(frm_QDM::TabAufzeichnungen));
    multi->LeseEchtzeit();
    multi->LeseEchtzeit();
    const auto& s = multi->loggerState();
    EXPECT_EQ(multi->lbl_Datensaetze->text(),
              QString("%1 (%2 %3)").arg(s.Info_Datensaetze).arg(s.LoggerFrei).arg(T(1937)));
}

TEST_F(DeviceWindowTest, PulledPlugIsReportedOnceAndTheTimerClosesTheWindow)
{
    useInstruments({kTwoChannelLogger});
    frm_QDM* w = open(1);
    ASSERT_TRUE(bus->isOpen());
    QPointer<QWidget> alive = w;
    bus->instrument(1)->pullPlug();
    mdi->timerTick();
    mdi->timerTick();
    mdi->timerTick();
    EXPECT_EQ(messagesWith(T(1703)), 1u);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(registry().DeviceSlot[1].Free, -1);
    EXPECT_FALSE(bus->isOpen());
    EXPECT_FALSE(appState().InterfaceOpen);
}

TEST_F(DeviceWindowTest, LostInstrumentForgetsItsAddressSoNothingIsSentThereAgain)
{
    useInstruments({kTwoChannelLogger, kMultiLogger});
    frm_QDM* w = open(1);
    open(5);
    registry().DeviceSlot[1].Unsaved = -1; // the user will refuse to lose the data
    bus->instrument(1)->pullPlug();
    EXPECT_FALSE(w->LeseMesswerte());
    EXPECT_EQ(messagesWith(T(1703)), 1u);
    EXPECT_EQ(ui.lastMessage()->icon, ui::Icon::Information);
    EXPECT_EQ(w->Basisadresse(), 0);
    EXPECT_EQ(registry().DeviceSlot[1].Address, 0);
    EXPECT_FALSE(w->IsLogger());
    EXPECT_FALSE(w->LoggerHasData());

    // The instrument comes back; no command reaches its address any more.
    bus->instrument(1)->plugIn();
    bus->instrument(1)->forceStatus(233, -7);
    const int64_t before = bus->transmitCount();
    EXPECT_TRUE(w->LeseEchtzeit());
    EXPECT_EQ(bus->transmitCount(), before);
    EXPECT_TRUE(w->pic_Uhr->isHidden());

    // Closing it asks about the data; a save that does not happen keeps it.
    ui.answers.push_back(ui::Answer::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(registry().DeviceSlot[1].Free, 0);
    EXPECT_TRUE(bus->isOpen()); // the other instrument still holds the port
    mdi->timerTick();
    EXPECT_EQ(messagesWith(T(1703)), 1u);
}

TEST_F(DeviceWindowTest, SetClockSetsTheInstrumentClock)
{
    useInstruments({kTwoChannelLogger});
    frm_QDM* w = open(1);
    bus->instrument(1)->clockOffset = -3.5;
    w->btn_Gleichsetzen_Click();
    int16_t unused = 0;
    double clock = 0;
    int32_t lv = 0;
    ASSERT_EQ(bus->OLTransmit(1, 233, unused, &clock, lv), 0);
    EXPECT_NEAR(clock, daynumber::now(), 10.0 / 86400);

    bus->instrument(1)->forceStatus(234, -5, -1, 1);
    w->btn_Gleichsetzen_Click();
    EXPECT_EQ(ui.lastMessage()->text, buslink::BusStatusText(-5));
    EXPECT_EQ(ui.lastMessage()->icon, ui::Icon::Warning);
}

TEST_F(DeviceWindowTest, ClosingDropsTheSeriesFromDiagramsAndFreesTheSlot)
{
    useInstruments({kTwoChannelLogger});
    frm_QDM* w = open(1);
    const int d = mdi->OpenDiagramWindow("t");
    auto* diagram = dynamic_cast<FakeDiagram*>(registry().diagram(d));
    ASSERT_NE(diagram, nullptr);
    registry().DeviceSlot[1].Unsaved = -1;
    ui.answers.push_back(ui::Answer::No);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(ui.messages.back().text, T(1722));
    EXPECT_EQ(diagram->removed, std::vector<int>{1});
    EXPECT_EQ(registry().DeviceSlot[1].Free, -1);
    EXPECT_FALSE(bus->isOpen());
}

TEST(DeviceWindowRules, RangeTexts)
{
    Language english(2000);
    kxdata::MeasurementDataSet set;
    set.setGeraeteKanalzahl(2);
    set.instrumentChannel(1) = {1, 1, 1, -40, 85.5, "C", "T"};
    set.instrumentChannel(2) = {3, 2, 0, 0, 100, "%", "H"};
    set.reset(2, 0);
    set.channel(1).DatenEinheitCode = 1;
    set.channel(1).DatenEinheit = "C";
    set.channel(1).DatenMessart = "1: T";
    set.channel(2).DatenMessart = "2: H";
    set.channel(2).DatenEinheit = "%";
    EXPECT_EQ(Messbereich(set, 1), FormatByDecimals(-40, 1) + ".." + FormatByDecimals(85.5, 1) + ' ' +
                                       buslink::UnitText(1));
    const QStringList lines = DatenAnzeigebereich(set).split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], " " + T(1951) + " 2: H, 0 ... 100 %");
    EXPECT_TRUE(lines[0].contains(" ... 85"));
}

// The built-in instrument set as a user meets it, in English and German. With
// KORVEX_SCREENSHOT_DIR set the windows are also saved as pictures.
TEST_F(DeviceWindowTest, BuiltInLoggerAndPhMeterInBothLanguages)
{
    const QString dir = qEnvironmentVariable("KORVEX_SCREENSHOT_DIR");
    for (int offset : {2000, 1000}) {
        Language lang(offset);
        appState().ErrorPrefix = T(1702) + ' ';
        ui.messages.clear();
        frm_QDM* logger = open(1);
        frm_QDM* ph = open(10);
        ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text.toStdString();
        EXPECT_EQ(logger->grd_Messungen->rowCount(), 2);
        EXPECT_TRUE(ph->tabVisible(frm_QDM::TabKalibrierung));
        EXPECT_EQ(ph->Register->tabText(frm_QDM::TabKalibrierung), T(1971));
        for (int tick = 0; tick < 2; ++tick)
            mdi->timerTick();
        EXPECT_NE(logger->lbl_Datensaetze->text(), "---");
        EXPECT_TRUE(logger->lbl_LoggerZustand[0]->text() == T(1708) ||
                    logger->lbl_LoggerZustand[0]->text() == T(1709));
        EXPECT_EQ(ph->lbl_LoggerZustand[0]->text(), T(1706));
        const QString lang3 = offset == 2000 ? "eng" : "deu";
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            mdi->resize(1100, 760);
            for (QMdiSubWindow* s : mdi->mdiArea()->subWindowList())
                s->hide();
            const struct {
                frm_QDM* w;
                QString name;
                int tab;
            } shots[] = {{logger, "logger", 0}, {ph, "ph", 0}, {ph, "ph-calibration", 5}};
            for (const auto& s : shots) {
                QWidget* frame = s.w->parentWidget();
                s.w->Register->setCurrentIndex(s.tab);
                frame->show();
                frame->move(10, 10);
                QCoreApplication::processEvents();
                EXPECT_TRUE(frame->grab().save(dir + "/" + s.name + "-" + lang3 + ".png"));
                frame->hide();
                s.w->Register->setCurrentIndex(0);
            }
        }
        logger->close();
        ph->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A file window gets its height from its own content after the load, not
// whatever size the frame first gave it: taller for more channels, and tab
// 0's measurements panel always inside it.
TEST_F(DeviceWindowTest, FileWindowHeightFollowsItsChannels)
{
    QTemporaryDir dir;
    std::map<int, int> heights;
    int rowHeight = 0;
    for (int channels : {1, 12}) {
        kxdata::MeasurementDataSet s;
        s.reset(channels, 5);
        s.setGeraeteKanalzahl(channels);
        s.GeraeteID = 0x33100101;
        for (int c = 1; c <= channels; ++c) {
            s.channel(c).DatenEinheitCode = 1;
            s.channel(c).DatenMessart = QStringLiteral("%1: temperature").arg(c);
        }
        s.DatenVorhanden = true;
        const QString path = dir.filePath(QStringLiteral("c%1.bmd").arg(channels));
        ASSERT_TRUE(kxdata::saveBmd(s, path).ok());
        ASSERT_EQ(kxdata::DatenDateiOeffnen(path), 0);
        frm_QDM* w = nullptr;
        for (int i = 1; i < registry().deviceCount(); ++i)
            if (frm_QDM* f = window(i); f && f->Filename() == path)
                w = f;
        ASSERT_NE(w, nullptr);
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        heights[channels] = sub->height();
        rowHeight = w->grd_Messungen->verticalHeader()->defaultSectionSize();
        w->Register->setCurrentIndex(frm_QDM::TabGeraet);
        QCoreApplication::processEvents();
        const QPoint bottom = w->pic_Messungen->mapTo(w, QPoint(0, w->pic_Messungen->height()));
        EXPECT_LE(bottom.y(), w->height()) << channels;
    }
    EXPECT_GE(heights[12], heights[1] + 11 * rowHeight);
}

TEST_F(DeviceWindowTest, FileWindowShowsEveryColumnBesideTheScrollBar)
{
    kxdata::MeasurementDataSet s;
    s.reset(3, 60);
    s.setGeraeteKanalzahl(3);
    s.GeraeteID = 0x33100101;
    s.DatenZyklisch = -1;
    s.DatenZykluszeit = 60;
    s.LoggerdatenStart = 45000.0;
    for (int c = 1; c <= 3; ++c) {
        s.channel(c).DatenEinheitCode = 1;
        s.channel(c).DatenMessart = QStringLiteral("%1: temperature").arg(c);
        for (int r = 1; r <= 60; ++r)
            s.setDaten_Y(c, r, 20.0 + r * 0.1);
    }
    s.fillCyclicTimes();
    s.LoggerdatenStopp = s.Daten_T(60);
    s.DatenVorhanden = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("sixty.bmd");
    ASSERT_TRUE(kxdata::saveBmd(s, path).ok());

    ASSERT_EQ(kxdata::DatenDateiOeffnen(path), 0);
    frm_QDM* w = window(1);
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    QTableView* t = w->dataGrid->grid();
    ASSERT_TRUE(t->verticalScrollBar()->isVisible());
    int columns = 0;
    for (int c = 0; c < t->model()->columnCount(); ++c)
        columns += t->columnWidth(c);
    EXPECT_GE(t->viewport()->width(), columns);
}

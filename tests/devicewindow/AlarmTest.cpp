// The alarm tab of the device window on the demo bus: which blocks it shows,
// how it writes limits, delay, switch and horn, and what it does when the
// instrument refuses or changes a value.

#include "WindowFixture.h"

#include "data/DataFileCommands.h"
#include "devicewindow/AlarmTab.h"
#include "shell/Formatting.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace devicewindow;
using texts::T;

namespace {

// Channel 1: switch, limits (the instrument takes 0 to 50 only), delay, horn.
// Channel 2: no alarm. Channel 3: on, with a horn that is off.
// Channel 4: alarm switched off. Channel 5: limits that cannot be written.
const char* kAlarmLogger = R"({"name": "alarms", "address": 1, "identity": "0x33100101", "program": 310,
  "version": 24, "channels": [
    {"kind": 1, "unit": 1, "decimals": 1, "range": [-40, 85], "value": 20,
     "alarm": {"on": true, "min": 5, "max": 30, "limitRange": [0, 50], "delay": 2, "horn": true}},
    {"kind": 2, "unit": 3, "decimals": 1, "range": [0, 100], "value": 50},
    {"kind": 1, "unit": 1, "decimals": 1, "range": [-40, 85], "value": 20,
     "alarm": {"on": true, "min": -5, "max": 35, "delay": 5, "horn": false}},
    {"kind": 2, "unit": 3, "decimals": 1, "range": [0, 100], "value": 50,
     "alarm": {"on": false, "min": 10, "max": 90, "delay": 1, "horn": false}},
    {"kind": 8, "unit": 8, "decimals": 2, "range": [0, 20], "value": 8,
     "alarm": {"on": true, "min": 4, "max": 14, "fixed": ["limits"]}}]})";

struct AlarmTabTest : windowtest::WindowTest {
    frm_QDM* w = nullptr;
    AlarmTab* tab = nullptr;

    void openAlarmLogger()
    {
        useInstruments(kAlarmLogger);
        w = open(1);
        ASSERT_TRUE(w);
        tab = w->alarmTab;
        emit w->Register->tabBarClicked(frm_QDM::TabAlarm);
        // Focus moves only within the active window.
        mdi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }
    AlarmBlockWidget* block(int i) const { return tab->blockWidget(i); }
    ordalink::sim::Alarm& simAlarm(int channel) { return bus->instrument(1)->channels[size_t(channel) - 1].alarm; }
    QString heading(int channel) const
    {
        return T(1915) + ' ' + QString::number(channel) + ": " +
               w->dataSet().instrumentChannel(channel).KanalMessart;
    }
    void pressEnter(QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }
    // Into the box, then out of it with the Tab key, as a user leaves it.
    void leave(QLineEdit* box)
    {
        if (QApplication::focusWidget() != box) {
            box->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), box);
        for (int i = 0; i < 2; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(AlarmTabTest, ClickOnTheTabShowsOneBlockPerChannelWithAlarmSettings)
{
    openAlarmLogger();
    EXPECT_EQ(w->Register->currentIndex(), frm_QDM::TabAlarm);
    AlarmSettings& s = tab->settings();
    ASSERT_EQ(s.AlarmBlockzahl(), 4);
    const int channels[] = {1, 3, 4, 5};
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.AlarmKanal(i), channels[i - 1]);
        EXPECT_EQ(block(i)->lbl_AlarmKanal->text(), heading(channels[i - 1]));
    }
    EXPECT_EQ(tab->blockWidgetCount(), 4);
    EXPECT_TRUE(ui.messages.empty());
    // The window grew so that no block needs scrolling sideways.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GE(tab->width(), tab->wantedWidth());

    // Everything present and editable.
    AlarmBlockWidget* b = block(1);
    EXPECT_TRUE(b->chk_AlarmAn->isChecked());
    EXPECT_TRUE(b->chk_AlarmAn->isEnabled());
    EXPECT_EQ(b->txb_MinAlarm->text(), "5.0");
    EXPECT_EQ(b->txb_MaxAlarm->text(), "30.0");
    EXPECT_EQ(b->lbl_Unit1->text(), w->dataSet().instrumentChannel(1).KanalEinheit);
    EXPECT_EQ(b->txb_AlarmDelay->text(), "2");
    EXPECT_TRUE(b->chk_AlarmHupe->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{b->txb_MinAlarm, b->txb_MaxAlarm, b->txb_AlarmDelay,
                                                      b->chk_AlarmHupe, b->lbl_minute}) {
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }

    // Switched off: heading and an unticked switch only.
    b = block(3);
    EXPECT_FALSE(b->chk_AlarmAn->isHidden());
    EXPECT_FALSE(b->chk_AlarmAn->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{b->txb_MinAlarm, b->txb_MaxAlarm, b->txb_AlarmDelay,
                                                      b->chk_AlarmHupe, b->lbl_AlarmMax})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();

    // Limits the instrument refuses to take back are shown, not editable;
    // the channel's two decimals are used.
    b = block(4);
    EXPECT_EQ(b->txb_MinAlarm->text(), "4.00");
    EXPECT_FALSE(b->txb_MinAlarm->isHidden());
    EXPECT_FALSE(b->txb_MinAlarm->isEnabled());
    EXPECT_FALSE(b->txb_MaxAlarm->isEnabled());
    EXPECT_TRUE(b->txb_AlarmDelay->isHidden());

    // A second click rebuilds the same blocks, no more.
    emit w->Register->tabBarClicked(frm_QDM::TabAlarm);
    EXPECT_EQ(s.AlarmBlockzahl(), 4);
    EXPECT_EQ(tab->blockWidgetCount(), 4);
}

TEST_F(AlarmTabTest, SwitchedOffChannelShowsLimitsAfterTicking)
{
    openAlarmLogger();
    AlarmBlockWidget* b = block(3);
    ASSERT_TRUE(b->txb_MinAlarm->isHidden());
    b->chk_AlarmAn->click();
    EXPECT_TRUE(simAlarm(4).on);
    EXPECT_TRUE(b->chk_AlarmAn->isChecked());
    EXPECT_EQ(b->txb_MinAlarm->text(), "10.0");
    EXPECT_EQ(b->txb_MaxAlarm->text(), "90.0");
    EXPECT_EQ(b->txb_AlarmDelay->text(), "1");
    EXPECT_FALSE(b->txb_MinAlarm->isHidden());
    EXPECT_FALSE(b->chk_AlarmHupe->isHidden());
    EXPECT_FALSE(b->chk_AlarmHupe->isChecked());

    // And off again: the limits go.
    b->chk_AlarmAn->click();
    EXPECT_FALSE(simAlarm(4).on);
    EXPECT_TRUE(b->txb_MinAlarm->isHidden());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AlarmTabTest, NoAlarmInformationAndTheProgram209Rule)
{
    auto instrument = [](int address, int program, double version, bool alarm) {
        return QStringLiteral(R"({"address": %1, "identity": "0x33100101", "program": %2, "version": %3,
            "channels": [{"kind": 1, "unit": 1, "range": [0, 50]%4},
                         {"kind": 1, "unit": 1, "range": [0, 50]%4}]})")
            .arg(address).arg(program).arg(version)
            .arg(alarm ? R"(, "alarm": {"on": true, "min": 1, "max": 9})" : "");
    };
    useInstruments(QStringList{instrument(1, 310, 24, false), instrument(3, 209, 31, true),
                               instrument(5, 209, 30, true), instrument(7, 209, 32, true),
                               instrument(9, 210, 31, true)}
                       .join(','));
    const struct { int16_t address; int blocks; } cases[] = {{1, 0}, {3, 0}, {5, 0}, {7, 2}, {9, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        frm_QDM* win = open(c.address);
        ASSERT_TRUE(win);
        const int64_t before = bus->transmitCount();
        emit win->Register->tabBarClicked(frm_QDM::TabAlarm);
        AlarmTab* t = win->alarmTab;
        EXPECT_EQ(t->settings().AlarmBlockzahl(), c.blocks);
        if (c.blocks == 0) {
            EXPECT_EQ(t->statusLabel()->text(), T(1732) + '\n' + T(1733));
            EXPECT_FALSE(t->statusLabel()->isHidden());
            EXPECT_TRUE(t->blockWidget(1)->chk_AlarmAn->isHidden());
            // Only the two probing reads per channel; the block reads do
            // not ask the instrument at all.
            EXPECT_EQ(bus->transmitCount() - before, 4);
        } else {
            EXPECT_FALSE(t->blockWidget(2)->txb_MaxAlarm->isHidden());
        }
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AlarmTabTest, UpperLimitBeyondWhatTheInstrumentTakesShowsItsValue)
{
    openAlarmLogger();
    AlarmBlockWidget* b = block(1);
    b->txb_MaxAlarm->setText("80");
    pressEnter(b->txb_MaxAlarm);
    EXPECT_EQ(b->txb_MaxAlarm->text(), "50.0");
    EXPECT_EQ(simAlarm(1).max, 50);
    EXPECT_EQ(simAlarm(1).min, 5);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1735));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(tab->settings().AlarmMaxZuletzt(1), 50);
    EXPECT_EQ(tab->settings().AlarmMinZuletzt(1), 5);

    // A lower limit below what it takes: text 1736.
    b->txb_MinAlarm->setText("-3");
    pressEnter(b->txb_MinAlarm);
    EXPECT_EQ(b->txb_MinAlarm->text(), "0.0");
    EXPECT_EQ(simAlarm(1).min, 0);
    EXPECT_EQ(ui.lastMessage()->text, T(1736));
}

TEST_F(AlarmTabTest, LeavingUnchangedBoxesSendsNothingOnceBothWereWritten)
{
    openAlarmLogger();
    AlarmBlockWidget* b = block(1);
    b->txb_MinAlarm->setText("6");
    b->txb_MaxAlarm->setText("25");
    pressEnter(b->txb_MaxAlarm);
    EXPECT_EQ(simAlarm(1).min, 6);
    EXPECT_EQ(simAlarm(1).max, 25);

    const int64_t before = bus->transmitCount();
    leave(b->txb_MinAlarm);
    leave(b->txb_MaxAlarm);
    pressEnter(b->txb_MinAlarm);
    EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(1, "6.0", "25.0"), -1);
    EXPECT_EQ(bus->transmitCount(), before);

    // An edit is written again.
    b->txb_MaxAlarm->setText("26");
    leave(b->txb_MaxAlarm);
    EXPECT_EQ(simAlarm(1).max, 26);
    EXPECT_GT(bus->transmitCount(), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AlarmTabTest, NonNumericLimitIsRefusedAndNothingSent)
{
    openAlarmLogger();
    const struct { const char* min; const char* max; } cases[] = {
        {"5", "abc"}, {"", "30"}, {"1..5", "30"}, {"5", "1e999"}, {"5", "30 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.min) + " / " + c.max);
        ui.messages.clear();
        const int64_t before = bus->transmitCount();
        EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(1, c.min, c.max), 0);
        EXPECT_EQ(bus->transmitCount(), before);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, T(1737));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    }
    EXPECT_EQ(simAlarm(1).max, 30);

    // Limits that cannot be written are never sent, whatever the text.
    const int64_t before = bus->transmitCount();
    EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(4, "1", "2"), -1);
    EXPECT_EQ(bus->transmitCount(), before);
}

TEST_F(AlarmTabTest, HornOfBlock2FailingReadsBlock2Again)
{
    openAlarmLogger();
    // Block 2 is channel 3 at address 3; only its horn write fails, once.
    bus->instrument(1)->forceStatus(160, -5, 3, 1, 3);
    block(1)->chk_AlarmHupe->setChecked(false); // a stale box elsewhere must stay as it is
    AlarmBlockWidget* b = block(2);
    ASSERT_FALSE(b->chk_AlarmHupe->isChecked());
    b->chk_AlarmHupe->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, buslink::BusStatusText(-5));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(simAlarm(3).horn);
    EXPECT_FALSE(b->chk_AlarmHupe->isChecked()) << "block 2 shows the instrument's setting again";
    EXPECT_FALSE(block(1)->chk_AlarmHupe->isChecked()) << "block 1 was not read";

    // A horn write that works is not followed by a read.
    const int64_t before = bus->transmitCount();
    b->chk_AlarmHupe->click();
    EXPECT_TRUE(simAlarm(3).horn);
    EXPECT_EQ(bus->transmitCount() - before, 1);
}

TEST_F(AlarmTabTest, AChannelWhoseReadFailsLeavesNoGapInTheBlocks)
{
    useInstruments(kAlarmLogger);
    w = open(1);
    ASSERT_TRUE(w);
    tab = w->alarmTab;
    // Channel 1 answers the probing reads but fails on its upper limit.
    bus->instrument(1)->forceStatus(23, -5, 1);
    emit w->Register->tabBarClicked(frm_QDM::TabAlarm);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, buslink::BusStatusText(-5));
    AlarmSettings& s = tab->settings();
    ASSERT_EQ(s.AlarmBlockzahl(), 3);
    EXPECT_EQ(s.AlarmKanal(1), 3);
    EXPECT_EQ(s.AlarmKanal(2), 4);
    EXPECT_EQ(s.AlarmKanal(3), 5);
    EXPECT_EQ(s.AlarmKanal(4), 0);
    EXPECT_EQ(tab->blockWidgetCount(), 3);
    EXPECT_EQ(block(1)->lbl_AlarmKanal->text(), heading(3));
    EXPECT_EQ(block(1)->txb_MaxAlarm->text(), "35.0");
    EXPECT_EQ(block(3)->lbl_AlarmKanal->text(), heading(5));

    // Every channel failing: the reading text does not stay behind.
    bus->instrument(1)->forceStatus(32, -5);
    ui.messages.clear();
    emit w->Register->tabBarClicked(frm_QDM::TabAlarm);
    EXPECT_EQ(s.AlarmBlockzahl(), 0);
    EXPECT_EQ(tab->statusLabel()->text(), QString());
}

TEST_F(AlarmTabTest, AFailedLimitWriteShowsWhatTheInstrumentNowHolds)
{
    // The upper limit (25) fails, or the lower one (6) after the upper was
    // written: the limits were already opened to the measuring range, which
    // this instrument holds at 0 .. 50.
    const struct { int code; int selector; double min, max; } cases[] = {{103, 25, 0, 50}, {102, 6, 0, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ui.messages.clear();
        openAlarmLogger();
        bus->instrument(1)->forceStatus(c.code, -5, 1, 1, c.selector);
        AlarmBlockWidget* b = block(1);
        b->txb_MinAlarm->setText("6");
        b->txb_MaxAlarm->setText("25");
        EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(1, "6", "25"), 0);
        EXPECT_EQ(simAlarm(1).min, c.min);
        EXPECT_EQ(simAlarm(1).max, c.max);
        EXPECT_EQ(b->txb_MinAlarm->text(), FormatByDecimals(c.min, 1));
        EXPECT_EQ(b->txb_MaxAlarm->text(), FormatByDecimals(c.max, 1));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, buslink::BusStatusText(-5) + '\n' + T(1734));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
        // What the boxes show is what the instrument holds: leaving them
        // sends nothing; typing the wanted limits again writes them.
        const int64_t before = bus->transmitCount();
        EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(1, b->txb_MinAlarm->text(), b->txb_MaxAlarm->text()), -1);
        EXPECT_EQ(bus->transmitCount(), before);
        EXPECT_EQ(tab->settings().AlarmgrenzenSchreiben(1, "6", "25"), -1);
        EXPECT_EQ(simAlarm(1).min, 6);
        EXPECT_EQ(simAlarm(1).max, 25);
        w->close();
    }
}

TEST_F(AlarmTabTest, DelayIsWrittenOnLeavingItsBox)
{
    openAlarmLogger();
    QLineEdit* box = block(1)->txb_AlarmDelay;
    box->setText("zwei");
    leave(box);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Alarmverzoegerung ist keine gültige Zahl!"));
    EXPECT_EQ(simAlarm(1).delay, 2);

    box->setText("500");
    leave(box);
    EXPECT_EQ(simAlarm(1).delay, 99);
    EXPECT_EQ(box->text(), "99");
    EXPECT_EQ(ui.lastMessage()->text, QStringLiteral("Alarmverzögerung wurde vom Gerät verändert"));
    EXPECT_EQ(tab->settings().AlarmVerzZuletzt(1), 99);

    const int64_t before = bus->transmitCount();
    leave(box);
    EXPECT_EQ(bus->transmitCount(), before);
    box->setText("7");
    leave(box);
    EXPECT_EQ(simAlarm(1).delay, 7);

    // A refused write leaves the last value and reports the status.
    bus->instrument(1)->forceStatus(104, -5, 1, 1);
    box->setText("8");
    leave(box);
    EXPECT_EQ(simAlarm(1).delay, 7);
    EXPECT_EQ(ui.lastMessage()->text, buslink::BusStatusText(-5));
    EXPECT_EQ(ui.lastMessage()->icon, ui::Icon::Warning);
}

// ---- focus and tab changes driven as a user drives them ---------------------------

namespace {

struct AlarmFocusTest : AlarmTabTest {
    void activate()
    {
        mdi->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }
    // Clicks into the box and types `text` over what it shows.
    void typeInto(QLineEdit* box, const QString& text)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void clickTab(int index)
    {
        QTabBar* bar = w->Register->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        settle();
    }
};

} // namespace

TEST_F(AlarmFocusTest, AFailedWriteKeepsTheFocusAndSaysOnlyWhatIsKnown)
{
    // Lower limit left with Tab while the plug is out: the write fails, and
    // so does the read-back. Upper limit left with Shift+Tab while only its
    // write fails: the read-back shows what the instrument holds.
    struct Case {
        const char* name;
        bool pullPlug;
        AlarmField edited;
        const char* typed;
        Qt::Key leaveBy;
        int16_t status;
        bool known;
    };
    const Case cases[] = {{"plug pulled", true, AlarmField::Min, "6", Qt::Key_Tab, -23, false},
                          {"upper refused", false, AlarmField::Max, "25", Qt::Key_Backtab, -5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        openAlarmLogger();
        activate();
        AlarmBlockWidget* b = block(1);
        QLineEdit* box = c.edited == AlarmField::Min ? b->txb_MinAlarm : b->txb_MaxAlarm;
        typeInto(box, c.typed);
        if (c.pullPlug)
            bus->instrument(1)->pullPlug();
        else
            bus->instrument(1)->forceStatus(103, c.status, 1, 1, 25);
        QTest::keyClick(box, c.leaveBy);
        settle();

        EXPECT_EQ(QApplication::focusWidget(), box) << "the next keystroke goes into the offending box";
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text,
                  buslink::BusStatusText(c.status) + '\n' + T(c.known ? 1734 : 1630));
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
        EXPECT_EQ(b->lbl_AlarmUnbekannt->isHidden(), c.known);
        if (c.known) {
            // What the boxes show is what the instrument holds (opened to 0 .. 50).
            EXPECT_EQ(b->txb_MaxAlarm->text(), "50.0");
            EXPECT_EQ(simAlarm(1).max, 50);
        } else {
            EXPECT_EQ(b->lbl_AlarmUnbekannt->text(), T(1631));
            EXPECT_EQ(box->text(), c.typed) << "the typed value stays for a second try";
            shots::save(w->parentWidget(), QStringLiteral("device-alarm-limits-unknown-en"));
            // Back on the bus: leaving the box writes what it shows, even
            // though nothing was edited since, and the mark goes.
            bus->instrument(1)->plugIn();
            QTest::keyClick(box, Qt::Key_Tab);
            settle();
            EXPECT_EQ(simAlarm(1).min, 6);
            EXPECT_EQ(simAlarm(1).max, 30);
            EXPECT_TRUE(b->lbl_AlarmUnbekannt->isHidden());
            EXPECT_EQ(ui.messages.size(), 1u);
        }
        w->close();
    }
}

TEST_F(AlarmFocusTest, ClickingTheAlarmTabAgainWritesWhatWasTypedFirst)
{
    // Block 1 is rebuilt in place, block 2 is made anew: in neither may the
    // typed limit be lost, nor may a queued write send the rebuilt values.
    const struct { int block; int channel; AlarmField f; const char* typed; double min, max; } cases[] = {
        {1, 1, AlarmField::Min, "7", 7, 30}, {2, 3, AlarmField::Max, "33", -5, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        openAlarmLogger();
        activate();
        AlarmBlockWidget* b = block(c.block);
        typeInto(c.f == AlarmField::Min ? b->txb_MinAlarm : b->txb_MaxAlarm, c.typed);
        clickTab(frm_QDM::TabAlarm);
        EXPECT_EQ(simAlarm(c.channel).min, c.min);
        EXPECT_EQ(simAlarm(c.channel).max, c.max);
        EXPECT_EQ(block(c.block)->txb_MinAlarm->text(), FormatByDecimals(c.min, 1));
        EXPECT_EQ(block(c.block)->txb_MaxAlarm->text(), FormatByDecimals(c.max, 1));
        // Nothing further goes to the instrument once the events have run.
        const int64_t before = bus->transmitCount();
        settle();
        EXPECT_EQ(bus->transmitCount(), before);
        EXPECT_TRUE(ui.messages.empty());
        w->close();
    }
}

TEST_F(AlarmFocusTest, EveryWayToTheAlarmTabReadsItOnce)
{
    useInstruments(kAlarmLogger);
    w = open(1);
    ASSERT_TRUE(w);
    tab = w->alarmTab;
    activate();
    QTabBar* bar = w->Register->tabBar();
    w->Register->setCurrentIndex(frm_QDM::TabKommentar);
    int64_t before = bus->transmitCount();
    clickTab(frm_QDM::TabAlarm);
    const int64_t perRead = bus->transmitCount() - before;
    ASSERT_GT(perRead, 0);
    ASSERT_EQ(tab->settings().AlarmBlockzahl(), 4);

    const struct { const char* name; std::function<void()> go; } ways[] = {
        {"arrow key on the tab bar", [&] { QTest::keyClick(bar, Qt::Key_Right); }},
        // (Ctrl+Tab belongs to the window area: it goes to the next window.)
        {"the program choosing it", [&] { w->Register->setCurrentIndex(frm_QDM::TabAlarm); }},
        {"click on the tab", [&] { clickTab(frm_QDM::TabAlarm); }},
        {"click on the tab showing", [&] { clickTab(frm_QDM::TabAlarm); }},
    };
    double max = 40;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        if (std::string(way.name) != "click on the tab showing")
            w->Register->setCurrentIndex(frm_QDM::TabKommentar);
        simAlarm(1).max = ++max;
        before = bus->transmitCount();
        way.go();
        settle();
        EXPECT_EQ(w->Register->currentIndex(), frm_QDM::TabAlarm);
        EXPECT_EQ(block(1)->txb_MaxAlarm->text(), FormatByDecimals(max, 1));
        EXPECT_EQ(bus->transmitCount() - before, perRead);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AlarmTabTest, ADataFileWindowHasNoAlarmTab)
{
    ASSERT_EQ(kxdata::DatenDateiOeffnen(QStringLiteral(KORVEX_FIXTURES_DIR "/bmd/cyclic_2ch.bmd")), 0);
    frm_QDM* file = dynamic_cast<frm_QDM*>(registry().device(1));
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->tabVisible(frm_QDM::TabAlarm));
    EXPECT_FALSE(file->Register->isTabVisible(frm_QDM::TabAlarm));
    // An instrument's window keeps it.
    useInstruments(kAlarmLogger);
    frm_QDM* inst = open(1);
    ASSERT_TRUE(inst);
    EXPECT_TRUE(inst->Register->isTabVisible(frm_QDM::TabAlarm));
}

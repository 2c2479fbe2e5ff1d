// The calibration tab on the demo bus: reading interval and history, the
// decoding by instrument group, the interval rule and the history text file.

#include "WindowFixture.h"

#include "devicewindow/CalibrationHistory.h"
#include "devicewindow/CalibrationTab.h"
#include "logger/LoggerState.h"
#include "platform/AnsiCodec.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace devicewindow;
using texts::T;

TEST(CalibrationRules, ValueCellsFollowTheInstrumentGroup)
{
    regional::set(RegionalFormats{});
    windowtest::Language english(2000);
    using G = CalibrationGroup;
    auto words = [](int w5, int w6, int w7, int w8) {
        return CalibrationWords{0, 0, 0, 0, uint16_t(w5), uint16_t(w6), uint16_t(w7), uint16_t(w8)};
    };
    const struct { G group; CalibrationWords w; QStringList cells; } cases[] = {
        // pH: asymmetry in 1/20 mV, words from 16001 on are negative.
        {G::PH, words(65286, 58210, 57790, 98), {"-12.50 mV", "-58.210 mV/pH", "-57.790 mV/pH", "098 %"}},
        {G::PH, words(16001, 57500, 57100, 5), {"-2476.75 mV", "-57.500 mV/pH", "-57.100 mV/pH", "005 %"}},
        {G::PH, words(16000, 0, 0, 100), {"800.00 mV", "0.000 mV/pH", "0.000 mV/pH", "100 %"}},
        {G::None, words(120, 57900, 57500, 95), {"6.00 mV", "-57.900 mV/pH", "-57.500 mV/pH", "095 %"}},
        // Oxygen: zero point unscaled, slopes in 1/1000.
        {G::DissolvedOxygen, words(65535, 1011, 990, 94), {"-1", "1.011", "0.990", "094 %"}},
        {G::Oxygen, words(16001, 1004, 998, 97), {"-49535", "1.004", "0.998", "097 %"}},
        // Conductivity: mode decides the cell value's scale, the range code
        // the calibration value's; unknown codes leave the cell empty.
        {G::CellConstant, words(0, 4810, 1290, 1), {"4.810 1/cm", "1290 mS/cm"}},
        {G::CellConstant, words(1, 4750, 1413, 4), {"0.4750 1/cm", "1413 µS/cm"}},
        {G::CellConstant, words(2, 9000, 1113, 9), {"0.09000 1/cm", ""}},
        {G::CellConstant, words(4, 9000, 128, 0), {"", "1280.0 mS/cm"}},
        {G::CellCorrection, words(3, 1003, 147, 5), {"0.010030", "14.7 µS/cm"}},
        {G::CellCorrection, words(1, 985, 1288, 3), {"0.9850", "12.88 mS/cm"}},
        {G::CellCorrection, words(0, 1012, 12, 2), {"10.120", "1.2 mS/cm"}},
        {G::CellCorrection, words(0, 1012, 1275, 7), {"10.120", "1.275 µS/cm"}},
        {G::CellCorrection, words(0, 1012, 1275, 6), {"10.120", "12.75 µS/cm"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells.join(" | ").toStdString());
        EXPECT_EQ(calibrationValueCells(c.group, c.w), c.cells);
    }
    EXPECT_EQ(calibrationSignedWord(16000), 16000);
    EXPECT_EQ(calibrationSignedWord(16001), 16001 - 65536);

    // The user's decimal separator.
    RegionalFormats comma;
    comma.decimalSeparator = ',';
    regional::set(comma);
    EXPECT_EQ(calibrationValueCells(G::Oxygen, words(2, 1004, 998, 97))[1], "1,004");
    regional::reloadFromSystem();
}

TEST(CalibrationRules, IntervalUpTo730DaysOnlyForFourIdentityBlocks)
{
    regional::set(RegionalFormats{});
    const struct { uint32_t id; const char* text; std::optional<int32_t> value; } cases[] = {
        {0x34400C01, "730", 730}, {0x34500001, "730", 730}, {0x37300001, "730", 730},
        {0x94500001, "730", 730}, {0x94400001, "730", std::nullopt}, {0x34600001, "730", std::nullopt},
        {0x33700A15, "730", std::nullopt}, {0x33700A15, "366", 366}, {0x34400C01, "731", std::nullopt},
        {0x34400C01, "366.5", std::nullopt}, {0x33700A15, "366.5", std::nullopt}, {0x33700A15, "0", 0},
        {0x33700A15, " 12 ", 12}, {0x33700A15, "12.0", 12}, {0x33700A15, "-1", std::nullopt},
        {0x33700A15, "abc", std::nullopt}, {0x33700A15, "", std::nullopt}, {0x33700A15, "-", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        EXPECT_EQ(calibrationIntervalValue(c.text, int32_t(c.id)), c.value);
    }
    regional::reloadFromSystem();
}

namespace {

struct CalibrationTabTest : windowtest::WindowTest {
    QTemporaryDir dir;

    frm_QDM* openFixture(int16_t address)
    {
        useFixture("calibration-histories.json");
        frm_QDM* w = open(address);
        EXPECT_TRUE(w);
        return w;
    }
    static QString cell(frm_QDM* w, int row, int col)
    {
        const QTableWidgetItem* it = w->grd_KalData->item(row, col);
        return it ? it->text() : QString();
    }
    int maxProgress() const
    {
        return ui.paintedProgress.empty() ? -1 : *std::max_element(ui.paintedProgress.begin(), ui.paintedProgress.end());
    }
    uint16_t settingsWord(int16_t base, int word) { return bus->instrument(base)->calibration.banks[0][size_t(word)]; }
};

} // namespace

TEST_F(CalibrationTabTest, PhHistoryWithTwoEntriesIsShownAndSavedAsText)
{
    mdi->resize(1400, 900); // room for the window to grow
    QCoreApplication::processEvents();
    frm_QDM* w = openFixture(3);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->tabVisible(frm_QDM::TabKalibrierung));
    EXPECT_TRUE(w->txb_CalInterval->isHidden());
    EXPECT_FALSE(w->btn_KalData_saveFile->isEnabled());
    w->btn_KalData_laden->click();

    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->txb_CalInterval->text(), "180");
    EXPECT_FALSE(w->txb_CalInterval->isHidden());
    EXPECT_TRUE(w->txb_CalInterval->isEnabled());
    EXPECT_FALSE(w->btn_CalInterval_speichern->isHidden());
    EXPECT_FALSE(w->btn_CalInterval_speichern->isEnabled());
    ASSERT_EQ(w->grd_KalData->rowCount(), 2);
    const double date = 45342.0 + (9 * 60 + 15) / 1440.0;
    const QStringList row0{"01", logger::AllgemeinesDatumText(date), "-12.50 mV", "-58.210 mV/pH",
                           "-57.790 mV/pH", "098 %"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cell(w, 0, c), row0[c]) << c;
    EXPECT_EQ(cell(w, 1, 0), "02");
    EXPECT_EQ(cell(w, 1, 2), "-2476.75 mV") << "16001 counts as 16001 - 65536";
    EXPECT_TRUE(w->btn_KalData_saveFile->isEnabled());
    EXPECT_EQ(maxProgress(), 12) << "two of sixteen entries";
    // The window grew so that the tab shows every column whole.
    w->Register->setCurrentIndex(frm_QDM::TabKalibrierung);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_GE(w->calibrationTab->width(), w->calibrationTab->wantedWidth());

    const QString path = dir.filePath("history.txt");
    ui.fileNames.push_back(path);
    w->btn_KalData_saveFile->click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, T(1006));
    EXPECT_TRUE(ui.fileRequests[0].filter.contains("*.txt"));
    EXPECT_TRUE(ui.messages.empty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 9) << "5 heading lines, 3 table lines, nothing after the last CR LF";
    EXPECT_TRUE(lines[8].isEmpty());
    EXPECT_EQ(lines[0], programFileName().toLatin1() + "\r");
    EXPECT_EQ(lines[3], T(1971).toLatin1() + "\r");
    EXPECT_EQ(lines[4], ansi::encode(w->lbl_Typ->text()) + "\r");
    QStringList heads;
    for (int c = 0; c < 6; ++c)
        heads << w->grd_KalData->horizontalHeaderItem(c)->text() + '\t';
    EXPECT_EQ(lines[5], ansi::encode(heads.join(QString())) + "\r");
    EXPECT_EQ(lines[6], ansi::encode(row0.join('\t') + '\t') + "\r");
    for (int i = 5; i <= 7; ++i) {
        EXPECT_EQ(lines[i].count('\t'), 6) << i;
        EXPECT_TRUE(lines[i].endsWith("\t\r")) << i;
    }

    // Saving the history file changes nothing about the window's data.
    EXPECT_EQ(registry().DeviceSlot[w->MyIndex()].Unsaved, 0);
    EXPECT_TRUE(w->Filename().isEmpty());
    // Cancelling the dialog returns 2 without a message.
    EXPECT_EQ(w->calibrationTab->pHHistorieSpeichernUnter(), 2);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CalibrationTabTest, AWindowWideningForTheHistoryStaysInsideTheArea)
{
    mdi->resize(900, 600);
    QCoreApplication::processEvents();
    frm_QDM* w = openFixture(7); // oxygen: the widest history
    ASSERT_TRUE(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    const QRect room = mdi->mdiArea()->viewport()->rect();
    // Placed at the right edge of the area, as a user may leave it.
    sub->move(room.width() - sub->width(), 0);
    w->Register->setCurrentIndex(frm_QDM::TabKalibrierung);
    w->btn_KalData_laden->click();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(room.contains(sub->geometry()))
        << sub->x() << "+" << sub->width() << " in " << room.width();
    // The "save to device" button is on the screen.
    const QRect button(w->btn_CalInterval_speichern->mapTo(mdi->mdiArea()->viewport(), QPoint(0, 0)),
                       w->btn_CalInterval_speichern->size());
    EXPECT_TRUE(room.contains(button));
}

TEST_F(CalibrationTabTest, HistoryFileIsWindows1250WhileCzechIsTheLanguage)
{
    windowtest::Language czech(3000);
    frm_QDM* w = openFixture(3);
    ASSERT_TRUE(w);
    w->btn_KalData_laden->click();
    const QString path = dir.filePath("historie.txt");
    ui.fileNames.push_back(path);
    w->btn_KalData_saveFile->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_GE(lines.size(), 6);
    // "č." heading of column 0: 0xE8 in Windows-1250, no stand-in "?".
    EXPECT_TRUE(lines[5].startsWith("\xE8.\t")) << lines[5].toStdString();
    EXPECT_EQ(ansi::decode(lines[5], ansi::CodePage::Cp1250).left(2), QString::fromUtf8("č."));
}

TEST_F(CalibrationTabTest, EmptyHistoryShowsOnlyTheInterval)
{
    frm_QDM* w = openFixture(1);
    ASSERT_TRUE(w);
    w->btn_KalData_laden->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(w->txb_CalInterval->text(), "180");
    EXPECT_FALSE(w->txb_CalInterval->isHidden());
    EXPECT_EQ(w->grd_KalData->rowCount(), 0);
    EXPECT_FALSE(w->btn_KalData_saveFile->isEnabled());
}

TEST_F(CalibrationTabTest, MoreThanSixteenEntriesAreReadAsSixteen)
{
    frm_QDM* w = openFixture(7); // reports 40 entries
    ASSERT_TRUE(w);
    // Entry 17 would begin at word 130: a read there would be reported.
    bus->instrument(7)->forceStatus(248, -99, -1, 0, 130);
    w->btn_KalData_laden->click();
    EXPECT_EQ(w->grd_KalData->rowCount(), 16);
    EXPECT_EQ(w->calibrationTab->history().KalEintraege, 16);
    EXPECT_EQ(w->calibrationTab->history().reportedEntries, 40);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1990) + " 40");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(maxProgress(), 100);
    // Selectors 256 and up would have switched the bank and written the
    // settings: the interval is still the instrument's own.
    EXPECT_EQ(settingsWord(7, 2), 30);
    EXPECT_EQ(settingsWord(7, 1), 0);
    EXPECT_EQ(bus->instrument(7)->calibration.selectedBank, 2);
}

TEST_F(CalibrationTabTest, AFailingWordIsReportedAndTheReadGoesOn)
{
    frm_QDM* w = openFixture(3);
    ASSERT_TRUE(w);
    bus->instrument(3)->forceStatus(248, -24, -1, 0, 12); // entry 2, w3
    w->btn_KalData_laden->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Fehler -24 bei 2");
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::None);
    // Entry 2 lacks a word: it is not shown with made-up values.
    ASSERT_EQ(w->grd_KalData->rowCount(), 1);
    EXPECT_EQ(cell(w, 0, 0), "01");
    EXPECT_TRUE(w->btn_KalData_saveFile->isEnabled());
    // The read went on after the failed word: the entry's last word was asked.
    EXPECT_EQ(maxProgress(), 12);
}

TEST_F(CalibrationTabTest, ALostConnectionStopsTheReadWithOneMessage)
{
    // The plug goes after the bank, interval and count requests (4 answers)
    // and `words` words of the history.
    const struct { int words; int rows; QString rest; } cases[] = {
        {8 + 3, 1, "2"},      // in entry 2 (of 2)
        {3, 0, "1 - 2"},      // in entry 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        ui.messages.clear();
        frm_QDM* w = openFixture(3);
        ASSERT_TRUE(w);
        bus->instrument(3)->pullPlugAfter(248, 4 + c.words);
        const int64_t before = bus->transmitCount();
        w->btn_KalData_laden->click();
        EXPECT_EQ(bus->transmitCount() - before, 4 + c.words + 1) << "no request after the first lost one";
        ASSERT_EQ(ui.messages.size(), 1u);
        const int entry = c.words / 8 + 1;
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("Fehler -23 bei %1\n").arg(entry) + T(1632) + ' ' + c.rest);
        ASSERT_EQ(w->grd_KalData->rowCount(), c.rows);
        for (int r = 0; r < c.rows; ++r)
            EXPECT_EQ(cell(w, r, 2), "-12.50 mV");
        EXPECT_EQ(w->btn_KalData_saveFile->isEnabled(), c.rows > 0);
        bus->instrument(3)->plugIn();
        w->close();
    }
}

TEST_F(CalibrationTabTest, EveryGroupIsDecodedByItsOwnRulesThroughTheTab)
{
    using G = CalibrationGroup;
    const struct { int16_t address; G group; G other; int columns; } cases[] = {
        {3, G::PH, G::Oxygen, 6}, {5, G::CellConstant, G::CellCorrection, 4}, {7, G::DissolvedOxygen, G::PH, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        frm_QDM* w = openFixture(c.address);
        ASSERT_TRUE(w);
        w->btn_KalData_laden->click();
        ASSERT_EQ(w->grd_KalData->columnCount(), c.columns);
        ASSERT_GT(w->grd_KalData->rowCount(), 0);
        const std::vector<uint16_t>& bank = bus->instrument(c.address)->calibration.banks[2];
        bool differs = false;
        for (int r = 0; r < w->grd_KalData->rowCount(); ++r) {
            CalibrationWords words{};
            for (int k = 0; k < 8; ++k)
                words[size_t(k)] = bank[size_t(8 * r + 2 + k)];
            const QStringList expected = calibrationValueCells(c.group, words);
            QStringList shown;
            for (int col = 2; col < c.columns; ++col)
                shown << cell(w, r, col);
            EXPECT_EQ(shown, expected) << r;
            differs = differs || calibrationValueCells(c.other, words) != expected;
        }
        EXPECT_TRUE(differs) << "the fixture must tell the groups apart";
    }
}

TEST_F(CalibrationTabTest, AFailedSaveFromTheTabKeepsTheOldFile)
{
    frm_QDM* w = openFixture(3);
    ASSERT_TRUE(w);
    w->btn_KalData_laden->click();
    const QString path = dir.filePath("history.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old history\r\n");
    }
    // The write stops half way, as on a full disk (here: the file size limit).
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ui.fileNames.push_back(path);
    w->btn_KalData_saveFile->click();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, T(1006));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old history\r\n"));
}

TEST_F(CalibrationTabTest, BankOrIntervalFailureStopsTheRead)
{
    const struct { int selector; int16_t status; bool intervalShown; } cases[] = {
        {256, -23, false}, {2, -5, false}, {1, -7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selector);
        ui.messages.clear();
        frm_QDM* w = openFixture(3);
        ASSERT_TRUE(w);
        bus->instrument(3)->forceStatus(248, c.status, -1, 1, c.selector);
        w->btn_KalData_laden->click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, QStringLiteral("Fehler %1 bei ErrPoint 1").arg(c.status));
        EXPECT_EQ(ui.messages[0].title, "KalData_laden");
        EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(w->txb_CalInterval->isHidden(), !c.intervalShown);
        EXPECT_EQ(w->grd_KalData->rowCount(), 0);
        EXPECT_FALSE(w->btn_KalData_saveFile->isEnabled());
        w->close();
    }
}

TEST_F(CalibrationTabTest, IntervalIsCheckedAsTypedAndSavedToTheInstrument)
{
    frm_QDM* w = openFixture(5); // conductivity 0x344: up to 730 days
    ASSERT_TRUE(w);
    w->btn_KalData_laden->click();
    const struct { const char* text; bool enabled; } typed[] = {
        {"730", true}, {"731", false}, {"366.5", false}, {"-3", false}, {"x", false}, {"400", true}};
    for (const auto& t : typed) {
        w->txb_CalInterval->setText(t.text);
        EXPECT_EQ(w->btn_CalInterval_speichern->isEnabled(), t.enabled) << t.text;
    }
    w->txb_CalInterval->setText("730");
    w->btn_CalInterval_speichern->click();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(settingsWord(5, 2), 730);
    EXPECT_EQ(w->txb_CalInterval->text(), "730");

    // The instrument may keep a shorter one; the box shows what it stored.
    bus->instrument(5)->calibration.maxIntervalDays = 500;
    w->txb_CalInterval->setText("600");
    w->btn_CalInterval_speichern->click();
    EXPECT_EQ(w->txb_CalInterval->text(), "500");

    bus->instrument(5)->forceStatus(248, -5, -1, 1, 258);
    w->txb_CalInterval->setText("100");
    w->btn_CalInterval_speichern->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Fehler -5 bei ErrPoint 1");
    EXPECT_EQ(ui.messages[0].title, "KalData_speichern");
    EXPECT_EQ(settingsWord(5, 2), 500);

    // A pH instrument: 366 at most.
    frm_QDM* ph = open(3);
    ASSERT_TRUE(ph);
    ph->btn_KalData_laden->click();
    ph->txb_CalInterval->setText("730");
    EXPECT_FALSE(ph->btn_CalInterval_speichern->isEnabled());
    ph->txb_CalInterval->setText("366");
    EXPECT_TRUE(ph->btn_CalInterval_speichern->isEnabled());
}

TEST_F(CalibrationTabTest, ASaveThatCannotBeWrittenIsReportedWithItsNumber)
{
    frm_QDM* w = openFixture(3);
    ASSERT_TRUE(w);
    w->btn_KalData_laden->click();
    ui.fileNames.push_back(dir.filePath("missing/history.txt"));
    const int result = w->calibrationTab->pHHistorieSpeichernUnter();
    EXPECT_NE(result, 0);
    EXPECT_NE(result, 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(appState().ErrorPrefix + QString::number(result) + ": "));
    EXPECT_EQ(ui.messages[0].title, T(1006));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
}

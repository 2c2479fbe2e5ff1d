// Recording on the PC in a real device window on the demo bus, driven by a
// clock the test moves: the dialog, the grid and the measurements panel per
// record, title and status line, a pulled plug, stopping and closing.

#include "WindowFixture.h"

#include "data/BmdFile.h"
#include "data/DataGridView.h"
#include "devicewindow/PcRecordingRecovery.h"
#include "devicewindow/frm_PcAufzeichnung.h"
#include "recording/RecordingFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using devicewindow::frm_PcAufzeichnung;

namespace {

struct PcRecordingWindow : windowtest::WindowTest {
    QTemporaryDir dir;
    recording::ManualClock clock;

    void SetUp() override
    {
        WindowTest::SetUp();
        recording::setRecordingsFolder(dir.filePath(QStringLiteral("data")));
    }
    void TearDown() override
    {
        recording::setRecordingsFolder(QString());
        WindowTest::TearDown();
    }

    // Answers the next "Record on PC" dialog.
    void answerDialog(int seconds, const QString& file, bool ok = true, int unit = 0)
    {
        ui.dialogHandlers.push_back([=](QDialog* d) {
            auto* dlg = dynamic_cast<frm_PcAufzeichnung*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_EQ(dlg->txb_Intervall->value(), 10); // the default
            dlg->txb_Intervall->setValue(seconds);
            dlg->cmb_IntervallEinheit->setCurrentIndex(unit);
            dlg->txb_Datei->setText(file);
            dlg->chk_LiveTrend->setChecked(false);
            (ok ? dlg->btn_Ok : dlg->btn_Cancel)->click();
            return dlg->result();
        });
    }

    frm_QDM* openRecording(int16_t address, const QString& file)
    {
        frm_QDM* w = open(address);
        EXPECT_NE(w, nullptr);
        w->setRecordingClock(&clock);
        answerDialog(10, file);
        w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
        return w;
    }

    void tick(frm_QDM* w)
    {
        clock.advanceMs(10000);
        w->pcRecording()->recorder()->poll();
    }
};

TEST_F(PcRecordingWindow, PhMeterRecordsIntoGridPanelTitleAndFile)
{
    const QString file = dir.filePath(QStringLiteral("ph.bmd"));
    frm_QDM* w = openRecording(10, file);
    ASSERT_TRUE(w->PcAufzeichnungLaeuft());
    EXPECT_EQ(w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->text(), texts::T(1831));
    for (int i = 0; i < 3; ++i)
        tick(w);

    const kxdata::MeasurementDataSet& set = w->dataSet();
    ASSERT_EQ(set.P_Daten_Datensaetze(), 4);
    EXPECT_EQ(w->dataGrid->model()->rowCount(), 4);
    EXPECT_EQ(w->dataGrid->recordCountLabel()->text(), QStringLiteral("4"));
    // The clock started at 09.12.2025 12:00:00; three ticks of 10 s.
    EXPECT_EQ(w->dataGrid->stopLabel()->text(), QStringLiteral("09.12.2025, 12:00:30"));
    // The panel shows the last record's values.
    EXPECT_TRUE(w->grd_Messungen->item(0, 2)->text().startsWith(
        QString::number(set.Daten_Y(1, 4), 'f', 2)))
        << w->grd_Messungen->item(0, 2)->text().toStdString();
    EXPECT_TRUE(w->lbl_PcAufzeichnung->isVisibleTo(w));
    EXPECT_TRUE(w->lbl_PcAufzeichnung->text().contains(QStringLiteral("4 records"))) << w->lbl_PcAufzeichnung->text().toStdString();
    EXPECT_TRUE(w->lbl_PcAufzeichnung->text().contains(texts::T(1848)));
    // The caption stays the window's name; its frame says it records.
    const QString caption = w->windowTitle();
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        EXPECT_EQ(sub->windowTitle(), caption + QStringLiteral(" - ") + texts::T(1832));
    EXPECT_EQ(registry().DeviceSlot[w->MyIndex()].Unsaved, -1);
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".kvjournal")));

    // Stopping from the menu asks nothing and writes the file.
    const size_t before = ui.messages.size();
    w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
    EXPECT_EQ(ui.messages.size(), before);
    EXPECT_FALSE(w->PcAufzeichnungLaeuft());
    EXPECT_EQ(w->Filename(), file);
    EXPECT_EQ(registry().DeviceSlot[w->MyIndex()].Unsaved, 0);
    EXPECT_FALSE(w->lbl_PcAufzeichnung->isVisibleTo(w));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".kvjournal")));
    kxdata::MeasurementDataSet back;
    ASSERT_EQ(kxdata::loadBmd(file, back).status, kxdata::BmdReadResult::Ok);
    ASSERT_EQ(back.P_Daten_Datensaetze(), 4);
    EXPECT_NEAR(back.Daten_T(4) - back.Daten_T(1), 30.0 / 86400.0, 1e-9);
}

TEST_F(PcRecordingWindow, PulledPlugKeepsTheWindowAndLeavesAGapUntilItAnswers)
{
    frm_QDM* w = openRecording(10, dir.filePath(QStringLiteral("gap.bmd")));
    ASSERT_TRUE(w->PcAufzeichnungLaeuft());
    bus->instrument(10)->pullPlug();
    // The main window's clock refresh leaves a recording window open.
    EXPECT_TRUE(w->LeseEchtzeit());
    tick(w);
    EXPECT_TRUE(w->lbl_PcAufzeichnung->text().contains(texts::T(1849)));
    const QString gap = w->dataGrid->model()->gridText(3, 3);
    EXPECT_EQ(gap, buslink::ValueErrorText(recording::kNoAnswerMarker)) << gap.toStdString();
    bus->instrument(10)->plugIn();
    tick(w);
    EXPECT_FALSE(w->lbl_PcAufzeichnung->text().contains(texts::T(1849)));
    EXPECT_EQ(w->dataSet().P_Daten_Datensaetze(), 3);
    EXPECT_FALSE(kxdata::isErrorMarker(w->dataSet().Daten_Y(1, 3)));
    EXPECT_EQ(messagesWith(texts::T(1703)), 0u);
}

TEST_F(PcRecordingWindow, ClosingAsksFirstAndNoKeepsRecording)
{
    const QString file = dir.filePath(QStringLiteral("close.bmd"));
    frm_QDM* w = openRecording(10, file);
    tick(w);
    ui.answers.push_back(ui::Answer::No);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->PcAufzeichnungLaeuft());
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, texts::T(1852));
    ui.answers.push_back(ui::Answer::Yes);
    EXPECT_TRUE(w->close());
    kxdata::MeasurementDataSet back;
    ASSERT_EQ(kxdata::loadBmd(file, back).status, kxdata::BmdReadResult::Ok);
    EXPECT_EQ(back.P_Daten_Datensaetze(), 2);
}

TEST_F(PcRecordingWindow, DialogRefusesIntervalsBeyondADayAndCancelStartsNothing)
{
    frm_QDM* w = open(10);
    w->setRecordingClock(&clock);
    answerDialog(10, QString(), false);
    w->menuItem(QStringLiteral("mnu_MPcAufzeichnung"))->trigger();
    EXPECT_FALSE(w->PcAufzeichnungLaeuft());

    frm_PcAufzeichnung dlg(QStringLiteral("X"));
    dlg.txb_Intervall->setValue(25);
    dlg.cmb_IntervallEinheit->setCurrentIndex(2); // hours
    dlg.btn_Ok->click();
    EXPECT_FALSE(dlg.choice.has_value());
    ASSERT_NE(ui.lastMessage(), nullptr);
    EXPECT_EQ(ui.lastMessage()->text, texts::T(1846));

    struct Case {
        int value, unit;
        std::optional<int32_t> seconds;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{0, 0, std::nullopt}, Case{1440, 1, 86400}, Case{1441, 1, std::nullopt},
                          Case{24, 2, 86400}, Case{5, 1, 300}})
        EXPECT_EQ(devicewindow::intervalOf(c.value, c.unit), c.seconds) << c.value << " unit " << c.unit;
    EXPECT_EQ(devicewindow::recordingFileName(QStringLiteral(" run ")), QStringLiteral("run.bmd"));
    EXPECT_EQ(devicewindow::recordingFileName(QStringLiteral("run.dat")), QStringLiteral("run.dat"));
}

TEST_F(PcRecordingWindow, UnfinishedRecordingIsOfferedAndOpenedAtTheNextStart)
{
    const QString file = dir.filePath(QStringLiteral("crashed.bmd"));
    frm_QDM* w = openRecording(10, file);
    tick(w);
    tick(w);
    // The program dies here: no stop, the journal stays.
    const QString journal = w->pcRecording()->recorder()->options().journal;
    QString opened;
    shellHooks().openDataFile = [&](const QString& p) { opened = p; };
    ui.answers.push_back(ui::Answer::Yes);
    EXPECT_EQ(devicewindow::offerRecordingRecovery(mdi.get()), 1);
    EXPECT_EQ(opened, file);
    EXPECT_FALSE(QFileInfo::exists(journal));
    kxdata::MeasurementDataSet back;
    ASSERT_EQ(kxdata::loadBmd(file, back).status, kxdata::BmdReadResult::Ok);
    EXPECT_EQ(back.P_Daten_Datensaetze(), 3);
    // Nothing left to offer.
    EXPECT_EQ(devicewindow::offerRecordingRecovery(mdi.get()), 0);
    registry().DeviceSlot[w->MyIndex()].Unsaved = 0;
}

} // namespace

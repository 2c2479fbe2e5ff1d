// The print dialog: margin, date and time checks with their texts, the
// stored choices, the two report kinds, printing to a PDF file, and the
// device window's Print command.
#include "data/BmdFile.h"
#include "data/DataFileCommands.h"
#include "data/DataTestSupport.h"
#include "devicewindow/PrintSource.h"
#include "devicewindow/frm_QDM.h"
#include "diagram/Diagram.h"
#include "ordalink/DemoBus.h"
#include "platform/RegionalFormats.h"
#include "print/frm_Print.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;
using texts::T;

namespace {

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        regional::set(RegionalFormats{});
        appState() = AppState{};
        appState().ErrorPrefix = T(1702) + ' ';
        QFile::remove(settings::filePath());
        set = datatest::sampleSet(2, 30, true, false); // 6 July 2009 06:00, one a minute
        set.ZahlenformateBestimmen();
        window.MyName = "/data/halle3.bmd";
        window.P_DatenDatei = true;
    }
    void TearDown() override { regional::reloadFromSystem(); }

    std::unique_ptr<frm_Print> tableDialog()
    {
        auto d = std::make_unique<frm_Print>(1);
        d->setTableSource(window, &set);
        d->setCaptionFor(window.MyName);
        return d;
    }
    void choosePdf(frm_Print& d) { d.cmb_Printer->setCurrentIndex(d.cmb_Printer->count() - 1); }

    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    ScriptedUi ui;
    kxdata::MeasurementDataSet set;
    ReportWindow window;
};

TEST(PageSetup, MarginsAreCheckedInOrderWithTheirTexts)
{
    const QSizeF a4(210, 297);
    struct Case {
        QStringList margins; // top, bottom, left, right
        int text;
        MarginBox focus;
    } cases[] = {
        {{"5", "5", "15", "5"}, 0, MarginBox::Top},
        {{" 7.5 ", "0", "0", "0"}, 0, MarginBox::Top},
        {{"-1", "5", "15", "5"}, 1711, MarginBox::Top},
        {{"5", "abc", "15", "5"}, 1711, MarginBox::Bottom},
        {{"5", "5", "", "5"}, 1711, MarginBox::Left},
        {{"5", "5", "15", "-0.3"}, 1711, MarginBox::Right},
        {{"5", "5", "150", "150"}, 1712, MarginBox::Right},
        {{"5", "5", "100", "100"}, 1712, MarginBox::Right}, // 200 is not below 210 - 10
        {{"5", "5", "100", "99"}, 0, MarginBox::Top},
        {{"150", "140", "15", "5"}, 1712, MarginBox::Top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margins.join(',').toStdString());
        const QString m[4] = {c.margins[0], c.margins[1], c.margins[2], c.margins[3]};
        const MarginCheck r = RaenderPruefen(a4, m);
        EXPECT_EQ(r.ok, c.text == 0);
        EXPECT_EQ(r.text, c.text);
        if (c.text)
            EXPECT_EQ(r.focus, c.focus);
    }
    // SeiteEinrichten rounds to whole millimetres, halves to the even one.
    const QString m[4] = {"7.5", "6.5", "15.2", "4.8"};
    const PageFrame f = SeiteEinrichten(a4, m);
    EXPECT_EQ(f.RandOben, 8);
    EXPECT_EQ(f.RandUnten, 6);
    EXPECT_EQ(f.RandLinks, 15);
    EXPECT_EQ(f.RandRechts, 5);
    EXPECT_EQ(f.DruckBreite(), 190);
    EXPECT_EQ(f.DruckHoehe(), 283);
}

TEST(TableRange, DatesAndTimesInTheUsersFormats)
{
    RegionalFormats dmy;
    RegionalFormats mdy;
    mdy.dateOrder = 0;
    mdy.dateSeparator = "/";
    const double d2009 = 40000; // 6 July 2009
    struct Case {
        const RegionalFormats* f;
        QString text;
        std::optional<double> value;
    } cases[] = {
        {&dmy, "06.07.2009", d2009},
        {&dmy, "6.7.09", d2009},
        {&dmy, " 06.07.2009 12:00 ", d2009 + 0.5},
        {&dmy, "18:30:15", (18 * 3600 + 30 * 60 + 15) / 86400.0},
        {&dmy, "12:00 AM", 0.0},
        {&dmy, "1:30 PM", 13.5 / 24},
        {&mdy, "07/06/2009", d2009},
        {&dmy, "32.07.2009", std::nullopt},
        {&dmy, "24:00:00", std::nullopt},
        {&dmy, "13:00 PM", std::nullopt},
        {&dmy, "noon", std::nullopt},
        {&dmy, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<double> v = parseDateValue(c.text, *c.f);
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v)
            EXPECT_NEAR(*v, *c.value, 1e-9);
    }
}

TEST(TableRange, ChecksAndRecordNumbers)
{
    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    const kxdata::MeasurementDataSet set = datatest::sampleSet(1, 30, true, false); // 06:00 .. 06:29
    const RegionalFormats f;
    struct Case {
        RangeTexts t;
        int text;
        RangeBox focus;
        QString suffix;
        int32_t first, last;
    } cases[] = {
        {{"06.07.2009", "06:00:00", "06.07.2009", "06:29:00"}, 0, {}, "", 1, 30},
        {{"06.07.2009", "06:10:00", "06.07.2009", "06:12:00"}, 0, {}, "", 11, 13},
        {{"06.07.2009", "06:10:30", "06.07.2009", "06:10:40"}, 0, {}, "", 12, 11},  // no record inside
        {{"01.01.2000", "00:00:00", "01.01.2000", "01:00:00"}, 0, {}, "", 1, 0},   // ends before the first
        {{"01.01.2030", "00:00:00", "01.01.2030", "01:00:00"}, 0, {}, "", 30, 29}, // starts after the last
        {{"06.07.2009", "6 Uhr", "06.07.2009", "06:29:00"}, 1716, RangeBox::StartTime, "", 0, 0},
        {{"06.07.2009", "06:00:00", "06.07.2009", "06.07.2009"}, 1716, RangeBox::StopTime, "", 0, 0},
        {{"06.13.2009", "06:00:00", "06.07.2009", "06:29:00"}, 1715, RangeBox::StartDate, "", 0, 0},
        {{"06.07.2009", "06:00:00", "06:00", "06:29:00"}, 1715, RangeBox::StopDate, "", 0, 0},
        {{"31.12.1989", "06:00:00", "06.07.2009", "06:29:00"}, 1717, RangeBox::StartDate, ": 31.12.1989", 0, 0},
        {{"06.07.2009", "06:00:00", "30.06.1989", "06:29:00"}, 1717, RangeBox::StopDate, ": 30.06.1989", 0, 0},
        {{"06.07.2009", "06:20:00", "06.07.2009", "06:10:00"}, 1713, RangeBox::StartDate, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.t.startDate + " " + c.t.startTime + " - " + c.t.stopDate + " " + c.t.stopTime).toStdString());
        const RangeCheck r = TabellenbereichPruefen(c.t, set, f);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.ok, c.text == 0);
        if (c.text) {
            EXPECT_EQ(r.focus, c.focus);
            EXPECT_EQ(r.suffix, c.suffix);
        } else {
            EXPECT_EQ(r.TabellenStartIndex, c.first);
            EXPECT_EQ(r.TabellenStopIndex, c.last);
        }
    }
    // "All data" fills in what selects every record.
    const RangeTexts all = allDataTexts(set, f);
    EXPECT_EQ(all.startDate, "06.07.2009");
    EXPECT_EQ(all.startTime, "06:00:00");
    EXPECT_EQ(all.stopTime, "06:29:00");
    const RangeCheck r = TabellenbereichPruefen(all, set, f);
    EXPECT_EQ(r.TabellenStartIndex, 1);
    EXPECT_EQ(r.TabellenStopIndex, 30);
}

TEST(TableRange, AllDataIsAcceptedInEveryRegion)
{
    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    kxdata::MeasurementDataSet set = datatest::sampleSet(1, 30, true, false);
    // Noon to one past noon: the hours where 12-hour clocks go wrong.
    for (int32_t r = 1; r <= 30; ++r)
        set.setDaten_T(r, 40000.5 + (r - 1) / 1440.0);
    set.LoggerdatenStart = set.Daten_T(1);
    set.LoggerdatenStopp = set.Daten_T(30);
    for (const char* name : {"es_ES", "da_DK", "fi_FI", "id_ID", "fr_CA", "fr_CH", "es_US", "de_DE", "en_US"}) {
        const RegionalFormats f = RegionalFormats::fromLocale(QLocale(QString::fromLatin1(name)));
        regional::set(f); // the date boxes are in the user's formats too
        const RangeTexts all = allDataTexts(set, f);
        SCOPED_TRACE(std::string(name) + " " + all.startTime.toStdString() + " - " + all.stopTime.toStdString());
        EXPECT_FALSE(all.startTime.contains('('));
        const RangeCheck r = TabellenbereichPruefen(all, set, f);
        EXPECT_EQ(r.text, 0);
        EXPECT_EQ(r.TabellenStartIndex, 1);
        EXPECT_EQ(r.TabellenStopIndex, 30);
    }
    regional::reloadFromSystem();
}

TEST_F(PrintDialogTest, LoadsStoredChoicesAndOffersThePdfDestination)
{
    PrintSettings s;
    s.spaceTop = "12";
    s.spaceLeft = "20,5";
    s.printDate = false;
    s.orientation = 2;
    s.headerPictureFile = "/pictures/logo.bmp";
    ASSERT_TRUE(s.store());
    auto d = tableDialog();
    EXPECT_EQ(d->windowTitle(), "Print: /data/halle3.bmd");
    EXPECT_EQ(d->txb_top->text(), "12");
    EXPECT_EQ(d->txb_left->text(), "20,5");
    EXPECT_FALSE(d->chk_Printdate->isChecked());
    EXPECT_TRUE(d->chk_Remark->isChecked());
    EXPECT_TRUE(d->chk_Info->isChecked());
    EXPECT_TRUE(d->opt_Orientation[2]->isChecked());
    EXPECT_EQ(d->txb_Kopfbild->text(), "/pictures/logo.bmp");
    EXPECT_EQ(d->cmb_Printer->itemText(d->cmb_Printer->count() - 1), "PDF file");
    EXPECT_EQ(d->txb_ReadStartDate->text(), "06.07.2009");
    EXPECT_EQ(d->txb_ReadStartTime->text(), "06:00:00");
    EXPECT_FALSE(d->frm_TabellenBereich->isHidden());
    EXPECT_FALSE(d->chk_Path->isHidden());
    EXPECT_EQ(d->btn_All->accessibleName(), "All Data");
    EXPECT_EQ(d->txb_top->accessibleName(), "top");

    d->btn_Standard->click();
    EXPECT_EQ(d->txb_top->text(), "5");
    EXPECT_EQ(d->txb_bottom->text(), "5");
    EXPECT_EQ(d->txb_left->text(), "15");
    EXPECT_EQ(d->txb_right->text(), "5");

    frm_Print diagram(2);
    EXPECT_TRUE(diagram.frm_TabellenBereich->isHidden());
    EXPECT_TRUE(diagram.chk_Path->isHidden());
}

TEST_F(PrintDialogTest, RefusedInputKeepsTheDialogOpenWithItsMessage)
{
    auto d = tableDialog();
    choosePdf(*d);
    struct Case {
        std::function<void(frm_Print&)> edit;
        QString text;
        ui::Icon icon;
    } cases[] = {
        {[](frm_Print& f) { f.txb_bottom->setText("-2"); }, T(1711), ui::Icon::Information},
        {[](frm_Print& f) { f.txb_right->setText("150"), f.txb_left->setText("150"); }, T(1712),
         ui::Icon::Information},
        {[](frm_Print& f) { f.txb_ReadStartDate->setText("31.12.1989"); }, T(1717) + ": 31.12.1989",
         ui::Icon::Warning},
        {[](frm_Print& f) { f.txb_ReadStopTime->setText("25:00"); }, T(1716), ui::Icon::Warning},
        {[](frm_Print& f) { f.txb_ReadStopDate->setText("yesterday"); }, T(1715), ui::Icon::Warning},
        {[](frm_Print& f) { f.txb_ReadStopDate->setText("01.07.2009"); }, T(1713), ui::Icon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        d->btn_Standard->click();
        d->btn_All->click();
        c.edit(*d);
        ui.messages.clear();
        d->btn_Ok->click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].icon, c.icon);
        EXPECT_EQ(ui.messages[0].title, d->windowTitle());
        EXPECT_TRUE(ui.fileRequests.empty()); // no file asked for
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
    EXPECT_FALSE(settings::contains(settings::kPrint, "Space Top"));
}

TEST_F(PrintDialogTest, OkPrintsTheRangeToAPdfFileAndStoresTheChoices)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    auto d = tableDialog();
    choosePdf(*d);
    d->txb_top->setText("10");
    d->opt_Orientation[2]->setChecked(true);
    d->txb_ReadStartTime->setText("06:10:00");
    d->txb_ReadStopTime->setText("06:12:00");

    // Cancelling the file name goes back to the dialog.
    ui.fileNames.push_back(std::nullopt);
    d->btn_Ok->click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(pdf));

    ui.fileNames.push_back(pdf);
    d->btn_Ok->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d->TabellenStartIndex, 11);
    EXPECT_EQ(d->TabellenStopIndex, 13);
    EXPECT_EQ(d->frame.RandOben, 10);
    EXPECT_EQ(d->frame.pageWidth, 297); // landscape A4
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("06:10:00"));
    EXPECT_TRUE(out.contains("06:12:00"));
    EXPECT_FALSE(out.contains("06:09:00"));
    EXPECT_FALSE(out.contains("06:13:00"));
    EXPECT_TRUE(out.contains("Page 1"));

    EXPECT_EQ(settings::readText(settings::kPrint, "Space Top"), "10");
    EXPECT_EQ(settings::readInt(settings::kPrint, "Orientation", 0), 2);
    EXPECT_EQ(settings::readInt(settings::kPrint, "Option Printdate", 0), 1);
}

TEST_F(PrintDialogTest, RefusedReportShowsTable1726AndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    auto d = tableDialog();
    choosePdf(*d);
    d->txb_top->setText("140");
    d->txb_bottom->setText("140");
    ui.fileNames.push_back(pdf);
    d->btn_Ok->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, T(1726));
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Warning);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(dir.isValid());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(PrintDialogTest, FailedReportShowsTheDialogAgainWithTheUsersChoices)
{
    QTemporaryDir dir;
    const QString unwritable = dir.filePath("no/such/folder/report.pdf");
    const QString pdf = dir.filePath("report.pdf");
    QStringList seenTop;
    int reportShown = 0;
    // First: a PDF in a folder that does not exist ("Error n: ..." and 1726);
    // then the same dialog again, where another file works.
    ui.dialogHandlers.push_back([&](QDialog* dlg) {
        auto* d = static_cast<frm_Print*>(dlg);
        choosePdf(*d);
        d->txb_top->setText("12");
        d->chk_Printdate->setChecked(false);
        ui.fileNames.push_back(unwritable);
        d->btn_Ok->click();
        return d->result();
    });
    ui.dialogHandlers.push_back([&](QDialog* dlg) {
        auto* d = static_cast<frm_Print*>(dlg);
        ++reportShown;
        seenTop << d->txb_top->text();
        EXPECT_FALSE(d->chk_Printdate->isChecked());
        EXPECT_TRUE(d->pdfChosen());
        ui.fileNames.push_back(pdf);
        d->btn_Ok->click();
        return d->result();
    });
    showTablePrintDialog(nullptr, window.MyName, window, set);
    EXPECT_EQ(ui.dialogsShown.size(), 2u);
    EXPECT_EQ(reportShown, 1);
    EXPECT_EQ(seenTop, QStringList{"12"});
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_TRUE(ui.messages[0].text.startsWith(T(1702) + ' ')) << ui.messages[0].text.toStdString();
    EXPECT_TRUE(ui.messages[0].text.contains("report.pdf")) << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[1].text, T(1726));
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(PrintDialogTest, ChosenPictureIsStoredAtOnce)
{
    auto d = tableDialog();
    ui.fileNames.push_back(QString("/pictures/footer.jpg"));
    d->btn_Fussbild->click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].title, T(1611));
    EXPECT_TRUE(ui.fileRequests[0].filter.contains("*.bmp"));
    EXPECT_EQ(d->txb_Fussbild->text(), "/pictures/footer.jpg");
    EXPECT_EQ(settings::readText(settings::kPrint, "Footer Picture Filename"), "/pictures/footer.jpg");
    // Cancel changes nothing.
    ui.fileNames.push_back(std::nullopt);
    d->btn_Kopfbild->click();
    EXPECT_EQ(d->txb_Kopfbild->text(), "");
}

// A file window in a main window, as the program has it.
class WindowPrintTest : public PrintDialogTest {
protected:
    void SetUp() override
    {
        PrintDialogTest::SetUp();
        previous = ordalink::install(std::make_unique<ordalink::DemoBus>());
        shellHooks() = ShellHooks{};
        shellHooks().createDeviceWindow = [](int i) -> QWidget* { return new frm_QDM(i); };
        mdi = std::make_unique<MDI>();
        mdi->show();
        registry().reset();
        path = dir.filePath("halle.bmd");
        ASSERT_TRUE(kxdata::saveBmd(set, path).ok());
        ASSERT_EQ(kxdata::DatenDateiOeffnen(path), 0);
        w = dynamic_cast<frm_QDM*>(registry().device(1));
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override
    {
        mdi->hide();
        for (int i = 1; i < registry().deviceCount(); ++i)
            registry().DeviceSlot[i].Unsaved = 0;
        mdi.reset();
        ordalink::install(std::move(previous));
        PrintDialogTest::TearDown();
    }

    std::unique_ptr<ordalink::Bus> previous;
    std::unique_ptr<MDI> mdi;
    QTemporaryDir dir;
    QString path;
    frm_QDM* w = nullptr;
};

TEST_F(WindowPrintTest, DeviceWindowPrintOpensTheTableDialogUnlessAReadOutRuns)
{
    QString caption;
    int32_t last = -1;
    ui.dialogHandlers.push_back([&](QDialog* dlg) {
        auto* f = dynamic_cast<frm_Print*>(dlg);
        EXPECT_NE(f, nullptr);
        if (f) {
            caption = f->windowTitle();
            EXPECT_EQ(f->Report, 1);
            EXPECT_TRUE(f->TabellenbereichPruefen());
            last = f->TabellenStopIndex;
        }
        return int(QDialog::Rejected);
    });
    w->Form_Activate(); // what the frame does when the window becomes active
    ASSERT_TRUE(mdi->button("print")->isEnabled());
    mdi->button("print")->trigger();
    EXPECT_EQ(caption, "Print: " + w->windowTitle());
    EXPECT_EQ(last, 30);

    appState().ReadoutRunning = true;
    w->mnu_DDrucken_Click();
    mdi->button("print")->trigger();
    EXPECT_EQ(ui.dialogsShown.size(), 1u);
    appState().ReadoutRunning = false;
}

TEST_F(WindowPrintTest, DiagramOfADeviceWindowPrintsItsBlockAndTheChart)
{
    QWidget host;
    host.setWindowTitle("Diagram 1");
    auto* d = new Diagram(&host);
    d->SetLanguage(2000);
    d->resize(700, 500);
    const int n = set.P_Daten_Datensaetze();
    QList<double> x(n), y1(n), y2(n);
    for (int r = 1; r <= n; ++r) {
        x[r - 1] = set.Daten_T(r);
        y1[r - 1] = set.Daten_Y(1, r);
        y2[r - 1] = set.Daten_Y(2, r);
    }
    ASSERT_TRUE(d->SeriesAdd(w->windowTitle(), 0, 1, 1, n, QVariant::fromValue(x), QVariant::fromValue(y1),
                             set.DatenEinheit(1), set.DatenMessart(1), false, 0, 0));
    ASSERT_TRUE(d->SeriesAdd(w->windowTitle(), 0, 1, 2, n, QVariant::fromValue(x), QVariant::fromValue(y2),
                             set.DatenEinheit(2), set.DatenMessart(2), false, 0, 0));
    d->setTitel("Halle drei");

    const QString pdf = dir.filePath("diagram.pdf");
    ui.dialogHandlers.push_back([&](QDialog* dlg) {
        auto* f = dynamic_cast<frm_Print*>(dlg);
        EXPECT_NE(f, nullptr);
        if (!f)
            return int(QDialog::Rejected);
        EXPECT_EQ(f->Report, 2);
        EXPECT_EQ(f->windowTitle(), "Print: Diagram 1");
        EXPECT_TRUE(f->frm_TabellenBereich->isHidden());
        f->cmb_Printer->setCurrentIndex(f->cmb_Printer->count() - 1);
        ui.fileNames.push_back(pdf);
        f->btn_Ok->click();
        return f->result();
    });
    int relayouts = 0;
    showDiagramPrintDialog(&host, host.windowTitle(), devicewindow::diagramReportSource(d, d->Titel()),
                           [&] { ++relayouts; });
    EXPECT_EQ(relayouts, 1);
    EXPECT_EQ(d->Titel(), "Halle drei");
    EXPECT_TRUE(ui.messages.empty());
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_EQ(out.count("Halle drei"), 1);
    EXPECT_EQ(out.count(w->lbl_Typ->text()), 1); // the source window's block, once
    EXPECT_EQ(out.count(w->windowTitle() + "\n"), 1);
    EXPECT_TRUE(out.contains("Zeile 1"));
}

} // namespace

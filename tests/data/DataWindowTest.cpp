// The data side as a device window uses it: a small host window stands in for
// frm_QDM (data grid, comment panel, registry slot) and the scripted UI
// answers every dialog.
#include "DataTestSupport.h"

#include "data/BmdFile.h"
#include "data/CommentPanel.h"
#include "data/DataFileCommands.h"
#include "data/DataGridView.h"
#include "data/DataSettings.h"
#include "data/frm_ConfigExport.h"
#include "platform/RegionalFormats.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace kxdata;

namespace {

// Like frm_QDM it holds its set as a member, destroyed before the child
// widgets that show it.
class HostWindow : public QWidget, public IDataWindow {
public:
    explicit HostWindow(int16_t address = 0)
    {
        slot = registry().AllocDeviceSlot();
        registry().DeviceSlot[slot].Address = address;
        registry().DeviceWindows[slot] = this;
        addr = address;
        grid = new DataGridView(this);
        comment = new CommentPanel(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(grid);
        l->addWidget(comment);
        grid->setDataSet(&set);
        comment->setDataSet(&set);
        QObject::connect(grid, &DataGridView::kindTextEdited, this, [this] { setUnsaved(*this, true); });
        QObject::connect(comment, &CommentPanel::commentEdited, this, [this] { setUnsaved(*this, true); });
        resize(900, 500);
    }
    ~HostWindow() override
    {
        registry().DeviceSlot[slot].Free = -1;
        registry().DeviceWindows[slot] = nullptr;
    }

    QWidget* dataWidget() override { return this; }
    MeasurementDataSet& dataSet() override { return set; }
    int16_t dataSlot() const override { return slot; }
    int16_t baseAddress() const override { return addr; }
    void showLoadedData() override
    {
        comment->showComment();
        grid->DatenGitterAufbauen();
        ++shownLoaded;
    }
    void CheckMenues() override { ++menuChecks; }

    MeasurementDataSet set;
    DataGridView* grid;
    CommentPanel* comment;
    int16_t slot;
    int16_t addr;
    int shownLoaded = 0;
    int menuChecks = 0;
};

RegionalFormats germanFormats()
{
    RegionalFormats f;
    f.shortDateFormat = "dd.MM.yyyy";
    f.longTimeFormat = "HH:mm:ss";
    f.decimalSeparator = ',';
    f.locale = QLocale::c();
    return f;
}

class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry().reset();
        savedFormats_ = regional::formats();
        regional::set(germanFormats());
        settings::RecentFiles(QStringList{}).save();
        hooks_ = dataFileHooks();
        dataFileHooks().openFileWindow = [this](const QString& path) -> IDataWindow* {
            auto w = std::make_unique<HostWindow>(0);
            w->set.Filename = path;
            w->setWindowTitle(path);
            w->show();
            opened.push_back(std::move(w));
            return opened.back().get();
        };
        dataFileHooks().closeWindow = [this](IDataWindow& w) {
            for (auto it = opened.begin(); it != opened.end(); ++it)
                if (it->get() == &w) {
                    opened.erase(it);
                    ++closedAfterFailure;
                    return;
                }
        };
    }
    void TearDown() override
    {
        opened.clear();
        dataFileHooks() = hooks_;
        regional::set(savedFormats_);
        frm_WaitProgress::closeInstance();
        registry().reset();
    }

    QString writeFile(const QString& name, const MeasurementDataSet& s)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(saveBmd(s, path).ok());
        return path;
    }

    ScopedTextProvider texts{datatest::fixedTexts()};
    ScriptedUi ui;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<HostWindow>> opened;
    int closedAfterFailure = 0;

private:
    RegionalFormats savedFormats_;
    DataFileHooks hooks_;
};

} // namespace

TEST_F(DataWindowTest, GridFormatsOnlyTheRowsOnScreen)
{
    HostWindow w;
    w.set = datatest::sampleSet(3, 100000, true, true);
    w.set.setDaten_Y(2, 2, 100000048);
    w.show();
    w.grid->DatenGitterAufbauen();
    QApplication::processEvents();
    QTableView* t = w.grid->grid();
    ASSERT_TRUE(t->isVisible());
    EXPECT_EQ(t->model()->rowCount(), 100000);
    const int visibleRows = t->viewport()->height() / t->verticalHeader()->defaultSectionSize() + 2;
    const int columns = 5;
    EXPECT_GT(w.grid->model()->formattedCells(), 0);
    EXPECT_LE(w.grid->model()->formattedCells(), 3 * visibleRows * columns);

    w.grid->model()->resetFormattedCells();
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
    QApplication::processEvents();
    t->viewport()->repaint();
    EXPECT_GT(w.grid->model()->formattedCells(), 0);
    EXPECT_LE(w.grid->model()->formattedCells(), 3 * visibleRows * columns);
    EXPECT_EQ(t->rowAt(t->viewport()->height() - 2), 99999);

    // Grid coordinates: headings, units, records.
    EXPECT_EQ(w.grid->model()->headingRow(),
              (QStringList{texts::T(1908), texts::T(1909), texts::T(1910), "1: Temperatur ä", "2: Temperatur ä",
                           texts::T(1956)}));
    EXPECT_EQ(w.grid->model()->unitRow(), (QStringList{"", "", "", "[°C]", "[%rH]", ""}));
    EXPECT_EQ(w.grid->model()->gridText(2, 0), "1");
    EXPECT_EQ(w.grid->model()->gridText(2, 1), "06.07.2009");
    EXPECT_EQ(w.grid->model()->gridText(3, 2), "06:01:00");
    EXPECT_EQ(w.grid->model()->gridText(2, 3), "1,35");
    EXPECT_EQ(w.grid->model()->gridText(3, 4), "Err48");
    EXPECT_EQ(w.grid->model()->gridText(3, 5), "2");      // L-Id 2 has a blank text
    EXPECT_EQ(w.grid->model()->gridText(2, 5), "Kessel  ");
    // The L-Id channel has no edit box; the others do.
    EXPECT_NE(w.grid->kindEdit(1), nullptr);
    EXPECT_EQ(w.grid->kindEdit(3), nullptr);
    EXPECT_EQ(w.grid->kindEdit(1)->text(), "1: Temperatur ä");

    // A grid shown on its own and closed with its window open.
    auto* alone = new DataGridView;
    alone->setDataSet(&w.set);
    alone->show();
    alone->DatenGitterAufbauen();
    QApplication::processEvents();
    EXPECT_EQ(alone->kindEditCount(), 3);
    delete alone;
}

TEST_F(DataWindowTest, ErrorMarkerWidensItsColumn)
{
    ScopedTextProvider longError(TextProvider{{}, {}, [](double) { return QString(60, 'W'); }, {}});
    HostWindow w;
    w.set = datatest::sampleSet(2, 10, true, false);
    w.set.setDaten_Y(2, 5, 100000001);
    w.show();
    w.grid->DatenGitterAufbauen();
    const int plain = w.grid->grid()->columnWidth(2);
    const int widened = w.grid->grid()->columnWidth(3);
    EXPECT_GT(widened, w.grid->grid()->fontMetrics().horizontalAdvance(QString(60, 'W')));
    EXPECT_LT(plain, widened);
}

// The date and time columns show every date and time of the region whole: the
// cell's margins and the grid line come on top of the text.
TEST_F(DataWindowTest, DateAndTimeColumnsHoldTheWidestFormsOfTheRegion)
{
    struct Case { const char* locale; const char* date; const char* time; };
    const Case cases[] = {{"en_US", "MM/dd/yyyy", "hh:mm:ss AP"}, {"es_ES", "dd/MM/yyyy", "H:mm:ss"},
                          {"fr_FR", "dd/MM/yyyy", "HH:mm:ss"},    {"de_DE", "dd.MM.yyyy", "HH:mm:ss"},
                          {"cs_CZ", "dd.MM.yyyy", "H:mm:ss"},     {"fr_FR", "d MMMM yyyy", "HH:mm:ss"},
                          {"en_US", "dd-MMM-yy", "h:mm:ss AP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.date);
        RegionalFormats f = RegionalFormats::fromLocale(QLocale(QString::fromLatin1(c.locale)));
        f.shortDateFormat = QString::fromLatin1(c.date);
        f.longTimeFormat = QString::fromLatin1(c.time);
        regional::set(f);
        HostWindow w;
        w.set = datatest::sampleSet(2, 10, true, false);
        w.show();
        w.grid->DatenGitterAufbauen();
        QTableView* t = w.grid->grid();
        const int padding = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) + 1;
        const QFontMetrics fm = t->fontMetrics();
        for (int month = 1; month <= 12; ++month) {
            const QString date = f.locale.toString(QDate(2088, month, 28), f.shortDateFormat);
            EXPECT_LE(fm.horizontalAdvance(date) + padding, t->columnWidth(0)) << date.toStdString();
        }
        for (int hour : {8, 12, 20, 23}) {
            const QString time = f.locale.toString(QTime(hour, 58, 58), f.longTimeFormat);
            EXPECT_LE(fm.horizontalAdvance(time) + padding, t->columnWidth(1)) << time.toStdString();
        }
    }
}

// Widths the user gave the channel columns survive every rebuild of the grid;
// only the column whose kind box was left starts again from the default.
TEST_F(DataWindowTest, ChannelColumnWidthsSurviveRebuilds)
{
    HostWindow w(5);
    w.set = datatest::sampleSet(3, 10, true, false);
    w.show();
    w.grid->DatenGitterAufbauen();
    QTableView* t = w.grid->grid();
    const int defaultWidth = t->columnWidth(2);
    t->setColumnWidth(2, defaultWidth + 40);
    t->setColumnWidth(3, defaultWidth + 70);
    t->setColumnWidth(4, defaultWidth + 90);

    w.grid->DatenGitterAufbauen(); // e.g. after a comment template load
    EXPECT_EQ(t->columnWidth(2), defaultWidth + 40);
    EXPECT_EQ(t->columnWidth(3), defaultWidth + 70);
    EXPECT_EQ(t->columnWidth(4), defaultWidth + 90);

    emit w.grid->kindEdit(2)->editingFinished();
    EXPECT_EQ(t->columnWidth(2), defaultWidth + 40);
    EXPECT_EQ(t->columnWidth(3), defaultWidth) << "the edited channel's column starts afresh";
    EXPECT_EQ(t->columnWidth(4), defaultWidth + 90);

    // A later set with a channel more keeps the old columns and adds one at
    // the default width.
    w.set = datatest::sampleSet(4, 10, true, false);
    w.grid->DatenGitterAufbauen();
    EXPECT_EQ(t->columnWidth(4), defaultWidth + 90);
    EXPECT_EQ(t->columnWidth(5), defaultWidth);
}

TEST_F(DataWindowTest, KindTextEditsMarkUnsavedAndReachTheFile)
{
    HostWindow w(5);
    w.set = datatest::sampleSet(2, 3, true, false);
    w.show();
    w.grid->DatenGitterAufbauen();
    EXPECT_FALSE(isUnsaved(w));
    QLineEdit* e = w.grid->kindEdit(2);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, "Feuchte innen");
    EXPECT_TRUE(isUnsaved(w));
    EXPECT_EQ(w.set.DatenMessart(2), "Feuchte innen");
    EXPECT_EQ(w.grid->model()->gridText(0, 4), "Feuchte innen");
    emit e->editingFinished(); // focus loss rebuilds the heading
    EXPECT_EQ(w.grid->kindEdit(2)->text(), "Feuchte innen");

    const QString path = dir.filePath("edited.bmd");
    ui.fileNames.push_back(path);
    EXPECT_EQ(DateiSpeichernUnter(w), 0);
    EXPECT_FALSE(isUnsaved(w));
    EXPECT_EQ(w.set.Filename, path);
    MeasurementDataSet back;
    ASSERT_EQ(loadBmd(path, back).status, BmdReadResult::Ok);
    EXPECT_EQ(back.DatenMessart(2), "Feuchte innen");
    EXPECT_EQ(settings::RecentFiles::load().entries().value(0), path);
}

// A later read-out or file with another channel count brings its own boxes.
TEST_F(DataWindowTest, EditBoxesFollowTheChannelCount)
{
    HostWindow w;
    w.set = datatest::sampleSet(2, 3, true, false);
    w.show();
    w.grid->DatenGitterAufbauen();
    EXPECT_EQ(w.grid->kindEditCount(), 2);
    w.set = datatest::sampleSet(5, 3, true, true);
    w.grid->DatenGitterAufbauen();
    EXPECT_EQ(w.grid->kindEditCount(), 5);
    for (int c = 1; c <= 4; ++c) {
        ASSERT_NE(w.grid->kindEdit(c), nullptr) << c;
        EXPECT_EQ(w.grid->kindEdit(c)->text(), w.set.DatenMessart(c));
    }
    EXPECT_EQ(w.grid->kindEdit(5), nullptr);
    w.grid->kindEdit(4)->setText("four");
    EXPECT_EQ(w.set.DatenMessart(4), "four");

    // The boxes cover the heading line only: the unit line below stays visible.
    QHeaderView* hh = w.findChild<QTableView*>("grd_Daten")->horizontalHeader();
    const int unitLineTop = hh->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, hh) + hh->fontMetrics().lineSpacing();
    for (int c = 1; c <= 4; ++c)
        EXPECT_LE(w.grid->kindEdit(c)->geometry().bottom(), unitLineTop) << c;
}

TEST_F(DataWindowTest, LabelsStayOnTopWhileTheGridIsHidden)
{
    HostWindow w;
    w.show();
    w.grid->DatenGitterAufbauen(); // no data: no grid
    w.grid->layout()->activate();
    ASSERT_FALSE(w.grid->grid()->isVisible());
    QLabel* count = w.grid->recordCountLabel();
    EXPECT_LE(count->height(), 2 * count->sizeHint().height());
}

TEST_F(DataWindowTest, TabMovesFromKindBoxToKindBoxThenToTheGrid)
{
    HostWindow w;
    w.set = datatest::sampleSet(2, 3, true, false);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.grid->DatenGitterAufbauen();
    QTableView* table = w.grid->grid();
    QLineEdit* first = w.grid->kindEdit(1);
    first->setFocus();
    first->selectAll();
    const QString longText = "Temperatur im Kessel, Zulauf Nord";
    QTest::keyClicks(first, longText);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.grid->kindEdit(2));
    // Leaving the box committed it: the column was widened for the text.
    EXPECT_GE(table->columnWidth(2), table->fontMetrics().horizontalAdvance(longText));
    QTest::keyClick(w.grid->kindEdit(2), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), w.grid->kindEdit(1));
    w.grid->kindEdit(2)->setFocus();
    QTest::keyClick(w.grid->kindEdit(2), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), table);
}

TEST_F(DataWindowTest, OpeningFiles)
{
    const QString good = writeFile("good.bmd", datatest::sampleSet(2, 4, false, true));

    // Missing file: text 1719, and it leaves the recent-files list.
    const QString missing = dir.filePath("gone.bmd");
    settings::RecentFiles({missing, good}).save();
    EXPECT_EQ(DatenDateiOeffnen(missing), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, texts::T(1719));
    EXPECT_EQ(ui.messages[0].title, texts::T(1310));
    EXPECT_EQ(settings::RecentFiles::load().entries(), QStringList{good});
    EXPECT_TRUE(opened.empty());

    // A good file opens in a window showing its data, saved state clean. The
    // progress dialog is painted as soon as it appears, before the reading.
    // The window itself stays hidden until its data are there.
    ui.paintedProgress.clear();
    int windowShownWhilePainting = 0;
    ui.onPaintPending = [&] { windowShownWhilePainting += !opened.empty() && opened[0]->isVisible(); };
    EXPECT_EQ(DatenDateiOeffnen(good), 0);
    ui.onPaintPending = nullptr;
    ASSERT_FALSE(ui.paintedProgress.empty());
    EXPECT_EQ(ui.paintedProgress.front(), 0);
    EXPECT_EQ(windowShownWhilePainting, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0]->isVisible());
    HostWindow& w = *opened[0];
    EXPECT_EQ(w.shownLoaded, 1);
    EXPECT_EQ(w.set.P_Daten_Datensaetze(), 4);
    EXPECT_EQ(w.set.Filename, good);
    EXPECT_FALSE(isUnsaved(w));
    EXPECT_EQ(w.comment->commentBox()->toPlainText(), "Zeile 1\nLine \"2\"");
    EXPECT_TRUE(w.grid->grid()->isVisible());

    // Opening it again reads nothing and opens no second window.
    EXPECT_EQ(DatenDateiOeffnen(good), 0);
    EXPECT_EQ(opened.size(), 1u);

    // Unknown format and a truncated file: message, no window left.
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    struct Bad {
        const char* name;
        QByteArray bytes;
        int text; // 0: an error-numbered message
        int title;
    };
    QByteArray v4 = bytes;
    v4[50] = 4;
    const Bad bad[] = {{"v4.bmd", v4, 1724, 1009}, {"cut.bmd", bytes.left(4100), 0, 1021}};
    for (const Bad& b : bad) {
        const QString path = dir.filePath(b.name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b.bytes);
        out.close();
        ui.messages.clear();
        EXPECT_EQ(DatenDateiOeffnen(path), 0);
        EXPECT_EQ(opened.size(), 1u) << b.name;
        ASSERT_EQ(ui.messages.size(), 1u);
        if (b.text)
            EXPECT_EQ(ui.messages[0].text, texts::T(b.text));
        else
            EXPECT_TRUE(ui.messages[0].text.startsWith(appState().ErrorPrefix + "62: ")) << ui.messages[0].text.toStdString();
        EXPECT_EQ(ui.messages[0].title, texts::T(b.title));
    }
    EXPECT_EQ(closedAfterFailure, 2);
}

TEST_F(DataWindowTest, SaveAsRefusesAnotherOpenFileAndCancels)
{
    const QString other = writeFile("other.bmd", datatest::sampleSet(2, 2, true, false));
    ASSERT_EQ(DatenDateiOeffnen(other), 0);
    HostWindow w(7);
    w.set = datatest::sampleSet(2, 2, true, false);
    w.setWindowTitle("Address 07");
    ui.fileNames = {other, std::nullopt};
    EXPECT_EQ(DateiSpeichernUnter(w), 2);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, texts::T(1728));
    EXPECT_EQ(ui.messages[0].title, "Address 07");
    EXPECT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_EQ(ui.fileRequests[0].title, texts::T(1006));
    EXPECT_TRUE(w.set.Filename.isEmpty());
}

TEST_F(DataWindowTest, FailedSaveKeepsStateAndReports)
{
    HostWindow w(3);
    w.set = datatest::sampleSet(20, 2, true, false); // more data channels than a file holds
    setUnsaved(w, true);
    const QString path = dir.filePath("x.bmd");
    const int result = DateiSpeichern(w, path);
    EXPECT_NE(result, 0);
    EXPECT_TRUE(isUnsaved(w));
    EXPECT_TRUE(w.set.Filename.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui.messages[0].title, texts::T(1006));
    EXPECT_TRUE(ui.messages[0].text.startsWith(appState().ErrorPrefix + QString::number(result) + ": "));
}

TEST_F(DataWindowTest, ExportGoesThroughTheSettingsDialog)
{
    HostWindow w(2);
    w.set = datatest::sampleSet(2, 2, true, false);
    w.setWindowTitle("Logger");

    // Cancel: nothing stored, no save dialog.
    ui.dialogHandlers.push_back([](QDialog*) { return int(QDialog::Rejected); });
    mnu_DExport(w);
    EXPECT_TRUE(ui.fileRequests.empty());

    const QString path = dir.filePath("out.csv");
    ui.fileNames.push_back(path);
    ui.dialogHandlers.push_back([](QDialog* d) {
        auto* dlg = static_cast<frm_ConfigExport*>(d);
        EXPECT_EQ(dlg->windowTitle(), texts::T(1005) + ": Logger");
        dlg->opt_TZ[1]->setChecked(true);
        dlg->opt_DP[1]->setChecked(true);
        dlg->chk_ZE_CR->setChecked(false);
        dlg->chk_ZE_LF->setChecked(true);
        dlg->opt_Datum[0]->setChecked(true);
        dlg->btn_Ok->click();
        return d->result();
    });
    mnu_DExport(w);
    const ExportSettings stored = readExportSettings();
    EXPECT_EQ(stored.columnDivider, 1);
    EXPECT_EQ(stored.decimalPoint, 1);
    EXPECT_EQ(stored.endOfLine, 2);
    EXPECT_EQ(stored.dateFormat, 0);
    EXPECT_EQ(stored.dateFormatUnix, -1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    EXPECT_TRUE(csv.endsWith(" 2 \t\"2009-07-06 06:01:00\"\t 2,6\t 2,7\n")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(("\"" + texts::T(1961) + "Logger\"\n").toUtf8()));

    // The dialog preselects what was stored.
    frm_ConfigExport again;
    EXPECT_TRUE(again.opt_TZ[1]->isChecked());
    EXPECT_TRUE(again.opt_Datum[0]->isChecked());
    EXPECT_FALSE(again.chk_ZE_CR->isChecked());
}

TEST_F(DataWindowTest, CtrlCCopiesTheSelectedRows)
{
    HostWindow w;
    w.set = datatest::sampleSet(2, 1000, true, false);
    w.show();
    w.grid->DatenGitterAufbauen();
    QTableView* t = w.grid->grid();
    t->selectRow(4);
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(texts::T(1908) + "\t"));
    EXPECT_EQ(text.count('\r'), 2);
    EXPECT_TRUE(text.endsWith("\r5\t06.07.2009\t06:04:00\t6,35\t6,45\t"));
    EXPECT_FALSE(w.grid->copyRunning());

    // Cancel pressed while the copy runs keeps the rows built so far.
    t->selectAll();
    ui.onProcessEvents = [] { frm_WaitProgress::instance()->CancelPressed = -1; };
    w.grid->copySelectionToClipboard();
    const QString partial = QApplication::clipboard()->text();
    EXPECT_EQ(partial.count('\r'), 1 + 600); // events run at row 500; stopped at the next progress check
}

TEST_F(DataWindowTest, CommentTemplate)
{
    const QString tpl = dir.filePath("template.txt");
    QFile f(tpl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Operator: A, Site: B\r\n");
    f.close();

    HostWindow w(4);
    w.set = datatest::sampleSet(1, 1, true, false);
    w.set.Kommentar = "kept";
    w.comment->showComment();
    w.comment->SetzeTexte(false);

    // Choosing a template stores the path but leaves the comment alone.
    ui.fileNames.push_back(tpl);
    w.comment->changeButton()->click();
    EXPECT_EQ(w.comment->templatePath()->text(), tpl);
    EXPECT_EQ(readCommentTemplateOptions().filename, tpl);
    EXPECT_EQ(w.set.Kommentar, "kept");

    // Automatic load on, overwrite off: an existing comment stays.
    w.comment->automaticBox()->click();
    EXPECT_TRUE(readCommentTemplateOptions().automatic);
    EXPECT_FALSE(w.comment->overwriteBox()->isHidden());
    w.comment->autoLoadAfterReadout();
    EXPECT_EQ(w.set.Kommentar, "kept");
    EXPECT_FALSE(isUnsaved(w));

    w.comment->overwriteBox()->click();
    w.comment->autoLoadAfterReadout();
    EXPECT_EQ(w.set.Kommentar, "Operator: A\r\nSite: B\r\n");
    EXPECT_TRUE(isUnsaved(w));

    // A file window shows no check boxes.
    w.comment->SetzeTexte(true);
    EXPECT_TRUE(w.comment->automaticBox()->isHidden());
    EXPECT_TRUE(w.comment->overwriteBox()->isHidden());
}

// The control's management: the remove-series and remove-labels dialogs,
// legend shortening, layout limits and printing into a painter.
#include "diagram/ChartKit.h"
#include "diagram/Diagram.h"
#include "diagram/DiagramTexts.h"
#include "diagram/DisplaySettings.h"
#include "diagram/frm_DiagrammLoeschen.h"
#include "diagram/frm_LabelsLoeschen.h"
#include "platform/DayNumber.h"
#include "support/ScriptedUi.h"

#include <QGroupBox>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace plotvane;

namespace {

const double T0 = daynumber::fromDateTime(QDateTime(QDate(2024, 3, 4), QTime(10, 0)));

class DiagramManagement : public ::testing::Test {
protected:
    void SetUp() override
    {
        openDisplayStore()->clear();
        texts::setLanguageOffset(2000);
        host.setWindowTitle("Diagram 1");
        d = new Diagram(&host);
        host.resize(800, 600);
        d->resize(800, 600);
        host.show();
    }

    bool add(const QString& caption, const QString& unit, const QString& kind = "Temperature", int n = 20)
    {
        QList<double> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = T0 + i / 1440.0;
            y[i] = i % 7;
        }
        return d->SeriesAdd(caption, 0, 1, 1, n, QVariant::fromValue(x), QVariant::fromValue(y), unit, kind, false,
                            0, 0);
    }

    // Selects the entries with these texts in a list.
    static void select(QListWidget* list, const QStringList& texts)
    {
        for (int i = 0; i < list->count(); ++i)
            if (texts.contains(list->item(i)->text()))
                list->item(i)->setSelected(true);
    }

    ScriptedUi ui;
    QWidget host;
    Diagram* d = nullptr;
};

} // namespace

TEST_F(DiagramManagement, DeleteRemovesTheChosenSeriesOfBothAxes)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    ASSERT_TRUE(add("Logger B", "°C"));
    ASSERT_TRUE(add("Logger C", "%rH", "Humidity"));
    d->SetLanguage(1000);
    ui.dialogHandlers.push_back([](QDialog* dlg) {
        auto* f = qobject_cast<frm_DiagrammLoeschen*>(dlg);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Meßreihe von Diagramm entfernen"));
        EXPECT_EQ(f->findChild<QGroupBox*>("pan_Liste(1)")->title(), QString::fromUtf8("linke Y-Achse: [°C]"));
        EXPECT_EQ(f->findChild<QGroupBox*>("pan_Liste(2)")->title(), QString::fromUtf8("rechte Y-Achse: [%rH]"));
        EXPECT_EQ(f->Liste(1)->count(), 2);
        EXPECT_EQ(f->Liste(1)->item(1)->text(), "Logger B Temperature");
        auto* ok = f->findChild<QPushButton*>("btn_Ok");
        EXPECT_FALSE(ok->isEnabled()); // nothing chosen yet
        select(f->Liste(1), {"Logger A Temperature"});
        select(f->Liste(2), {"Logger C Humidity"});
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
        return f->result();
    });
    d->Delete();
    EXPECT_EQ(d->NumGroups(), 1);
    EXPECT_EQ(d->NumSeries(1).toInt(), 1);
    EXPECT_EQ(d->legendTextOf(1, 1), QString::fromUtf8("Logger B: Temperature [°C]"));
    EXPECT_TRUE(host.isVisible());

    // Cancel leaves everything.
    d->Delete();
    EXPECT_EQ(d->NumSeries(1).toInt(), 1);
    EXPECT_TRUE(host.isVisible());
}

TEST_F(DiagramManagement, DeleteOfEverySeriesClosesTheHost)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    ASSERT_TRUE(add("Logger C", "%rH", "Humidity"));
    ASSERT_TRUE(add("Logger D", "%rH", "Humidity"));
    ui.dialogHandlers.push_back([](QDialog* dlg) {
        auto* f = qobject_cast<frm_DiagrammLoeschen*>(dlg);
        for (int g = 1; g <= 2; ++g)
            f->Liste(g)->selectAll();
        f->findChild<QPushButton*>("btn_Ok")->click();
        return f->result();
    });
    // Removing the only left series moves the right group to the left; the
    // chosen right entries must still be removed.
    d->Delete();
    EXPECT_EQ(d->NumGroups(), 0);
    EXPECT_FALSE(host.isVisible());
}

// With labels on the chart every removal first asks whether they may go;
// declining ends the whole removal after that one question, with nothing
// removed and the host left open.
TEST_F(DiagramManagement, DeclinedLabelQuestionStopsTheRemoval)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    ASSERT_TRUE(add("Logger B", "°C"));
    ASSERT_TRUE(add("Logger C", "%rH", "Humidity"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 3, "note"));
    const auto chooseAll = [](QDialog* dlg) {
        auto* f = qobject_cast<frm_DiagrammLoeschen*>(dlg);
        for (int g = 1; g <= 2; ++g)
            f->Liste(g)->selectAll();
        f->findChild<QPushButton*>("btn_Ok")->click();
        return f->result();
    };
    ui.dialogHandlers.push_back(chooseAll);
    ui.answers.push_back(ui::Answer::Cancel);
    d->Delete();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Removing a curve will remove all data labels, too!");
    EXPECT_EQ(d->NumSeries(1).toInt(), 2);
    EXPECT_EQ(d->NumSeries(2).toInt(), 1);
    EXPECT_EQ(d->LabelCount(), 1);
    EXPECT_TRUE(host.isVisible());

    // Agreeing removes the labels once and then every chosen series.
    ui.messages.clear();
    ui.dialogHandlers.push_back(chooseAll);
    ui.answers.push_back(ui::Answer::Ok);
    d->Delete();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(d->NumGroups(), 0);
    EXPECT_FALSE(d->HasLabels());
    EXPECT_FALSE(host.isVisible());
}

TEST_F(DiagramManagement, RemoveDialogShowsOnlyTheFramesInUse)
{
    const QString units[2] = {"°C", ""};
    const QStringList entries[2] = {{"A Temperature"}, {}};
    frm_DiagrammLoeschen f(units, entries);
    EXPECT_FALSE(f.findChild<QGroupBox*>("pan_Liste(1)")->isHidden());
    EXPECT_TRUE(f.findChild<QGroupBox*>("pan_Liste(2)")->isHidden());
}

TEST_F(DiagramManagement, LabelRemoveTakesTheChosenLabelsAndAlwaysSignals)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 2, "first"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 5, "second"));
    ASSERT_TRUE(d->LabelAdd(1, 1, 9, "third"));
    QSignalSpy changed(d, &Diagram::LabelsChanged);

    d->LabelRemove(); // cancelled
    EXPECT_EQ(d->LabelCount(), 3);
    EXPECT_EQ(changed.count(), 1);

    ui.dialogHandlers.push_back([](QDialog* dlg) {
        auto* f = qobject_cast<frm_LabelsLoeschen*>(dlg);
        EXPECT_EQ(f->LabelCount(), 3);
        EXPECT_EQ(f->windowTitle(), "Remove Data Label");
        EXPECT_FALSE(f->findChild<QPushButton*>("btn_Ok")->isEnabled());
        f->Liste()->item(0)->setSelected(true);
        f->Liste()->item(2)->setSelected(true);
        f->findChild<QPushButton*>("btn_Ok")->click();
        return f->result();
    });
    d->LabelRemove();
    ASSERT_EQ(d->LabelCount(), 1);
    EXPECT_EQ(d->LabelText(1), "second");
    EXPECT_EQ(d->LabelPoint(1), 5);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(d->findChild<QAction*>("LabelRemove")->isEnabled());

    ui.dialogHandlers.push_back([](QDialog* dlg) {
        auto* f = qobject_cast<frm_LabelsLoeschen*>(dlg);
        f->Liste()->selectAll();
        f->findChild<QPushButton*>("btn_Ok")->click();
        return f->result();
    });
    d->LabelRemove();
    EXPECT_FALSE(d->HasLabels());
    EXPECT_FALSE(d->findChild<QAction*>("LabelRemove")->isEnabled());
    // Without labels no dialog opens, but the event still comes.
    d->LabelRemove();
    EXPECT_EQ(ui.dialogsShown.size(), 3u);
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(DiagramManagement, LongLegendTextsAreShortenedInNarrowCharts)
{
    const QString caption = QString::fromUtf8("C:\\Messungen\\Halle 3\\Lager\\Logger7");
    ASSERT_TRUE(add(caption, "°C", "Temperatur"));
    d->ToggleLegende();
    d->resize(900, 600);
    EXPECT_EQ(d->chart().legendTexts(1).value(0), caption + QString::fromUtf8(": Temperatur [°C]"));
    d->resize(300, 600);
    EXPECT_EQ(d->chart().legendTexts(1).value(0), QString::fromUtf8("C:\\...\\Logger7: Temperatur [°C]"));
    // The record keeps the full text.
    EXPECT_EQ(d->legendTextOf(1, 1), caption + QString::fromUtf8(": Temperatur [°C]"));
}

TEST_F(DiagramManagement, LegendColumnsFollowTheWidestEntry)
{
    auto* plot = qobject_cast<QCustomPlot*>(d->chart().widget());
    ASSERT_TRUE(plot);
    d->ToggleLegende();
    for (const char* caption : {"Logger A", "Logger B", "Logger C"})
        ASSERT_TRUE(add(caption, "°C"));
    EXPECT_EQ(plot->legend->wrap(), 3);
    ASSERT_TRUE(add("Logger D in the cold room behind the loading bay, north wall, top shelf", "°C"));
    d->chart().plotRect();
    EXPECT_EQ(plot->legend->wrap(), 1) << "no entry may be cut off at the right edge";
    ASSERT_TRUE(d->SeriesDelete(1, 4));
    d->chart().plotRect();
    EXPECT_EQ(plot->legend->wrap(), 3);
}

TEST_F(DiagramManagement, NoLayoutBelow3500Twips)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    const QRect before = d->chart().widget()->geometry();
    const int narrow = 3000 * d->logicalDpiX() / 1440;
    d->resize(narrow, 600);
    EXPECT_EQ(d->chart().widget()->geometry(), before);
}

TEST_F(DiagramManagement, PrintTakesThePrintSizeAndLeavesAClearedTitleOff)
{
    ASSERT_TRUE(add("Logger A", "°C"));
    d->ZoomAll();
    auto print = [this] {
        QImage page(900, 700, QImage::Format_RGB32);
        page.setDotsPerMeterX(3937);
        page.setDotsPerMeterY(3937);
        page.fill(Qt::white);
        QPainter painter(&page);
        d->PrintToDestination(&painter, 10, 10, 200, 150);
        return page;
    };
    // Near-black pixels in the top middle of the picture: the title's text.
    const QRect target = Diagram::printRect(100, 100, 10, 10, 200, 150);
    auto titleInk = [&](const QImage& page) {
        int n = 0;
        for (int y = target.top(); y < target.top() + target.height() / 12; ++y)
            for (int x = target.left() + target.width() / 3; x < target.right() - target.width() / 3; ++x) {
                const QRgb c = page.pixel(x, y);
                n += qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
            }
        return n;
    };
    d->setTitel("Cold store, hall 3");
    const QImage titled = print();
    d->setTitel("");
    const QImage plain = print();
    EXPECT_GT(titleInk(titled), 20);
    EXPECT_EQ(titleInk(plain), 0);
    // The control took the print size: 200 mm wide, 149 mm high.
    const double pxPerMm = d->logicalDpiX() / 25.4;
    EXPECT_NEAR(d->width(), 200 * pxPerMm, 2);
    EXPECT_NEAR(d->height(), 149 * d->logicalDpiY() / 25.4, 2);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(DiagramManagement, RenameTakesANonEmptyAnswer)
{
    d->setTitel("Hall 3");
    ui.inputs.push_back(QString("Hall 4"));
    d->Rename();
    EXPECT_EQ(d->Titel(), "Hall 4");
    ASSERT_EQ(ui.inputRequests.size(), 1u);
    EXPECT_EQ(ui.inputRequests[0].title, "Diagram 1");
    EXPECT_EQ(ui.inputRequests[0].prompt, "Enter New Name");
    EXPECT_EQ(ui.inputRequests[0].initial, "Hall 3");
    ui.inputs.push_back(QString(""));
    d->Rename();
    d->Rename(); // cancelled
    EXPECT_EQ(d->Titel(), "Hall 4");
}

TEST_F(DiagramManagement, SetLanguageRetextsTheStatusBarAndToolbarAtOnce)
{
    d->SetLanguage(1000);
    const QList<QLabel*> panels = d->statusBar()->findChildren<QLabel*>();
    ASSERT_EQ(panels.size(), 5);
    EXPECT_EQ(panels[0]->toolTip(), "Nr. der Messung");
    EXPECT_EQ(panels[0]->accessibleName(), "Nr. der Messung");
    EXPECT_EQ(d->findChild<QAction*>("LabelAdd")->toolTip(), QString::fromUtf8("Datenbeschriftung hinzufügen"));
    d->SetLanguage(2000);
    EXPECT_EQ(panels[2]->toolTip(), "measure time");
    EXPECT_EQ(d->findChild<QAction*>("LabelAdd")->toolTip(), "add data label");
}

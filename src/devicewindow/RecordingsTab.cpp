#include "devicewindow/RecordingsTab.h"

#include "devicewindow/TabControls.h"
#include "shell/Texts.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using texts::T;

namespace devicewindow {

namespace {

QStringList headings()
{
    return {T(1908), T(1907), T(1904), T(1905), T(1914)};
}

} // namespace

RecordingsTab::RecordingsTab(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    grd_Aufzeichnungen = makeTable(this, "grd_Aufzeichnungen", 5);
    grd_Aufzeichnungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    grd_Aufzeichnungen->setSelectionMode(QAbstractItemView::SingleSelection);
    grd_Aufzeichnungen->horizontalHeader()->setStretchLastSection(true);
    grd_Aufzeichnungen->hide();
    l->addWidget(grd_Aufzeichnungen);
    connect(grd_Aufzeichnungen, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { emit recordingDoubleClicked(row + 1); });
}

void RecordingsTab::SetzeTexte()
{
    grd_Aufzeichnungen->setAccessibleName(T(1938)); // the tab's caption
    grd_Aufzeichnungen->setHorizontalHeaderLabels(headings());
}

void RecordingsTab::showList(const std::vector<logger::AufzeichnungsZeile>& list)
{
    grd_Aufzeichnungen->setHorizontalHeaderLabels(headings());
    grd_Aufzeichnungen->setRowCount(static_cast<int>(list.size()));
    int marked = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        const logger::AufzeichnungsZeile& z = list[static_cast<size_t>(i)];
        const QString cells[] = {z.Nr, z.Datensaetze, z.Von, z.Bis, z.Intervall};
        for (int c = 0; c < 5; ++c)
            setCell(grd_Aufzeichnungen, i, c, cells[c]);
        if (z.gelesen)
            marked = i;
    }
    grd_Aufzeichnungen->resizeColumnsToContents();
    if (marked >= 0)
        grd_Aufzeichnungen->selectRow(marked);
    else
        grd_Aufzeichnungen->clearSelection();
}

} // namespace devicewindow

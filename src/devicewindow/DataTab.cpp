#include "devicewindow/DataTab.h"

#include "data/CommentPanel.h"
#include "data/DataGridView.h"
#include "data/MeasurementDataSet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace devicewindow {

DataTab::DataTab(QWidget* dataPage, QWidget* commentPage, kxdata::MeasurementDataSet* data)
    : QObject(dataPage), data_(data)
{
    auto* l = new QVBoxLayout(dataPage);
    l->setContentsMargins(0, 0, 0, 0);
    dataGrid = new kxdata::DataGridView(dataPage);
    dataGrid->setObjectName(QStringLiteral("grd_Daten"));
    dataGrid->setDataSet(data_);
    l->addWidget(dataGrid);
    connect(dataGrid, &kxdata::DataGridView::kindTextEdited, this, [this](int) { emit edited(); });

    auto* c = new QVBoxLayout(commentPage);
    c->setContentsMargins(0, 0, 0, 0);
    commentPanel = new kxdata::CommentPanel(commentPage);
    commentPanel->setObjectName(QStringLiteral("txb_Kommentar"));
    commentPanel->setDataSet(data_);
    c->addWidget(commentPanel);
    connect(commentPanel, &kxdata::CommentPanel::commentEdited, this, &DataTab::edited);
}

void DataTab::SetzeTexte(bool fileWindow)
{
    dataGrid->SetzeTexte();
    commentPanel->SetzeTexte(fileWindow);
}

void DataTab::clearAtInstrumentLoad()
{
    data_->DatenVorhanden = false;
    data_->reset(0, 0);
    dataGrid->DatenGitterAufbauen();
    commentPanel->commentBox()->hide();
}

void DataTab::showReadout()
{
    commentPanel->commentBox()->show();
    commentPanel->showComment();
    commentPanel->showLoadButton(true);
    commentPanel->autoLoadAfterReadout();
    dataGrid->DatenGitterAufbauen();
}

void DataTab::clearReadout()
{
    dataGrid->DatenGitterAufbauen();
    for (QLabel* l : {dataGrid->recordCountLabel(), dataGrid->startLabel(), dataGrid->stopLabel()})
        if (l)
            l->clear();
}

void DataTab::showLoadedFile()
{
    commentPanel->commentBox()->show();
    commentPanel->showComment();
    dataGrid->DatenGitterAufbauen();
    commentPanel->showLoadButton(true);
}

int DataTab::gridWidth() const
{
    return dataGrid->gridWidth();
}

} // namespace devicewindow

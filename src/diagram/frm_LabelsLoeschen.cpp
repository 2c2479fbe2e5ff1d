#include "diagram/frm_LabelsLoeschen.h"

#include "diagram/DiagramTexts.h"
#include "diagram/DialogLayout.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace plotvane;

frm_LabelsLoeschen::frm_LabelsLoeschen(const QStringList& Labelfield, QWidget* parent)
    : QDialog(parent), count_(int(Labelfield.size()))
{
    setObjectName(QStringLiteral("frm_LabelsLoeschen"));
    dialogs::makeFixedDialog(this);
    setWindowTitle(texts::T(1205));
    dialogs::nameForScreenReaders(this, windowTitle());

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("Liste"));
    list_->setAccessibleName(windowTitle());
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->addItems(Labelfield);
    list_->setMinimumWidth(dialogs::listWidthFor(list_, 8000));
    list_->setFixedHeight(dialogs::listHeightFor(list_));

    ok_ = new QPushButton(texts::T(1300), this);
    ok_->setObjectName(QStringLiteral("btn_Ok"));
    auto* cancel = new QPushButton(texts::T(1301), this);
    cancel->setObjectName(QStringLiteral("btn_Cancel"));
    for (QPushButton* b : {ok_, cancel})
        dialogs::nameForScreenReaders(b, b->text());
    ok_->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(dialogs::twips(this, 100));
    row->addWidget(list_);
    row->addLayout(buttons);
    row->setSizeConstraint(QLayout::SetFixedSize);

    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { ok_->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(ok_, &QPushButton::clicked, this, &frm_LabelsLoeschen::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok_->setEnabled(false);
}

void frm_LabelsLoeschen::onOk()
{
    if (list_->selectedItems().isEmpty())
        return;
    hide();
    chosen_.clear();
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->isSelected())
            chosen_ << i + 1;
    accept();
}

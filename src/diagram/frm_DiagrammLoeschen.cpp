#include "diagram/frm_DiagrammLoeschen.h"

#include "diagram/DiagramTexts.h"
#include "diagram/DialogLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace plotvane;

frm_DiagrammLoeschen::frm_DiagrammLoeschen(const QString units[2], const QStringList entries[2], QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_DiagrammLoeschen"));
    dialogs::makeFixedDialog(this);
    setWindowTitle(texts::T(1201));
    dialogs::nameForScreenReaders(this, windowTitle());

    auto* grid = new QGridLayout(this);
    const int gap = dialogs::twips(this, 100);
    grid->setHorizontalSpacing(gap);
    int width = 0;
    for (int g = 0; g < 2; ++g) {
        frames_[g] = new QGroupBox(texts::T(g == 0 ? 1403 : 1404) + QStringLiteral(": [") + units[g] + ']', this);
        frames_[g]->setObjectName(QStringLiteral("pan_Liste(%1)").arg(g + 1));
        dialogs::nameForScreenReaders(frames_[g], frames_[g]->title());
        lists_[g] = new QListWidget(frames_[g]);
        lists_[g]->setObjectName(QStringLiteral("Liste(%1)").arg(g + 1));
        lists_[g]->setAccessibleName(frames_[g]->title());
        lists_[g]->setSelectionMode(QAbstractItemView::MultiSelection);
        lists_[g]->addItems(entries[g]);
        width = std::max(width, dialogs::listWidthFor(lists_[g], 1e9));
        auto* box = new QVBoxLayout(frames_[g]);
        box->addWidget(lists_[g]);
        frames_[g]->setVisible(!entries[g].isEmpty());
        connect(lists_[g], &QListWidget::itemSelectionChanged, this, &frm_DiagrammLoeschen::updateOk);
        grid->addWidget(frames_[g], g, 0);
    }
    // Both lists take the wider width.
    for (QListWidget* l : lists_) {
        l->setMinimumWidth(width);
        l->setFixedHeight(dialogs::listHeightFor(l));
    }

    ok_ = new QPushButton(texts::T(1300), this);
    ok_->setObjectName(QStringLiteral("btn_Ok"));
    cancel_ = new QPushButton(texts::T(1301), this);
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    for (QPushButton* b : {ok_, cancel_})
        dialogs::nameForScreenReaders(b, b->text());
    ok_->setDefault(true);
    // Cancel ends level with the bottom of the lower frame in use, OK above it.
    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &frm_DiagrammLoeschen::onOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    updateOk();
}

void frm_DiagrammLoeschen::updateOk()
{
    ok_->setEnabled(!lists_[0]->selectedItems().isEmpty() || !lists_[1]->selectedItems().isEmpty());
}

void frm_DiagrammLoeschen::onOk()
{
    if (!ok_->isEnabled())
        return;
    hide();
    for (int g = 0; g < 2; ++g) {
        chosen_[g].clear();
        for (int i = 0; i < lists_[g]->count(); ++i)
            if (lists_[g]->item(i)->isSelected())
                chosen_[g] << lists_[g]->item(i)->text();
    }
    accept();
}

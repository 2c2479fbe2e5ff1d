#include "devicewindow/AlarmTab.h"

#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

using texts::T;

namespace devicewindow {

namespace {

int twips(const QWidget* w, double t)
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(w, t)));
}

template <class W>
W* named(W* w, const char* name, int index)
{
    w->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
    return w;
}

const char* kBlockProperty = "alarmBlock";
const char* kFieldProperty = "alarmField";

} // namespace

AlarmBlockWidget::AlarmBlockWidget(int index, QWidget* parent) : QWidget(parent), index_(index)
{
    setObjectName(QStringLiteral("pic_AlarmBlock_%1").arg(index));
    lbl_AlarmKanal = named(new QLabel(this), "lbl_AlarmKanal", index);
    QFont bold = lbl_AlarmKanal->font();
    bold.setBold(true);
    lbl_AlarmKanal->setFont(bold);
    chk_AlarmAn = named(new QCheckBox(this), "chk_AlarmAn", index);
    lbl_AlarmMax = named(new QLabel(this), "lbl_AlarmMax", index);
    txb_MaxAlarm = named(new QLineEdit(this), "txb_MaxAlarm", index);
    lbl_Unit1 = named(new QLabel(this), "lbl_Unit1", index);
    lbl_AlarmMin = named(new QLabel(this), "lbl_AlarmMin", index);
    txb_MinAlarm = named(new QLineEdit(this), "txb_MinAlarm", index);
    lbl_Unit2 = named(new QLabel(this), "lbl_Unit2", index);
    lbl_AlarmHupe = named(new QLabel(this), "lbl_AlarmHupe", index);
    chk_AlarmHupe = named(new QCheckBox(this), "chk_AlarmHupe", index);
    lbl_AlarmDelay = named(new QLabel(this), "lbl_AlarmDelay", index);
    txb_AlarmDelay = named(new QLineEdit(this), "txb_AlarmDelay", index);
    lbl_minute = named(new QLabel(QStringLiteral("min"), this), "lbl_minute", index);
    lbl_AlarmUnbekannt = named(new QLabel(this), "lbl_AlarmUnbekannt", index);
    lbl_AlarmUnbekannt->setWordWrap(true);
    {
        QPalette p = lbl_AlarmUnbekannt->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lbl_AlarmUnbekannt->setPalette(p);
        lbl_AlarmUnbekannt->setFont(bold);
    }

    const std::pair<QLineEdit*, AlarmField> fields[] = {
        {txb_MinAlarm, AlarmField::Min}, {txb_MaxAlarm, AlarmField::Max}, {txb_AlarmDelay, AlarmField::Delay}};
    for (const auto& [box, f] : fields) {
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(twips(this, f == AlarmField::Delay ? 700 : 1100));
        box->setProperty(kBlockProperty, index);
        box->setProperty(kFieldProperty, static_cast<int>(f));
    }
    for (QLabel* l : {lbl_AlarmMax, lbl_AlarmMin})
        l->setBuddy(l == lbl_AlarmMax ? txb_MaxAlarm : txb_MinAlarm);
    lbl_AlarmDelay->setBuddy(txb_AlarmDelay);
    lbl_AlarmHupe->setBuddy(chk_AlarmHupe);

    auto* g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, twips(this, 200));
    g->setHorizontalSpacing(twips(this, 100));
    g->setVerticalSpacing(twips(this, 60));
    g->addWidget(lbl_AlarmKanal, 0, 0, 1, 8);
    g->addWidget(chk_AlarmAn, 1, 0, 1, 3);
    g->addWidget(lbl_AlarmMax, 2, 0);
    g->addWidget(txb_MaxAlarm, 2, 1);
    g->addWidget(lbl_Unit1, 2, 2);
    g->addWidget(lbl_AlarmDelay, 2, 4);
    g->addWidget(txb_AlarmDelay, 2, 5);
    g->addWidget(lbl_minute, 2, 6);
    g->addWidget(lbl_AlarmMin, 3, 0);
    g->addWidget(txb_MinAlarm, 3, 1);
    g->addWidget(lbl_Unit2, 3, 2);
    g->addWidget(lbl_AlarmHupe, 3, 4);
    g->addWidget(chk_AlarmHupe, 3, 5);
    g->addWidget(lbl_AlarmUnbekannt, 4, 0, 1, 8);
    g->setColumnMinimumWidth(2, twips(this, 500));
    g->setColumnMinimumWidth(3, twips(this, 300));
    g->setColumnStretch(7, 1);
    SetzeTexte();
    hideAll();
}

void AlarmBlockWidget::SetzeTexte()
{
    chk_AlarmAn->setText(T(1965));
    lbl_AlarmMax->setText(T(1966));
    lbl_AlarmMin->setText(T(1967));
    lbl_AlarmDelay->setText(T(1968));
    lbl_AlarmHupe->setText(T(1969));
    // Screen readers announce each control by its caption.
    chk_AlarmAn->setAccessibleName(T(1965));
    txb_MaxAlarm->setAccessibleName(T(1966));
    txb_MinAlarm->setAccessibleName(T(1967));
    txb_AlarmDelay->setAccessibleName(T(1968) + QStringLiteral(" (min)"));
    chk_AlarmHupe->setAccessibleName(T(1969));
}

void AlarmBlockWidget::hideAll()
{
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->hide();
    lbl_AlarmKanal->clear();
}

void AlarmBlockWidget::show(const AlarmBlock& b)
{
    // Each control is shown or hidden as it should end up, never hidden on
    // the way: a box that keeps the focus through a re-read must not lose it.
    lbl_AlarmKanal->setText(b.heading);
    lbl_AlarmKanal->show();
    lbl_AlarmUnbekannt->hide();
    lbl_AlarmUnbekannt->clear();
    setAccessibleName(b.heading);
    for (QWidget* w : {static_cast<QWidget*>(chk_AlarmAn), static_cast<QWidget*>(txb_MinAlarm),
                       static_cast<QWidget*>(txb_MaxAlarm), static_cast<QWidget*>(txb_AlarmDelay),
                       static_cast<QWidget*>(chk_AlarmHupe)})
        w->setAccessibleDescription(b.heading);
    if (b.switchShown) {
        chk_AlarmAn->setChecked(b.on);
        chk_AlarmAn->setEnabled(b.switchEditable);
    }
    chk_AlarmAn->setVisible(b.switchShown);
    if (b.minShown) {
        lbl_Unit2->setText(b.unit);
        txb_MinAlarm->setText(b.minText());
        txb_MinAlarm->setEnabled(b.minEditable);
    }
    for (QWidget* w : {static_cast<QWidget*>(lbl_Unit2), static_cast<QWidget*>(txb_MinAlarm),
                       static_cast<QWidget*>(lbl_AlarmMin)})
        w->setVisible(b.minShown);
    if (b.maxShown) {
        lbl_Unit1->setText(b.unit);
        txb_MaxAlarm->setText(b.maxText());
        txb_MaxAlarm->setEnabled(b.maxEditable);
    }
    for (QWidget* w : {static_cast<QWidget*>(lbl_Unit1), static_cast<QWidget*>(txb_MaxAlarm),
                       static_cast<QWidget*>(lbl_AlarmMax)})
        w->setVisible(b.maxShown);
    if (b.delayShown) {
        txb_AlarmDelay->setText(b.delayText());
        txb_AlarmDelay->setEnabled(b.delayEditable);
    }
    for (QWidget* w : {static_cast<QWidget*>(lbl_minute), static_cast<QWidget*>(lbl_AlarmDelay),
                       static_cast<QWidget*>(txb_AlarmDelay)})
        w->setVisible(b.delayShown);
    if (b.hornShown) {
        chk_AlarmHupe->setChecked(b.horn);
        chk_AlarmHupe->setEnabled(true);
    }
    chk_AlarmHupe->setVisible(b.hornShown);
    lbl_AlarmHupe->setVisible(b.hornShown);
}

void AlarmBlockWidget::markUnknown(const QString& note)
{
    if (note.isEmpty()) {
        lbl_AlarmUnbekannt->hide();
        lbl_AlarmUnbekannt->clear();
        for (QWidget* w : {static_cast<QWidget*>(txb_MinAlarm), static_cast<QWidget*>(txb_MaxAlarm)})
            w->setAccessibleDescription(lbl_AlarmKanal->text());
        return;
    }
    lbl_AlarmUnbekannt->setText(note);
    lbl_AlarmUnbekannt->setAccessibleName(note);
    lbl_AlarmUnbekannt->show();
    for (QWidget* w : {static_cast<QWidget*>(txb_MinAlarm), static_cast<QWidget*>(txb_MaxAlarm)})
        w->setAccessibleDescription(lbl_AlarmKanal->text() + QStringLiteral(" - ") + note);
}

// ---- the tab ---------------------------------------------------------------------

AlarmTab::AlarmTab(QWidget* parent) : QWidget(parent), settings_(*this)
{
    setObjectName(QStringLiteral("pic_Alarm"));
    settings_.setMessageParent(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scr_Alarm"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("pic_AlarmBlocks"));
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(twips(this, 120), twips(this, 120), twips(this, 120), twips(this, 120));
    column_->setSpacing(twips(this, 100));
    column_->addStretch(1);
    scroll_->setWidget(inner);
    outer->addWidget(scroll_);
    addBlock();
}

void AlarmTab::AlarmeAnzeigen()
{
    writePendingEdits();
    ++generation_;
    settings_.AlarmeAnzeigen();
    emit wantsWidth(wantedWidth());
}

int AlarmTab::wantedWidth() const
{
    return scroll_->widget()->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
           2 * scroll_->frameWidth() + 4;
}

void AlarmTab::writePendingEdits()
{
    // The rebuild hides the boxes before a focus change could write them:
    // what the user typed is written now, block by block, or it would be
    // lost (or a queued write would send what the rebuilt boxes show).
    for (AlarmBlockWidget* b : blocks_) {
        const auto index = static_cast<int16_t>(b->index());
        if (!settings_.block(index))
            continue;
        const bool minTyped = !b->txb_MinAlarm->isHidden() && b->txb_MinAlarm->isModified();
        const bool maxTyped = !b->txb_MaxAlarm->isHidden() && b->txb_MaxAlarm->isModified();
        if (minTyped || maxTyped)
            settings_.AlarmgrenzenSchreiben(index, b->txb_MinAlarm->text(), b->txb_MaxAlarm->text(),
                                            maxTyped ? AlarmField::Max : AlarmField::Min);
        if (!b->txb_AlarmDelay->isHidden() && b->txb_AlarmDelay->isModified())
            settings_.AlarmVerzoegerungSchreiben(index, b->txb_AlarmDelay->text());
        for (QLineEdit* box : {b->txb_MinAlarm, b->txb_MaxAlarm, b->txb_AlarmDelay})
            box->setModified(false);
    }
}

void AlarmTab::setInstrumentSource(std::function<AlarmInstrument()> source)
{
    settings_.setInstrumentSource(std::move(source));
}

void AlarmTab::SetzeTexte()
{
    for (AlarmBlockWidget* b : blocks_)
        b->SetzeTexte();
    statusLabel()->clear();
}

AlarmBlockWidget* AlarmTab::blockWidget(int index) const
{
    return index >= 1 && index <= static_cast<int>(blocks_.size()) ? blocks_[static_cast<size_t>(index) - 1]
                                                                    : nullptr;
}

QLabel* AlarmTab::statusLabel() const
{
    return blocks_.front()->lbl_AlarmKanal;
}

AlarmBlockWidget* AlarmTab::addBlock()
{
    const int index = static_cast<int>(blocks_.size()) + 1;
    auto* b = new AlarmBlockWidget(index, scroll_->widget());
    column_->insertWidget(column_->count() - 1, b);
    blocks_.push_back(b);
    for (QLineEdit* box : {b->txb_MinAlarm, b->txb_MaxAlarm, b->txb_AlarmDelay})
        box->installEventFilter(this);
    connect(b->chk_AlarmAn, &QCheckBox::clicked, this, [this, index](bool ticked) {
        settings_.alarmSwitchClicked(static_cast<int16_t>(index), ticked);
        emit wantsWidth(wantedWidth());
    });
    connect(b->chk_AlarmHupe, &QCheckBox::clicked, this,
            [this, index](bool ticked) { settings_.hornClicked(static_cast<int16_t>(index), ticked); });
    return b;
}

void AlarmTab::clearBlocks()
{
    while (blocks_.size() > 1) {
        AlarmBlockWidget* b = blocks_.back();
        blocks_.pop_back();
        column_->removeWidget(b);
        // Later: this may run from a handler of one of its own controls.
        b->hide();
        b->deleteLater();
    }
    blocks_.front()->hideAll();
}

void AlarmTab::setStatusText(const QString& text)
{
    QLabel* l = statusLabel();
    l->setText(text);
    l->show();
}

void AlarmTab::showBlock(int index, const AlarmBlock& b)
{
    while (static_cast<int>(blocks_.size()) < index)
        addBlock();
    blockWidget(index)->show(b);
}

QLineEdit* AlarmTab::field(int index, AlarmField f) const
{
    AlarmBlockWidget* b = blockWidget(index);
    if (!b)
        return nullptr;
    switch (f) {
    case AlarmField::Min: return b->txb_MinAlarm;
    case AlarmField::Max: return b->txb_MaxAlarm;
    case AlarmField::Delay: return b->txb_AlarmDelay;
    }
    return nullptr;
}

void AlarmTab::setFieldText(int index, AlarmField f, const QString& text)
{
    if (QLineEdit* box = field(index, f))
        box->setText(text);
}

void AlarmTab::focusField(int index, AlarmField f)
{
    if (QLineEdit* box = field(index, f))
        box->setFocus(Qt::OtherFocusReason);
}

void AlarmTab::markLimitsUnknown(int index, const QString& note)
{
    if (AlarmBlockWidget* b = blockWidget(index))
        b->markUnknown(note);
}

bool AlarmTab::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !box->property(kBlockProperty).isValid())
        return QWidget::eventFilter(watched, event);
    const auto index = static_cast<int16_t>(box->property(kBlockProperty).toInt());
    const auto f = static_cast<AlarmField>(box->property(kFieldProperty).toInt());
    AlarmBlockWidget* b = blockWidget(index);
    if (!b)
        return QWidget::eventFilter(watched, event);
    bool write = false;
    if (event->type() == QEvent::FocusOut) {
        // Leaving the box within the window writes it; a message box or
        // another window taking the focus does not.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        write = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    } else if (event->type() == QEvent::KeyPress && f != AlarmField::Delay) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        write = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (!write)
        return QWidget::eventFilter(watched, event);
    auto run = [this, index, f, block = QPointer<AlarmBlockWidget>(b), generation = generation_] {
        // A rebuild in between wrote what was typed; the boxes now show the
        // instrument's values, which are not the user's to send.
        if (!block || generation != generation_)
            return;
        if (f == AlarmField::Delay)
            settings_.AlarmVerzoegerungSchreiben(index, block->txb_AlarmDelay->text());
        else
            settings_.AlarmgrenzenSchreiben(index, block->txb_MinAlarm->text(), block->txb_MaxAlarm->text(), f);
    };
    if (event->type() == QEvent::FocusOut)
        // After the focus has moved: the write may put it back into a box.
        QMetaObject::invokeMethod(this, run, Qt::QueuedConnection);
    else
        run();
    return QWidget::eventFilter(watched, event);
}

} // namespace devicewindow

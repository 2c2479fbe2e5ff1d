#include "shell/frm_WaitProgress.h"

#include "platform/UiServices.h"

#include "shell/Formatting.h"
#include "shell/MainFrame.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPointer<frm_WaitProgress>& theInstance()
{
    static QPointer<frm_WaitProgress> p;
    return p;
}

constexpr double kWidthTwips = 5400;
constexpr double kHeightTwips = 800;
constexpr double kHeightWithCancelTwips = 1400;
} // namespace

frm_WaitProgress::frm_WaitProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_WaitProgress"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pgb_Fortschritt"));
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    cancel_->setAutoDefault(false);
    cancel_->setVisible(false);
    row->addWidget(cancel_);
    row->addStretch();
    layout->addLayout(row);
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelPressed = -1; });
    showCancelButton(false);
}

frm_WaitProgress* frm_WaitProgress::instance()
{
    auto& p = theInstance();
    if (!p) {
        p = new frm_WaitProgress(mainFrame() ? mainFrame()->frameWidget() : nullptr);
        p->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    return p;
}

void frm_WaitProgress::closeInstance()
{
    auto& p = theInstance();
    if (p) {
        p->close();
        delete p.data();
    }
}

void frm_WaitProgress::showCancelButton(bool show)
{
    cancel_->setVisible(show);
    const int w = qRound(settings::pixelsFromTwips(this, kWidthTwips));
    const int h = qRound(settings::pixelsFromTwips(this, show ? kHeightWithCancelTwips : kHeightTwips));
    setFixedSize(w, h);
}

bool frm_WaitProgress::cancelButtonShown() const
{
    return !cancel_->isHidden();
}

void frm_WaitProgress::setValue(int percent)
{
    // The bar repaints itself at once whenever its percent text changes,
    // which costs a fast file read or read-out more than its own work. The
    // callers paint at their own pace (a paint pass at most every 20 ms), so
    // a new value only marks the bar for the next one.
    bar_->setUpdatesEnabled(false);
    bar_->setValue(std::clamp(percent, 0, 100));
    bar_->setUpdatesEnabled(true); // schedules the repaint
}

void frm_WaitProgress::showEvent(QShowEvent* e)
{
    // What loading the form does each time it appears.
    CancelPressed = 0;
    cancel_->setText(texts::T(1201));
    QDialog::showEvent(e);
    FormZentrieren(this);
}

void frm_WaitProgress::keyPressEvent(QKeyEvent* e)
{
    // Escape must not hide the dialog under a running operation; where
    // Cancel is offered it counts as Cancel.
    if (e->key() == Qt::Key_Escape) {
        if (cancelButtonShown())
            CancelPressed = -1;
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

WaitProgressScope::WaitProgressScope(const QString& caption) : wp_(frm_WaitProgress::instance())
{
    ui::services().setBusyPointer(true);
    wp_->setWindowTitle(caption);
    wp_->showCancelButton(false);
    wp_->show();
    wp_->setValue(0);
    paint();
}

WaitProgressScope::~WaitProgressScope()
{
    if (wp_)
        wp_->close();
    ui::services().setBusyPointer(false);
}

void WaitProgressScope::set(int percent)
{
    if (!wp_)
        return;
    wp_->setValue(percent);
    if (percent >= 100 || clock_.elapsed() >= 20)
        paint();
}

void WaitProgressScope::paint()
{
    ui::services().paintPending();
    clock_.start();
}

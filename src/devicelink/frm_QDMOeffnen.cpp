#include "devicelink/frm_QDMOeffnen.h"

#include "devicelink/BusHelpers.h"
#include "devicelink/DeviceSearch.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QVBoxLayout>
#include <cmath>

using texts::T;

namespace {
QPointer<frm_QDMOeffnen> g_dialog;
}

frm_QDMOeffnen::frm_QDMOeffnen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_QDMOeffnen"));
    setModal(true);

    pic_Liste = new QFrame(this);
    pic_Liste->setObjectName(QStringLiteral("pic_Liste"));
    pic_Liste->setFrameShape(QFrame::StyledPanel);
    pic_Liste->setFrameShadow(QFrame::Sunken);
    auto* listOuter = new QVBoxLayout(pic_Liste);
    listOuter->setContentsMargins(twips(120), twips(100), twips(40), twips(40));
    listOuter->setSpacing(twips(100));
    listLayout_ = new QVBoxLayout;
    listLayout_->setSpacing(twips(100));
    listOuter->addLayout(listLayout_);
    listOuter->addStretch(1);
    btn_Suchen = new QPushButton(pic_Liste);
    btn_Suchen->setObjectName(QStringLiteral("btn_Suchen"));
    btn_Suchen->setAutoDefault(false);
    listOuter->addWidget(btn_Suchen);

    btn_Ok = new QPushButton(this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Abbrechen = new QPushButton(this);
    btn_Abbrechen->setObjectName(QStringLiteral("btn_Abbrechen"));
    btn_Abbrechen->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btn_Ok);
    buttons->addSpacing(twips(100));
    buttons->addWidget(btn_Abbrechen);

    auto* main = new QHBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addWidget(pic_Liste, 1);
    main->addLayout(buttons);

    // Covers the whole dialog while a search runs.
    pic_Warten = new QFrame(this);
    pic_Warten->setObjectName(QStringLiteral("pic_Warten"));
    pic_Warten->setAutoFillBackground(true);
    pic_Warten->setFrameShape(QFrame::Panel);
    auto* waitLayout = new QVBoxLayout(pic_Warten);
    lbl_Warten = new QLabel(pic_Warten);
    lbl_Warten->setObjectName(QStringLiteral("lbl_Warten"));
    QFont bold = lbl_Warten->font();
    bold.setBold(true);
    lbl_Warten->setFont(bold);
    lbl_Warten->setAlignment(Qt::AlignCenter);
    lbl_Warten->setWordWrap(true);
    waitLayout->addWidget(lbl_Warten);
    pic_Warten->hide();

    setWindowTitle(T(1003));
    btn_Suchen->setText(T(1219));
    btn_Ok->setText(T(1200));
    btn_Abbrechen->setText(T(1201));
    btn_Ok->setEnabled(false);
    pic_Liste->setMinimumWidth(twips(3600));

    connect(btn_Suchen, &QPushButton::clicked, this, &frm_QDMOeffnen::Suchen);
    connect(btn_Ok, &QPushButton::clicked, this, &frm_QDMOeffnen::btn_Ok_Click);
    connect(btn_Abbrechen, &QPushButton::clicked, this, &frm_QDMOeffnen::btn_Abbrechen_Click);

    // A list kept from an earlier showing is shown at once.
    ListeAufbauen();
    firstActivation_ = true;
}

frm_QDMOeffnen::~frm_QDMOeffnen() = default;

int frm_QDMOeffnen::twips(double t) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(this, t)));
}

frm_QDMOeffnen* frm_QDMOeffnen::instance()
{
    return g_dialog.data();
}

void frm_QDMOeffnen::unloadInstance()
{
    delete g_dialog.data();
}

void frm_QDMOeffnen::Show(QWidget* parent)
{
    auto& st = appState();
    if (!g_dialog)
        g_dialog = new frm_QDMOeffnen(parent);
    frm_QDMOeffnen* dlg = g_dialog.data();
    // The timer stays away from the bus for as long as the dialog is shown,
    // also when a kept dialog is shown again.
    st.SearchDialogOpen = true;
    // Placed before it is shown: the window manager then maps it centred and
    // framed, rather than wherever it first lands while the search (which
    // holds the event loop) keeps it from being moved.
    dlg->adjustSize();
    FormZentrieren(dlg);
    ui::services().execDialog(dlg);
    st.SearchDialogOpen = false;
    if (g_dialog && g_dialog->unloaded())
        delete g_dialog.data();
}

void frm_QDMOeffnen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Activation (which may start the search) waits until the dialog is on
    // the screen with its frame, so the wait panel can be seen and the frame
    // is known when it is centred once more.
    startWhenExposed(0);
}

void frm_QDMOeffnen::startWhenExposed(int attempt)
{
    QTimer::singleShot(attempt == 0 ? 0 : 20, this, [this, attempt] {
        if (!isVisible())
            return;
        const QWindow* win = windowHandle();
        if (win && !win->isExposed() && attempt < 50) {
            startWhenExposed(attempt + 1);
            return;
        }
        FormZentrieren(this);
        Form_Activate();
    });
}

void frm_QDMOeffnen::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    pic_Warten->setGeometry(rect());
}

void frm_QDMOeffnen::Form_Activate()
{
    if (activating_ || unloaded_)
        return;
    activating_ = true;
    if (appState().FoundCount == 0 && firstActivation_) {
        Suchen();
        if (unloaded_ || appState().FoundCount == 0) {
            if (!unloaded_)
                unload();
            activating_ = false;
            return;
        }
    }
    ListeAufbauen();
    activating_ = false;
}

void frm_QDMOeffnen::showWaitPanel(bool show)
{
    if (show) {
        pic_Warten->setGeometry(rect());
        pic_Warten->raise();
        pic_Warten->show();
        pic_Warten->repaint();
    } else {
        pic_Warten->hide();
    }
}

void frm_QDMOeffnen::Suchen()
{
    auto& st = appState();
    ui::services().setBusyPointer(true);
    lbl_Warten->setText(devicesearch::waitLabelText(st.ComPort));
    btn_Ok->setEnabled(false);
    showWaitPanel(true);

    const devicesearch::SearchOutcome r = devicesearch::runSearch();
    ui::services().setBusyPointer(false);
    switch (r.kind) {
    case devicesearch::SearchOutcome::Listed:
        btn_Ok->setEnabled(true);
        ListeAufbauen();
        showWaitPanel(false);
        btn_Ok->setFocus();
        if (devicesearch::found().truncated)
            ui::message(this, T(1743), ui::Icon::Information, windowTitle());
        break;
    case devicesearch::SearchOutcome::InterfaceFailed:
        ListeAufbauen();
        showWaitPanel(false);
        ui::message(this, T(1718) + QStringLiteral(": ") + buslink::BusStatusText(r.status), ui::Icon::Critical,
                    windowTitle());
        break;
    case devicesearch::SearchOutcome::BusFailed:
        ListeAufbauen();
        showWaitPanel(false);
        ui::message(this, buslink::BusStatusText(r.status), ui::Icon::Information, windowTitle());
        btn_Abbrechen->setFocus();
        break;
    case devicesearch::SearchOutcome::NothingFound:
        ListeAufbauen();
        showWaitPanel(false);
        ui::message(this, T(1710), ui::Icon::Information, windowTitle());
        unload();
        break;
    }
}

void frm_QDMOeffnen::ListeAufbauen()
{
    const devicesearch::FoundList& list = devicesearch::found();
    const int count = appState().FoundCount > 0 ? std::min<int>(appState().FoundCount, list.FoundCaptions.size()) : 0;
    qDeleteAll(chk_QDM);
    chk_QDM.clear();
    for (int i = 0; i < count; ++i) {
        auto* box = new QCheckBox(list.FoundCaptions[i], pic_Liste);
        box->setObjectName(QStringLiteral("chk_QDM_%1").arg(i));
        box->setChecked(true);
        listLayout_->addWidget(box);
        chk_QDM.append(box);
    }
    btn_Ok->setEnabled(count > 0);
    firstActivation_ = false;
    adjustSize();
}

void frm_QDMOeffnen::btn_Ok_Click()
{
    auto& st = appState();
    QWidget* owner = parentWidget();
    hide();
    ui::services().processEvents();
    QVector<bool> checked;
    for (QCheckBox* box : chk_QDM)
        checked.append(box->isChecked());
    devicesearch::openChecked(checked, owner);
    st.SearchDialogOpen = false;
    if (!st.InterfaceOpen) {
        ordalink::bus().OLCloseCom();
        unload();
    } else {
        done(QDialog::Accepted);
    }
}

void frm_QDMOeffnen::btn_Abbrechen_Click()
{
    devicesearch::checkInterface();
    unload();
}

void frm_QDMOeffnen::reject()
{
    // Escape is Cancel.
    btn_Abbrechen_Click();
}

void frm_QDMOeffnen::unload()
{
    unloaded_ = true;
    appState().SearchDialogOpen = false;
    done(QDialog::Rejected);
}

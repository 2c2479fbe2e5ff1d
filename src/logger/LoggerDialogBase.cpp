#include "logger/LoggerDialogBase.h"

#include "devicelink/BusHelpers.h"
#include "logger/LoggerWindow.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using texts::T;

namespace logger {

namespace {
// The logger dialogs loaded now (at most one, they are modal).
QList<QPointer<LoggerDialogBase>>& loaded()
{
    static QList<QPointer<LoggerDialogBase>> list;
    return list;
}
} // namespace

LoggerDialogBase::BusWork::BusWork() : before_(appState().LoggerDialogOpen)
{
    appState().LoggerDialogOpen = true;
}

LoggerDialogBase::BusWork::~BusWork()
{
    appState().LoggerDialogOpen = before_;
}

LoggerDialogBase::LoggerDialogBase(QWidget* parent, bool holdsTimer)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), holdsTimer_(holdsTimer)
{
    if (holdsTimer_)
        appState().LoggerDialogOpen = true;
    loaded().append(this);
    setModal(true);
    mainLayout_ = new QVBoxLayout(this);
    // Fixed: the size follows the contents, and the user can't drag it (a
    // window manager would otherwise give the dialog a grip bar at its foot).
    mainLayout_->setSizeConstraint(QLayout::SetFixedSize);
    auto* row = new QHBoxLayout;
    listLayout_ = new QVBoxLayout;
    row->addLayout(listLayout_, 1);
    auto* buttons = new QVBoxLayout;
    btn_Ok = new QPushButton(T(1200), this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Ok->setEnabled(false);
    btn_Cancel = new QPushButton(T(1201), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    buttons->addStretch();
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    row->addLayout(buttons);
    mainLayout_->addLayout(row);
    connect(btn_Ok, &QPushButton::clicked, this, [this] { btn_Ok_Click(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_Cancel_Click(); });
}

LoggerDialogBase::~LoggerDialogBase()
{
    loaded().removeAll(this);
    if (holdsTimer_)
        appState().LoggerDialogOpen = false;
}

void LoggerDialogBase::closeLoaded()
{
    const QList<QPointer<LoggerDialogBase>> list = loaded();
    for (const QPointer<LoggerDialogBase>& d : list)
        if (d && !d->unloaded_)
            d->entladen(QDialog::Rejected);
}

ILoggerWindow* LoggerDialogBase::windowOf(int i) const
{
    if (i < 0 || i >= listedCount())
        return nullptr;
    // Only a window whose instrument is still connected counts.
    const int slot = slotOf(i);
    const Registry& reg = registry();
    if (!reg.deviceInUse(slot) || reg.DeviceSlot[static_cast<size_t>(slot)].Address == 0)
        return nullptr;
    return loggerWindow(slot);
}

bool LoggerDialogBase::ticked(int i) const
{
    return i >= 0 && i < static_cast<int>(chk_QDM.size()) && chk_QDM[static_cast<size_t>(i)]->isChecked();
}

bool LoggerDialogBase::oeffneSchnittstelle()
{
    if (appState().InterfaceOpen)
        return true;
    const int16_t st = buslink::OpenInterface(static_cast<int16_t>(appState().ComPort));
    if (st < 0) {
        ui::message(this, T(1718) + QStringLiteral(": ") + buslink::BusStatusText(st), ui::Icon::Critical,
                    windowTitle());
        return false;
    }
    return true;
}

QWidget* LoggerDialogBase::checkBoxParent()
{
    return this;
}

void LoggerDialogBase::addCheckBoxRow(QCheckBox* box, int)
{
    listLayout_->addWidget(box);
}

void LoggerDialogBase::listeFenster(const std::function<bool(ILoggerWindow&)>& condition)
{
    const Registry& reg = registry();
    for (int slot = 1; slot < reg.deviceCount(); ++slot) {
        if (!reg.deviceInUse(slot) || reg.DeviceSlot[static_cast<size_t>(slot)].Address == 0)
            continue;
        ILoggerWindow* w = loggerWindow(slot);
        if (!w)
            continue;
        ++verbunden_;
        if (listedCount() >= kMaxListedInstruments || !condition(*w))
            continue;
        auto* box = new QCheckBox(w->loggerCaption(), checkBoxParent());
        box->setObjectName(QStringLiteral("chk_QDM_%1").arg(listedCount() + 1));
        box->setChecked(true);
        fenster_.push_back(slot);
        claims_.emplace_back(w->Basisadresse(), buslink::ClaimReason::LoggerDialog);
        chk_QDM.push_back(box);
        addCheckBoxRow(box, listedCount() - 1);
    }
}

void LoggerDialogBase::verbergen()
{
    hide();
    ui::services().processEvents();
}

void LoggerDialogBase::schnittstelleSchliessen()
{
    if (!appState().InterfaceOpen)
        ordalink::bus().OLCloseCom();
}

void LoggerDialogBase::entladen(int result)
{
    claims_.clear();
    unloaded_ = true;
    done(result);
}

void LoggerDialogBase::btn_Cancel_Click()
{
    schnittstelleSchliessen();
    entladen(QDialog::Rejected);
}

void LoggerDialogBase::runModal()
{
    FormZentrieren(this);
    do {
        reshow_ = false;
        ui::services().execDialog(this);
    } while (reshow_ && !unloaded_);
}

} // namespace logger

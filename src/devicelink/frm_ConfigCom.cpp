#include "devicelink/frm_ConfigCom.h"

#include "devicelink/BusHelpers.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/Formatting.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using texts::T;

namespace {

// The name a port is listed with: the name the user stored for it, else the
// device behind it (on Linux "/dev/ttyUSB0" tells more than a COM number),
// else text 1008.
QString portShownName(int port)
{
    const QString stored = PortNameLesen(port);
    if (stored != T(1008))
        return stored;
    const QString device = ordalink::bus().portDevice(static_cast<int16_t>(port));
    return device.isEmpty() ? stored : device;
}

} // namespace

frm_ConfigCom::frm_ConfigCom(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_ConfigCom"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);

    cmb_ComPorts = new QComboBox(this);
    cmb_ComPorts->setObjectName(QStringLiteral("cmb_ComPorts"));
    cmb_ComPorts->setEditable(false);
    cmb_ComPorts->setMinimumContentsLength(28);
    cmb_ComPorts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lbl_newName = new QLabel(this);
    lbl_newName->setObjectName(QStringLiteral("lbl_newName"));
    txb_PortBezeichnung = new QLineEdit(this);
    txb_PortBezeichnung->setObjectName(QStringLiteral("txb_PortBezeichnung"));
    btn_Ok = new QPushButton(this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setDefault(true);
    btn_Cancel = new QPushButton(this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->addWidget(cmb_ComPorts, 0, 0);
    grid->addWidget(btn_Ok, 0, 1);
    grid->addWidget(lbl_newName, 1, 0);
    grid->addWidget(btn_Cancel, 1, 1);
    grid->addWidget(txb_PortBezeichnung, 2, 0);
    grid->setColumnStretch(0, 1);

    connect(cmb_ComPorts, &QComboBox::currentIndexChanged, this, &frm_ConfigCom::entrySelected);
    connect(btn_Ok, &QPushButton::clicked, this, &frm_ConfigCom::btn_Ok_Click);
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    load();
}

void frm_ConfigCom::load()
{
    auto& st = appState();
    // 1. Texts.
    setWindowTitle(T(1001));
    lbl_newName->setText(T(1008));
    // The label above the box names it for screen readers; the list of
    // ports has no label of its own.
    lbl_newName->setBuddy(txb_PortBezeichnung);
    cmb_ComPorts->setAccessibleName(T(1314));
    btn_Ok->setText(T(1200));
    btn_Cancel->setText(T(1201));
    // 2. The first start suggests COM2.
    if (st.FirstStartDialog != 0)
        st.ComPort = 2;
    // 3. The ports present.
    int16_t buffer[ordalink::kPortListSize] = {};
    int16_t count = 0;
    ordalink::bus().SearchForComPorts(buffer, count);
    count = std::clamp<int16_t>(count, 0, ordalink::kPortListSize);
    ports_ = QVector<int16_t>(buffer, buffer + count);
    // 4. One entry per port.
    int chosen = -1;
    const QSignalBlocker block(cmb_ComPorts);
    cmb_ComPorts->clear();
    for (int i = 0; i < ports_.size(); ++i) {
        const int port = ports_[i];
        cmb_ComPorts->addItem(T(1400) + QString::number(port) + QStringLiteral(": ") + portShownName(port),
                              port);
        if (port == st.ComPort && chosen < 0)
            chosen = i;
    }
    // 5.
    if (ports_.isEmpty())
        return;
    // 6.
    if (chosen < 0)
        chosen = 0;
    cmb_ComPorts->setCurrentIndex(chosen);
    txb_PortBezeichnung->setText(portShownName(ports_[chosen]));
}

void frm_ConfigCom::entrySelected(int index)
{
    if (index >= 0 && index < ports_.size())
        txb_PortBezeichnung->setText(portShownName(ports_[index]));
}

int frm_ConfigCom::selectedPort() const
{
    const int i = cmb_ComPorts->currentIndex();
    return (i >= 0 && i < ports_.size()) ? ports_[i] : 0;
}

void frm_ConfigCom::btn_Ok_Click()
{
    auto& st = appState();
    int candidate = st.ComPort;
    if (cmb_ComPorts->currentIndex() >= 0)
        candidate = selectedPort();
    // The test: open (with the port's delay and line-setting probe) and close.
    const int16_t status = buslink::OpenInterface(static_cast<int16_t>(candidate));
    ordalink::bus().OLCloseCom();
    st.InterfaceOpen = false;
    if (status < 0) {
        ui::message(this, T(1718) + QStringLiteral(": ") + buslink::BusStatusText(status), ui::Icon::Critical,
                    T(1000));
        return;
    }
    st.ComPort = candidate;
    settings::storePort(candidate);
    PortNameSpeichern(candidate, txb_PortBezeichnung->text());
    st.FirstStartDialog = 0;
    if (MDI* m = mainWindow())
        m->showPort(candidate);
    done(QDialog::Accepted);
}

void frm_ConfigCom::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormZentrieren(this);
}

void ShowInterfaceDialog(QWidget* parent)
{
    frm_ConfigCom dlg(parent);
    FormZentrieren(&dlg);
    ui::services().execDialog(&dlg);
}

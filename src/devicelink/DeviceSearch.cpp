#include "devicelink/DeviceSearch.h"

#include "devicelink/BusHelpers.h"
#include "ordalink/Ordalink.h"
#include "platform/UiServices.h"
#include "shell/AppState.h"
#include "shell/MainWindow.h"
#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using texts::T;

namespace devicesearch {

bool identityListed(int32_t identity)
{
    const uint32_t id = static_cast<uint32_t>(identity);
    return (id & 0x30000000u) == 0x30000000u || (id & 0x40000000u) != 0 ||
           (id & 0x90000000u) == 0x90000000u;
}

QString listText(int16_t address, int32_t identity)
{
    return T(1002) + QLatin1Char(' ') + QStringLiteral("%1").arg(int(address), 2, 10, QLatin1Char('0')) +
           QLatin1Char(' ') + buslink::DeviceTypeName(identity);
}

QString waitLabelText(int port)
{
    QString text = T(1022) + QString::number(port);
    const QString name = PortNameLesen(port);
    // The name goes on a line of its own (a bare carriage return does not
    // break a line in a label here).
    if (name != T(1008))
        text += QStringLiteral(": \n") + name;
    return text;
}

FoundList& found()
{
    static FoundList list;
    return list;
}

void checkInterface()
{
    if (MDI* m = mainWindow()) {
        m->CheckSchnittstelle();
        return;
    }
    const Registry& reg = registry();
    bool open = false;
    for (int i = 0; i < reg.deviceCount(); ++i)
        if (reg.DeviceSlot[i].Free == 0 && reg.DeviceSlot[i].Address != 0)
            open = true;
    appState().InterfaceOpen = open;
    if (!open)
        ordalink::bus().OLCloseCom();
}

SearchOutcome runSearch()
{
    auto& st = appState();
    FoundList& list = found();
    st.FoundCount = 0;
    list.clear();

    checkInterface();
    if (!st.InterfaceOpen) {
        const int16_t status = buslink::OpenInterface(static_cast<int16_t>(st.ComPort));
        st.FoundCount = status;
        if (status < 0)
            return {SearchOutcome::InterfaceFailed, status};
    }

    ordalink::Bus& bus = ordalink::bus();
    const int16_t n = bus.OLSysinit(0);
    st.FoundCount = n;
    if (n < 0)
        return {SearchOutcome::BusFailed, n};

    list.reported = n;
    for (int16_t pos = 0; pos < n; ++pos) {
        const int32_t id = bus.OLReadID(pos);
        if (!identityListed(id))
            continue;
        if (list.FoundAddresses.size() >= kMaxListed) {
            // The list has no room for more; the dialog says so.
            list.truncated = true;
            break;
        }
        const int16_t address = bus.OLReadAddress(pos);
        list.FoundAddresses.append(address);
        list.FoundCaptions.append(listText(address, id));
    }
    st.FoundCount = static_cast<int>(list.FoundAddresses.size());
    if (st.FoundCount > 0) {
        st.InterfaceOpen = true;
        return {SearchOutcome::Listed, 0};
    }
    // Nothing listed: the port goes unless a connected window holds it.
    checkInterface();
    if (!st.InterfaceOpen)
        bus.OLCloseCom();
    return {SearchOutcome::NothingFound, 0};
}

namespace {

// The device window of a slot in use with this address, or null.
QWidget* windowAtAddress(int16_t address)
{
    const Registry& reg = registry();
    for (int i = 1; i < reg.deviceCount(); ++i)
        if (reg.DeviceSlot[i].Free == 0 && reg.DeviceSlot[i].Address == address && reg.DeviceWindows[i])
            return reg.DeviceWindows[i];
    return nullptr;
}

void bringToFront(QWidget* w)
{
    QWidget* frame = w;
    while (frame && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        w->raise();
        w->activateWindow();
    }
}

} // namespace

void openChecked(const QVector<bool>& checked, QWidget* parent)
{
    auto& st = appState();
    const FoundList& list = found();
    const int count = std::min<int>(list.FoundAddresses.size(), list.FoundCaptions.size());
    for (int i = 0; i < count && i < checked.size(); ++i) {
        if (!checked[i])
            continue;
        const int16_t address = list.FoundAddresses[i];
        const QString caption = list.FoundCaptions[i];
        // Address 0 belongs to data file windows and answers no command of
        // one instrument; such an entry cannot become an instrument window.
        if (address <= 0) {
            ui::message(parent, T(1744), ui::Icon::Warning, caption);
            continue;
        }
        if (QWidget* w = windowAtAddress(address)) {
            bringToFront(w);
            continue;
        }
        checkInterface();
        if (!st.InterfaceOpen) {
            const int16_t status = buslink::OpenInterface(static_cast<int16_t>(st.ComPort));
            if (status < 0) {
                ui::message(parent, T(1718) + QStringLiteral(": ") + buslink::BusStatusText(status),
                            ui::Icon::Critical, T(1000));
                return;
            }
            st.InterfaceOpen = true;
        }
        int16_t unused = 0;
        double d = 0;
        int32_t identity = 0;
        const int16_t status = ordalink::bus().OLTransmit(address, 12, unused, &d, identity);
        if (status == ordalink::kNotFound) {
            ui::message(parent, T(1729) + QStringLiteral(": ") + caption, ui::Icon::Information, T(1000));
            continue;
        }
        if (status != 0) {
            ui::message(parent, caption + QStringLiteral(": ") + buslink::BusStatusText(status),
                        ui::Icon::Information, T(1000));
            continue;
        }
        if (MDI* m = mainWindow())
            m->OpenDeviceWindow(listText(address, identity), address);
    }
}

} // namespace devicesearch

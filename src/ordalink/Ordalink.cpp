#include "ordalink/Ordalink.h"

#include "ordalink/DemoBus.h"
#include "ordalink/SerialBus.h"

namespace ordalink {

namespace {
std::unique_ptr<Bus>& slot()
{
    static std::unique_ptr<Bus> b;
    return b;
}
}

Bus& bus()
{
    if (!slot())
        slot() = std::make_unique<DemoBus>();
    return *slot();
}

std::unique_ptr<Bus> install(std::unique_ptr<Bus> b)
{
    std::unique_ptr<Bus> old = std::move(slot());
    slot() = std::move(b);
    return old;
}

std::unique_ptr<Bus> createBus(const QString& busOption, QString* error)
{
    if (busOption == QLatin1String("demo"))
        return std::make_unique<DemoBus>();
    if (busOption.startsWith(QLatin1String("demo:"))) {
        auto b = std::make_unique<DemoBus>(nullptr);
        QString err;
        if (!b->loadFile(busOption.mid(5), &err)) {
            if (error)
                *error = err;
            return nullptr;
        }
        return b;
    }
    if (busOption == QLatin1String("serial"))
        return std::make_unique<SerialBus>();
    if (busOption.startsWith(QLatin1String("serial:"))) {
        const QString device = busOption.mid(7);
        if (device.isEmpty()) {
            if (error)
                *error = QStringLiteral("--bus=serial: needs a device path, e.g. serial:/dev/pts/3.");
            return nullptr;
        }
        return std::make_unique<SerialBus>(device);
    }
    if (error)
        *error = QStringLiteral("Unknown bus \"%1\"; use demo, demo:FILE.json, serial or serial:DEVICE.").arg(busOption);
    return nullptr;
}

} // namespace ordalink

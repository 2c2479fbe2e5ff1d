#include "ordalink/Ordalink.h"

#include "ordalink/DemoBus.h"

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

std::unique_ptr<Bus> createBus(const QString& spec, QString* error)
{
    if (spec == QLatin1String("demo"))
        return std::make_unique<DemoBus>();
    if (spec.startsWith(QLatin1String("demo:"))) {
        auto b = std::make_unique<DemoBus>();
        QString err;
        if (!b->loadFile(spec.mid(5), &err)) {
            if (error)
                *error = err;
            return nullptr;
        }
        return b;
    }
    if (error)
        *error = QStringLiteral("Unknown bus \"%1\"; use demo, demo:FILE.json or serial.").arg(spec);
    return nullptr;
}

} // namespace ordalink

#pragma once
// Calls into an ordalink::Bus shaped as the program makes them: an unused
// 16-bit value, a 256-double buffer and a 32-bit value per command.

#include "ordalink/DemoBus.h"

#include <QString>
#include <array>
#include <cstring>
#include <memory>

namespace bustest {

struct Reply {
    int16_t status = 0;
    std::array<double, ordalink::kValueBufferSize> d{};
    int32_t lv = 0;
};

inline Reply send(ordalink::Bus& bus, int address, int code, double d0 = 0, int32_t lv = 0)
{
    Reply r;
    r.d[0] = d0;
    r.lv = lv;
    int16_t unused = 0;
    r.status = bus.OLTransmit(int16_t(address), int16_t(code), unused, r.d.data(), r.lv);
    return r;
}

inline QByteArray text(void (ordalink::Bus::*fn)(int16_t, char*), ordalink::Bus& bus, int arg)
{
    char buf[ordalink::kTextBufferSize];
    std::memset(buf, 'x', sizeof buf);
    (bus.*fn)(int16_t(arg), buf);
    return QByteArray(buf);
}

inline QString fixture(const char* name)
{
    return QStringLiteral(KORVEX_FIXTURES_DIR "/demobus/") + QLatin1String(name);
}

// A demo bus with its port open at the first line setting and its clock
// frozen, so that tests decide when time passes.
inline std::unique_ptr<ordalink::DemoBus> openBus(const char* fixtureName = nullptr)
{
    auto bus = std::make_unique<ordalink::DemoBus>();
    if (fixtureName) {
        QString error;
        if (!bus->loadFile(fixture(fixtureName), &error))
            return nullptr;
    }
    bus->clock().setRunning(false);
    bus->OLOpenCom(bus->sim().ports.front(), 4800, 8);
    return bus;
}

inline std::unique_ptr<ordalink::DemoBus> busFromJson(const QByteArray& json, QString* error = nullptr)
{
    auto bus = std::make_unique<ordalink::DemoBus>(nullptr);
    QString e;
    if (!bus->loadJson(json, QStringLiteral("test.json"), &e)) {
        if (error)
            *error = e;
        return nullptr;
    }
    bus->clock().setRunning(false);
    bus->OLOpenCom(bus->sim().ports.front(), 4800, 8);
    return bus;
}

} // namespace bustest

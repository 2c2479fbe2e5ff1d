// The serial transport against simulated instruments served on a
// pseudo-terminal: the program's calls over the wire must get the answers
// the same instruments give in-process.

#include "BusCalls.h"

#include "ordalink/FrameProtocol.h"
#include "ordalink/LibraryTexts.h"
#include "ordalink/PtyServer.h"
#include "ordalink/SerialBus.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace bustest;
using namespace ordalink;

namespace {

std::unique_ptr<sim::SimBus> loadFixture(const char* name)
{
    QFile f(fixture(name));
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    QString error;
    auto bus = sim::loadSimBus(f.readAll(), f.fileName(), &error);
    if (bus)
        bus->clock().setRunning(false);
    return bus;
}

// The simulator on its own thread, as korvexlog-sim runs it.
class Simulator {
public:
    explicit Simulator(std::unique_ptr<sim::SimBus> bus) : bus_(std::move(bus)), server_(*bus_) {}
    ~Simulator() { stop(); }
    bool start()
    {
        QString error;
        if (!server_.open(&error))
            return false;
        thread_ = std::thread([this] {
            while (!stop_)
                server_.serve(20);
        });
        return true;
    }
    void stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    QString path() const { return server_.devicePath(); }

private:
    std::unique_ptr<sim::SimBus> bus_;
    PtyServer server_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// OpenInterface as the program runs it.
int16_t openInterface(Bus& bus, int16_t port)
{
    bus.SetAdditionalDelay(100);
    int16_t status = bus.OLOpenCom(port, 4800, 8);
    if (send(bus, 1, 0).status == kNoAnswerAtSetting) {
        bus.OLCloseCom();
        status = bus.OLOpenCom(port, 3840, 10);
    }
    return status;
}

} // namespace

TEST(SerialTransport, ProgramCallsOverThePtyMatchTheInProcessInstruments)
{
    Simulator sim(loadFixture("logger-64000.json"));
    ASSERT_TRUE(sim.start());
    SerialBus serial(sim.path());
    auto demo = busFromJson([] {
        QFile f(fixture("logger-64000.json"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    ASSERT_TRUE(demo);

    int16_t ports[kPortListSize];
    int16_t count = 0;
    serial.SearchForComPorts(ports, count);
    ASSERT_EQ(count, 1);
    ASSERT_EQ(openInterface(serial, ports[0]), 0);
    ASSERT_EQ(serial.OLSysinit(0), demo->OLSysinit(0));
    EXPECT_EQ(serial.OLReadID(0), demo->OLReadID(0));
    EXPECT_EQ(serial.OLReadAddress(0), 1);

    const struct { int address, code; double d0; int32_t lv; int doubles; } calls[] = {
        {1, 208, 0, 0, 0}, {1, 12, 0, 0, 0}, {1, 254, 0, 0, 1}, {2, 204, 0, 0, 0},
        {2, 200, 0, 0, 1}, {4, 201, 0, 0, 1}, {3, 202, 0, 0, 0}, {3, 199, 0, 0, 0},
        {1, 0, 0, 0, 1},   {1, 233, 0, 0, 1}, {1, 229, 0, 0, 0}, {1, 32, 50, 0, 0},
        {1, 239, 0, 3, 3}, {1, 224, 0, 120, 120}, {4, 224, 63960, 120, 120},
        {2, 263, 0, 3, 3}, {1, 22, 0, 0, 0},  {1, 231, 0, 0, 1}, {9, 208, 0, 0, 0},
        {1, 224, 64000, 1, 0}, {1, 226, 0, 7, 0},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(testing::Message() << "address " << c.address << " code " << c.code);
        const Reply a = send(serial, c.address, c.code, c.d0, c.lv);
        const Reply b = send(*demo, c.address, c.code, c.d0, c.lv);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.lv, b.lv);
        for (int i = 0; i < c.doubles; ++i)
            ASSERT_EQ(a.d[size_t(i)], b.d[size_t(i)]) << i;
    }
    serial.OLCloseCom();
    EXPECT_EQ(send(serial, 1, 208).status, kPortNotOpen);
}

// korvexlog --bus=serial:DEVICE: the device is the interface whatever port
// number the settings hold.
TEST(SerialTransport, FixedDeviceOpensWhateverPortIsStored)
{
    Simulator sim(loadFixture("logger-64000.json"));
    ASSERT_TRUE(sim.start());
    SerialBus serial(sim.path());
    for (int16_t port : {int16_t(1), int16_t(2), int16_t(65)}) {
        SCOPED_TRACE(port);
        ASSERT_EQ(openInterface(serial, port), 0);
        EXPECT_EQ(serial.OLSysinit(0), 1);
        EXPECT_EQ(serial.portDevice(port), sim.path());
        serial.OLCloseCom();
    }
}

TEST(SerialTransport, SecondLineSettingLIdTextsAndTimeouts)
{
    auto bus = sim::builtInSimBus();
    bus->clock().setRunning(false);
    bus->lineSetting = 2;
    Simulator sim(std::move(bus));
    ASSERT_TRUE(sim.start());
    SerialBus serial(sim.path());

    // The probe at 4800/8 gets -32; the interface is reopened at the second
    // setting.
    ASSERT_EQ(serial.OLOpenCom(1, 4800, 8), 0);
    EXPECT_EQ(send(serial, 1, 0).status, kNoAnswerAtSetting);
    ASSERT_EQ(openInterface(serial, 1), 0);
    EXPECT_EQ(serial.OLSysinit(0), 10);

    char buf[1001];
    std::memset(buf, 'x', sizeof buf);
    int16_t unused = 0;
    int32_t bytes = 50;
    ASSERT_EQ(serial.OLTransmitString(8, 3, unused, buf, bytes), 0);
    EXPECT_EQ(bytes, 50);
    EXPECT_EQ(QByteArray(buf + 10, 10), QByteArray("Tank B\0\0\0\0", 10));
    EXPECT_EQ(buf[50], 0);

    const Reply manual = send(serial, 8, 260, 3, 5);
    EXPECT_EQ(manual.status, 0);
    EXPECT_EQ(manual.lv, 5);
    EXPECT_EQ(manual.d[0], 3) << "the index stays";
    EXPECT_EQ(manual.d[4], 4) << "L-Id of the fourth record";

    EXPECT_EQ(send(serial, 30, 208).status, kNotFound);

    // Nobody serving: no answer.
    sim.stop();
    serial.SetAdditionalDelay(0);
    EXPECT_EQ(send(serial, 1, 208).status, kNoAnswer);
}

TEST(SerialTransport, FramesSurviveNoiseAndRejectDamage)
{
    const QByteArray payload("\x01\x02\x03hello", 8);
    const QByteArray f = frame::build(frame::kAnswer, payload);

    frame::Reader r;
    r.feed(QByteArray("\x02garbage\x02Q", 10) + f.left(5));
    EXPECT_FALSE(r.next(frame::kAnswer));
    r.feed(f.mid(5));
    auto got = r.next(frame::kAnswer);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, payload);

    QByteArray damaged = f;
    damaged[6] = char(damaged[6] ^ 0x40);
    frame::Reader r2;
    r2.feed(damaged + f);
    got = r2.next(frame::kAnswer);
    ASSERT_TRUE(got) << "the intact frame after the damaged one";
    EXPECT_EQ(*got, payload);
    EXPECT_EQ(r2.badFrames(), 1);
}

TEST(SerialTransport, PortsAreNumberedFromTheirDeviceNames)
{
    const auto ports = SerialBus::machinePorts();
    SerialBus machine;
    for (size_t i = 1; i < ports.size(); ++i)
        EXPECT_LT(ports[i - 1].first, ports[i].first);
    for (const auto& p : ports)
        EXPECT_EQ(machine.portDevice(p.first), p.second);
    EXPECT_EQ(machine.portDevice(0), QString());
    for (const auto& p : ports) {
        EXPECT_GE(p.first, 1);
        EXPECT_LE(p.first, 256);
        if (p.second.endsWith("ttyS0"))
            EXPECT_EQ(p.first, 1);
    }
    QString error;
    EXPECT_TRUE(createBus(QStringLiteral("serial"), &error));
    EXPECT_TRUE(createBus(QStringLiteral("serial:/dev/null"), &error));
    EXPECT_FALSE(createBus(QStringLiteral("serial:"), &error));
}

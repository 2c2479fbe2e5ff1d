/*
 * Encodes and decodes serial frames. build wraps a payload in a frame, Reader scans a growing byte
 * stream for valid frames, and Writer and Parser put and take the little-endian fields of a
 * payload. answer is the bus side: it parses one request payload, runs it against a SimBus and
 * writes the answer payload for build to wrap.
 */
#include "ordalink/FrameProtocol.h"

#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"

#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstring>

namespace ordalink::frame {

uint16_t crc16(const char* data, int size)
{
    // Each byte enters the high half of the register and is shifted out most significant bit
    // first, with 0x1021 folded in whenever a set bit leaves the top.
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < size; ++i) {
        crc ^= uint16_t(uint8_t(data[i])) << 8;
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
    }
    return crc;
}

QByteArray build(char kind, const QByteArray& payload)
{
    QByteArray f;
    f.reserve(payload.size() + 6);
    f.append(char(kStart));
    f.append(kind);
    const uint16_t n = uint16_t(payload.size());
    f.append(char(n & 0xFF));
    f.append(char(n >> 8));
    f.append(payload);
    // The CRC skips the start byte, so it covers the kind, both length bytes and the payload; a
    // 'Q' frame with an empty payload is six bytes, 02 51 00 00 and then the two CRC bytes, low
    // byte first.
    const uint16_t crc = crc16(f.constData() + 1, int(f.size()) - 1);
    f.append(char(crc & 0xFF));
    f.append(char(crc >> 8));
    return f;
}

std::optional<QByteArray> Reader::next(char kind)
{
    for (;;) {
        const int start = int(buffer_.indexOf(char(kStart)));
        if (start < 0) {
            buffer_.clear();
            return std::nullopt;
        }
        if (start > 0)
            buffer_.remove(0, start);
        if (buffer_.size() < 4)
            return std::nullopt;
        const int n = uint8_t(buffer_[2]) | (uint8_t(buffer_[3]) << 8);
        // A start byte followed by an unknown kind or a length above kMaxPayload is taken as data:
        // one byte is dropped and the scan restarts at the next start byte.
        if ((buffer_[1] != kRequest && buffer_[1] != kAnswer) || n > kMaxPayload) {
            buffer_.remove(0, 1); // not a frame start after all
            continue;
        }
        // A frame with n payload bytes needs 4 + n + 2 bytes, for example 9 for n = 3; until then
        // the buffer is kept and nothing is returned.
        if (buffer_.size() < 4 + n + 2)
            return std::nullopt;
        const uint16_t crc = uint16_t(uint8_t(buffer_[4 + n]) | (uint8_t(buffer_[5 + n]) << 8));
        if (crc != crc16(buffer_.constData() + 1, 3 + n)) {
            ++bad_;
            // Only the start byte is dropped, so a real frame beginning inside the rejected bytes
            // can still be found.
            buffer_.remove(0, 1);
            continue;
        }
        const char k = buffer_[1];
        QByteArray payload = buffer_.mid(4, n);
        buffer_.remove(0, 4 + n + 2);
        // Valid frames of the other kind are consumed and skipped, and the loop goes on to the
        // next one.
        if (k == kind)
            return payload;
    }
}

Writer& Writer::u8(uint8_t v)
{
    d_.append(char(v));
    return *this;
}

Writer& Writer::i16(int16_t v) { return u16(uint16_t(v)); }

Writer& Writer::u16(uint16_t v)
{
    const uint16_t le = qToLittleEndian(v);
    d_.append(reinterpret_cast<const char*>(&le), 2);
    return *this;
}

Writer& Writer::i32(int32_t v)
{
    const uint32_t le = qToLittleEndian(uint32_t(v));
    d_.append(reinterpret_cast<const char*>(&le), 4);
    return *this;
}

Writer& Writer::f64(double v)
{
    // The double's bit pattern is copied with memcpy and byte-swapped as an integer, so its bytes
    // go out in little-endian order.
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    const uint64_t le = qToLittleEndian(bits);
    d_.append(reinterpret_cast<const char*>(&le), 8);
    return *this;
}

Writer& Writer::bytes(const char* p, int n)
{
    d_.append(p, n);
    return *this;
}

bool Parser::take(void* out, int n)
{
    if (at_ + n > d_.size())
        return false;
    std::memcpy(out, d_.constData() + at_, size_t(n));
    at_ += n;
    return true;
}

bool Parser::u8(uint8_t& v) { return take(&v, 1); }

bool Parser::i16(int16_t& v)
{
    uint16_t u = 0;
    if (!u16(u))
        return false;
    v = int16_t(u);
    return true;
}

bool Parser::u16(uint16_t& v)
{
    if (!take(&v, 2))
        return false;
    v = qFromLittleEndian(v);
    return true;
}

bool Parser::i32(int32_t& v)
{
    uint32_t u = 0;
    if (!take(&u, 4))
        return false;
    v = int32_t(qFromLittleEndian(u));
    return true;
}

bool Parser::f64(double& v)
{
    uint64_t u = 0;
    if (!take(&u, 8))
        return false;
    u = qFromLittleEndian(u);
    std::memcpy(&v, &u, 8);
    return true;
}

bool Parser::bytes(char* out, int n) { return take(out, n); }

int answerDoubles(int code, int16_t status, int32_t lv)
{
    switch (code) {
    case 224: case 239: case 260: case 263:
        // Only these codes deliver a variable count, and only on success: lv is clamped into
        // 1..kValueBufferSize, so lv 0 gives 1 and an lv past the buffer gives kValueBufferSize.
        return status >= 0 ? std::clamp<int32_t>(lv, 1, kValueBufferSize) : 1;
    default:
        return 1;
    }
}

QByteArray answer(sim::SimBus& bus, const QByteArray& request)
{
    Parser p(request);
    uint8_t setting = 0, op = 0, seq = 0;
    if (!p.u8(setting) || !p.u8(op) || !p.u8(seq))
        return {};
    Writer w;
    // A request at the other line setting gets only the 0x7E op and the echoed seq, without the
    // latency delay.
    if (setting != bus.lineSetting) {
        w.u8(kOpWrongSetting).u8(seq);
        return w.data();
    }
    if (bus.latencyMs > 0) {
        // The simulated line is as slow as the description says.
        std::this_thread::sleep_for(std::chrono::milliseconds(bus.latencyMs));
    }
    w.u8(op).u8(seq);
    switch (op) {
    case kOpSearch: {
        int16_t mode = 0;
        if (!p.i16(mode))
            return {};
        // A negative count from sysinit is written as the status, and the loop then adds no
        // instruments.
        const int16_t n = bus.sysinit();
        w.i16(n);
        for (int16_t i = 0; i < n; ++i)
            w.i32(bus.readId(i)).i16(bus.readAddress(i));
        return w.data();
    }
    case kOpCommand: {
        int16_t address = 0, code = 0;
        int32_t lv = 0;
        double d0 = 0;
        if (!p.i16(address) || !p.i16(code) || !p.i32(lv) || !p.f64(d0))
            return {};
        // The value buffer starts zeroed with only its first element taken from the request, so
        // any doubles the instrument leaves untouched go back as 0.
        double values[kValueBufferSize] = {};
        values[0] = d0;
        const int16_t status = bus.transmit(address, code, values, lv);
        const int n = answerDoubles(code, status, lv);
        w.i16(status).i32(lv).u16(uint16_t(n));
        for (int i = 0; i < n; ++i)
            w.f64(values[i]);
        return w.data();
    }
    case kOpText: {
        int16_t address = 0, code = 0;
        int32_t lv = 0;
        if (!p.i16(address) || !p.i16(code) || !p.i32(lv))
            return {};
        std::vector<char> buffer(kMaxTextBytes + 1, 0);
        // The requested length is clamped to 0..4096 before the call, and the zero-filled buffer
        // has one byte more than that.
        lv = std::clamp<int32_t>(lv, 0, kMaxTextBytes);
        const int16_t status = bus.transmitString(address, code, buffer.data(), lv);
        const int n = status >= 0 ? std::clamp<int32_t>(lv, 0, kMaxTextBytes) : 0;
        w.i16(status).i32(lv).u16(uint16_t(n)).bytes(buffer.data(), n);
        return w.data();
    }
    default:
        return {};
    }
}

} // namespace ordalink::frame

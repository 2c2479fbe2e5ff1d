#pragma once
// The frame protocol of the serial transport: how the library side (the PC)
// and the bus side (the interface with its instruments, or korvexlog-sim)
// talk over a serial line.
//
// Frame (all numbers little-endian):
//
//   0x02 | kind | length (uint16) | payload (length bytes) | CRC (uint16)
//
//   kind    'Q' for a request (PC to bus), 'A' for an answer (bus to PC)
//   CRC     CRC-16/CCITT (polynomial 0x1021, start 0xFFFF) over kind,
//           length and payload
//
// Bytes before a 0x02, and frames whose CRC or length is wrong, are skipped;
// the PC then sees no answer (status -22) or a transmission error (-24).
//
// Request payload:
//
//   setting (uint8)  line setting the PC opened the port with (1 = 4800/8,
//                    2 = 3840/10)
//   op (uint8)       0x01 search, 0x02 command, 0x03 text command
//   seq (uint8)      echoed in the answer; answers to older requests that
//                    arrive late are dropped
//   then by op:
//     search        mode (int16)
//     command       address (int16), code (int16), 32-bit value (int32),
//                   double value (float64)
//     text command  address (int16), code (int16), 32-bit value (int32)
//
// Answer payload:
//
//   op (uint8)       the request's op, or 0x7E when the bus does not answer at
//                    the request's line setting (the PC reports -32)
//   seq (uint8)
//   then by op:
//     search        count or negative status (int16), then per instrument
//                   found: identity (int32), base address (int16)
//     command       status (int16), 32-bit value (int32), n (uint16), n
//                   doubles (float64): the first n elements of the value
//                   buffer as the instrument left them. n is the delivered
//                   count for codes 224, 239, 260 and 263 on success, else 1.
//     text command  status (int16), 32-bit value (int32), n (uint16), n bytes
//                   of text
//
// At most 256 doubles and 4096 text bytes travel in one answer.

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace ordalink {

namespace sim {
class SimBus;
}

namespace frame {

constexpr uint8_t kStart = 0x02;
constexpr char kRequest = 'Q';
constexpr char kAnswer = 'A';
constexpr uint8_t kOpSearch = 0x01;
constexpr uint8_t kOpCommand = 0x02;
constexpr uint8_t kOpText = 0x03;
constexpr uint8_t kOpWrongSetting = 0x7E;
constexpr int kMaxPayload = 8192;
constexpr int kMaxTextBytes = 4096;

uint16_t crc16(const char* data, int size);

// Wraps a payload into a frame.
QByteArray build(char kind, const QByteArray& payload);

// Takes complete frames off the front of a byte stream.
class Reader {
public:
    void feed(const QByteArray& bytes) { buffer_.append(bytes); }
    // The next complete frame's payload of the given kind, if any. Frames
    // with a bad CRC are dropped and counted.
    std::optional<QByteArray> next(char kind);
    int badFrames() const { return bad_; }
    void clear() { buffer_.clear(); }

private:
    QByteArray buffer_;
    int bad_ = 0;
};

// Little-endian field writer and reader.
class Writer {
public:
    Writer& u8(uint8_t v);
    Writer& i16(int16_t v);
    Writer& u16(uint16_t v);
    Writer& i32(int32_t v);
    Writer& f64(double v);
    Writer& bytes(const char* p, int n);
    const QByteArray& data() const { return d_; }

private:
    QByteArray d_;
};

class Parser {
public:
    explicit Parser(const QByteArray& d) : d_(d) {}
    bool u8(uint8_t& v);
    bool i16(int16_t& v);
    bool u16(uint16_t& v);
    bool i32(int32_t& v);
    bool f64(double& v);
    bool bytes(char* out, int n);

private:
    bool take(void* out, int n);
    QByteArray d_;
    int at_ = 0;
};

// Number of doubles an answer to `code` carries.
int answerDoubles(int code, int16_t status, int32_t lv);

// The bus side: answers one request payload from the simulated instruments;
// an empty result means the request was malformed and gets no answer.
QByteArray answer(sim::SimBus& bus, const QByteArray& request);

} // namespace frame
} // namespace ordalink

#pragma once
// The texts the bus library hands out: unit, measurement-kind, status,
// error-coded value and instrument type names.
//
// Language blocks: the caller adds its text offset to the code it asks for.
// Each block is 4096 codes wide:
//   block 0 (offset     0) German
//   block 1 (offset  4096) English (French uses it too)
//   block 2 (offset  8192) Czech   (bytes in Windows-1250)
//   block 3 (offset 12288) Spanish
// German, English and Spanish texts are Windows-1252 bytes.
//
// Unit codes (code 202 and the recorded channel description of code 263):
//    0 (none, a single blank)   1 °C     2 °F     3 %rH     4 pH     5 mV
//    6 µS/cm   7 mS/cm   8 mg/l   9 %Sat   10 hPa   11 V   12 mA   13 ppm
//   14 g/kg    15 K      16 %     17 l/min  18 bar  19 m/s  20 lx
// (the relative-humidity unit reads "%rF" in German, "%rv" in Czech and
// "%HR" in Spanish).
//
// Measurement-kind codes (code 199 and code 263):
//    0 (none, a single blank)    1 temperature        2 relative humidity
//    3 dew point                 4 pH value           5 redox potential
//    6 conductivity              7 salinity           8 oxygen concentration
//    9 oxygen saturation        10 air pressure      11 voltage
//   12 current                  13 CO2 concentration 14 flow
//   15 absolute humidity
// Codes outside the tables give a single blank.
//
// Error-coded measured values: an instrument that cannot measure answers
// 100 000 000 + k instead of a value. k:
//    1 over range   2 under range   3 sensor break   4 sensor short circuit
//    5 no sensor    6 calculation error   7 no value yet
// Any other value above 99 999 999 reads as a general value error.
//
// Status codes the library returns (16-bit, 0 success, negative failure):
//     0 no error
//   -20 interface not open           -21 interface cannot be opened
//   -22 instrument does not answer   -23 instrument not found
//   -24 transmission error           -32 no answer at this line setting
//   -36 value outside the measuring range (the value is still delivered)
//   -38 function not available       -40 invalid parameter
//   -41 not possible while recording -42 logger memory full
//   -43 logger switched off          -44 value adjusted by the instrument
//   -45 no data stored
// Other statuses read "unknown error".
//
// Type names: by the identity code, the top twelve bits of the identity
// number; see typeName().

#include <QByteArray>
#include <cstdint>

namespace ordalink {

enum LibraryStatus : int16_t {
    kPortNotOpen = -20,
    kPortCannotOpen = -21,
    kTransmissionError = -24,
    kInvalidParameter = -40,
    kNotWhileRecording = -41,
    kMemoryFull = -42,
    kLoggerOff = -43,
    kNoData = -45,
};

// Error-coded values start here; 100 000 000 + k, k as listed above.
constexpr double kValueErrorBase = 100000000.0;

namespace librarytexts {

// Splits a code with an added text offset into language block (0..3) and
// code. Codes are taken from -2048 to 2047 within a block so that negative
// statuses plus an offset decode correctly.
struct Split {
    int block;
    int code;
};
Split splitOffset(int codeWithOffset);

QByteArray unitText(int16_t codeWithOffset);
QByteArray measurementKindText(int16_t codeWithOffset);
QByteArray statusText(int16_t statusWithOffset);
QByteArray valueErrorText(double valueWithOffset);
QByteArray typeName(int32_t identity);

} // namespace librarytexts
} // namespace ordalink

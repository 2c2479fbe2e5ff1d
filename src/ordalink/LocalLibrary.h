#pragma once
// The library-side operations that need no instrument: texts for units,
// measurement kinds, statuses, error-coded values and type names, and the
// calibration date words. Every transport of this library answers them the
// same way, so they live in one base class.

#include "ordalink/Ordalink.h"

#include <QByteArray>

namespace ordalink {

class LocalLibraryBus : public Bus {
public:
    void GetUnit(int16_t codeWithOffset, char* buffer) override;
    void GetMeasurement(int16_t codeWithOffset, char* buffer) override;
    void GetType(int32_t identity, char* buffer) override;
    void GetErrorMessageRet(int16_t statusWithOffset, char* buffer) override;
    void GetErrorMessageFL(double valueWithOffset, char* buffer) override;
    int16_t ConvertIntsToDate(int32_t word1, int32_t word2, double& date) override;

protected:
    // OLOpenCom's line setting: 1 for 4800/8, 2 for 3840/10, 0 for anything else.
    static int lineSettingOf(int32_t baud, int16_t bits);
};

// Writes `text` into a kTextBufferSize buffer, zero-terminated, cut to fit.
void fillTextBuffer(char* buffer, const QByteArray& text);

// The date word pair of the calibration memory: high and low word of the
// seconds since 1 January 2000.
int16_t convertDateWords(int32_t high, int32_t low, double& date);

} // namespace ordalink

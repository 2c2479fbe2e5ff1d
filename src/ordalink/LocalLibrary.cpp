#include "ordalink/LocalLibrary.h"

#include "ordalink/LibraryTexts.h"

#include <algorithm>
#include <cstring>

namespace ordalink {

void fillTextBuffer(char* buffer, const QByteArray& text)
{
    const int n = std::min<int>(int(text.size()), kTextBufferSize - 1);
    std::memcpy(buffer, text.constData(), size_t(n));
    buffer[n] = 0;
}

int16_t convertDateWords(int32_t high, int32_t low, double& date)
{
    date = 0;
    if (high < 0 || high > 0xFFFF || low < 0 || low > 0xFFFF)
        return kInvalidParameter;
    const double secs = double((uint32_t(high) << 16) | uint32_t(low));
    date = 36526.0 + secs / 86400.0; // 36526 = 1 January 2000
    return kOk;
}

int LocalLibraryBus::lineSettingOf(int32_t baud, int16_t bits)
{
    if (baud == 4800 && bits == 8)
        return 1;
    if (baud == 3840 && bits == 10)
        return 2;
    return 0;
}

void LocalLibraryBus::GetUnit(int16_t codeWithOffset, char* buffer)
{
    fillTextBuffer(buffer, librarytexts::unitText(codeWithOffset));
}

void LocalLibraryBus::GetMeasurement(int16_t codeWithOffset, char* buffer)
{
    fillTextBuffer(buffer, librarytexts::measurementKindText(codeWithOffset));
}

void LocalLibraryBus::GetType(int32_t identity, char* buffer)
{
    fillTextBuffer(buffer, librarytexts::typeName(identity));
}

void LocalLibraryBus::GetErrorMessageRet(int16_t statusWithOffset, char* buffer)
{
    fillTextBuffer(buffer, librarytexts::statusText(statusWithOffset));
}

void LocalLibraryBus::GetErrorMessageFL(double valueWithOffset, char* buffer)
{
    fillTextBuffer(buffer, librarytexts::valueErrorText(valueWithOffset));
}

int16_t LocalLibraryBus::ConvertIntsToDate(int32_t word1, int32_t word2, double& date)
{
    return convertDateWords(word1, word2, date);
}

} // namespace ordalink

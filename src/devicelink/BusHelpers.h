#pragma once
// Helpers around the bus library: opening the interface with the port's
// extra delay and the right line setting, and turning statuses, unit and
// measurement-kind codes, error-coded values and identities into texts in
// the current language.

#include "shell/BusVersion.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace buslink {

// Opens the port (first line setting, then a probe; a -32 probe reopens with
// the second setting). Returns the status of the opening that counts.
int16_t OpenInterface(int16_t port);

// ErrorPrefix, the status, ": " and the library's status text.
QString BusStatusText(int16_t status);
QString UnitText(int32_t unitCode);
QString MeasurementKindText(int32_t kindCode);
// The library's text for an error-coded value (values above 99 999 999).
QString ValueErrorText(double value);
QString DeviceTypeName(int32_t identity);
// Characters up to the first zero byte, at most 255, from the system's
// single-byte code page.
QString ByteBufferText(const char* buffer, int size = 256);
// BusVersionText() comes from shell/BusVersion.h.

// The status says the instrument cannot be reached at all (interface not
// open, no answer, not found): asking it again in the same operation only
// repeats the failure.
inline bool isConnectionLost(int16_t status) { return status == -20 || status == -22 || status == -23; }

constexpr double kErrorMarkerLimit = 99999999.0;
inline bool isErrorMarker(double v) { return v > kErrorMarkerLimit; }

} // namespace buslink

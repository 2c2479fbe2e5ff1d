#pragma once
// Where the data code gets the bus library's texts: units, measurement kinds,
// error-coded values and type names. By default these are the bus helpers in
// the current language; tests, the fuzz target and the command-line tool may
// install their own.

#include <QString>
#include <cstdint>
#include <functional>

namespace kxdata {

struct TextProvider {
    std::function<QString(int32_t)> unitText;
    std::function<QString(int32_t)> measurementKindText;
    std::function<QString(double)> valueErrorText;
    std::function<QString(int32_t)> deviceTypeName;
};

// The bus helpers of the device link.
TextProvider busTextProvider();

// The installed provider (the bus helpers until something else is set).
const TextProvider& textProvider();
void setTextProvider(const TextProvider& p);

inline QString UnitText(int32_t code) { return textProvider().unitText(code); }
inline QString MeasurementKindText(int32_t code) { return textProvider().measurementKindText(code); }
inline QString ValueErrorText(double v) { return textProvider().valueErrorText(v); }
inline QString DeviceTypeName(int32_t id) { return textProvider().deviceTypeName(id); }

// Installs a provider for the lifetime of the object (tests).
class ScopedTextProvider {
public:
    explicit ScopedTextProvider(const TextProvider& p) : previous_(textProvider()) { setTextProvider(p); }
    ~ScopedTextProvider() { setTextProvider(previous_); }
    ScopedTextProvider(const ScopedTextProvider&) = delete;
    ScopedTextProvider& operator=(const ScopedTextProvider&) = delete;

private:
    TextProvider previous_;
};

} // namespace kxdata

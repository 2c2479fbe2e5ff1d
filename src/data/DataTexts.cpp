#include "data/DataTexts.h"

#include "devicelink/BusHelpers.h"

namespace kxdata {

namespace {
TextProvider& current()
{
    static TextProvider p = busTextProvider();
    return p;
}
} // namespace

TextProvider busTextProvider()
{
    return TextProvider{
        [](int32_t code) { return buslink::UnitText(code); },
        [](int32_t code) { return buslink::MeasurementKindText(code); },
        [](double v) { return buslink::ValueErrorText(v); },
        [](int32_t id) { return buslink::DeviceTypeName(id); },
    };
}

const TextProvider& textProvider()
{
    return current();
}

void setTextProvider(const TextProvider& p)
{
    TextProvider merged = p;
    // A provider that leaves a text out gets the bus helper for it.
    const TextProvider bus = busTextProvider();
    if (!merged.unitText) merged.unitText = bus.unitText;
    if (!merged.measurementKindText) merged.measurementKindText = bus.measurementKindText;
    if (!merged.valueErrorText) merged.valueErrorText = bus.valueErrorText;
    if (!merged.deviceTypeName) merged.deviceTypeName = bus.deviceTypeName;
    current() = merged;
}

} // namespace kxdata

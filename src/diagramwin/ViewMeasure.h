#pragma once
// The measuring state of a diagram in a view file, in keys of its own that
// older views simply lack (they then load as before, measuring off):
//   "Messen"              "-1" / "0"
//   "MessenA", "MessenB"  the cursors' times as day numbers ("." decimals)
//   "MessenAktiv"         "A" or "B", the cursor the keys move
//   "Aktivierungsenergie" kJ/mol for the mean kinetic temperature
//   "BandZahl"            number of bands; for i = 1..BandZahl:
//   "Band"i, "BandUnten"i, "BandOben"i  the series' legend text and the
//                         band's ends (either may be missing). By legend
//                         text, not by "Kurve"k: a series whose source is
//                         gone when the view loads shifts the numbers.
// Times and numbers are written locale-free, so a view moves between
// regional settings unchanged.

#include "platform/PrivateProfile.h"

constexpr int kMaxMeasureBands = 30; // two axes of 15 series

#include <QString>
#include <vector>
#include <optional>

class Diagram;

namespace viewfile {

struct MeasureBand {
    QString series; // legend text
    std::optional<double> low, high;
};

struct MeasureKeys {
    bool on = false;
    std::optional<double> a, b;
    bool activeB = false;
    std::optional<double> activationEnergy;
    std::vector<MeasureBand> bands;
    bool any() const { return on || a || b || activationEnergy || !bands.empty(); }
};

// The measuring state of a diagram control, and back onto one (the bands go
// to the series with the same legend text, the others are kept for a later
// series of that name).
MeasureKeys measureKeysOf(Diagram& diagram);
void applyMeasureKeys(Diagram& diagram, const MeasureKeys& keys);

// Nothing when the section holds none of the keys.
std::optional<MeasureKeys> readMeasure(const profile::PrivateProfile& file, const QString& section);
void writeMeasure(profile::PrivateProfile& file, const QString& section, const MeasureKeys& keys);

} // namespace viewfile

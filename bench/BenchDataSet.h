#pragma once
// The measurement data set the data benchmarks work on: `records` records of
// `channels` temperature channels (8 unless told) with two decimals (a slow
// sine per channel), at a 10 s interval, cyclic or with stored times a
// little off the interval.

#include "data/MeasurementDataSet.h"

#include <cmath>

namespace benchdata {

constexpr int kChannels = 8;

inline kxdata::MeasurementDataSet makeSet(int records, bool cyclic, int channels = kChannels)
{
    kxdata::MeasurementDataSet s;
    s.reset(channels, records);
    s.setGeraeteKanalzahl(channels);
    s.GeraeteID = 0x33700A15;
    s.DatenZyklisch = cyclic ? -1 : 0;
    s.DatenZykluszeit = 10;
    s.LoggerdatenStart = 45000.0;
    for (int c = 1; c <= channels; ++c) {
        s.channel(c).DatenEinheitCode = 1;
        s.channel(c).DatenMessart = QStringLiteral("%1: Temperatur").arg(c);
    }
    double* v = s.valueData();
    for (int r = 0; r < records; ++r)
        for (int c = 0; c < channels; ++c)
            v[static_cast<size_t>(r) * channels + c] = std::round((20.0 + 5.0 * std::sin(r * 0.001 + c)) * 100) / 100;
    s.valuesChanged();
    if (cyclic)
        s.fillCyclicTimes();
    else
        for (int r = 1; r <= records; ++r)
            s.setDaten_T(r, 45000.0 + r * 10.0 / 86400 + (r % 7) * 1e-6);
    s.LoggerdatenStopp = s.Daten_T(records);
    s.Kommentar = QStringLiteral("benchmark");
    s.DatenVorhanden = true;
    return s;
}

} // namespace benchdata

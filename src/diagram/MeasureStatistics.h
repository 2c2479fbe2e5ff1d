#pragma once
// Figures over a range of records of one series, for the measuring cursors
// and for `korvexlog-tool stats`: count, gaps, minimum and maximum with their
// records, mean and standard deviation, time above and below a band, and the
// mean kinetic temperature of temperature series.
//
// Every figure is built from small partial sums that merge: a block summary
// keeps one per block and answers a range by merging whole blocks, while the
// tool walks the records once. Both end in the same `RangeFigures`.
//
//  - mean and spread: Welford's running mean and sum of squared deviations,
//    merged with Chan's formula, so 1e9 + small noise keeps its noise;
//  - the kinetic temperature's sum of e^(-E/(R*T)): held as e^shift * sum with
//    the largest exponent as shift (log-sum-exp), so neither tiny terms at
//    -80 degC nor a large activation energy underflow to zero, and with a
//    compensated sum for ten million terms;
//  - band times: a record's value holds until the next record; a gap (the
//    hole value or an error marker) holds nothing, so it breaks the time.

#include "diagram/PlotvaneExport.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace plotvane {

inline constexpr double GasConstant = 8.314462618;           // J/(mol*K)
inline constexpr double DefaultActivationEnergy = 83.144;    // kJ/mol

// A value that stands for a missing point: the chart's hole value (1e308).
// Callers turn the instruments' error markers into it first.
inline bool isGapValue(double v) { return !std::isfinite(v) || v > 1e307; }

enum class TemperatureUnit { None, Celsius, Fahrenheit, Kelvin };

// The temperature scale of a unit text ("°C", "°F", "K"), None for others.
PLOTVANE_EXPORT TemperatureUnit temperatureUnit(const QString& unitText);
PLOTVANE_EXPORT double toKelvin(double value, TemperatureUnit unit);
PLOTVANE_EXPORT double fromKelvin(double kelvin, TemperatureUnit unit);

// Count, mean and sum of squared deviations (M2), Welford's way, on the
// values less the first one: near 1e9 a running mean itself would drift by
// an ulp of 1e9 a step, while the differences are exact and small.
struct PLOTVANE_EXPORT Moments {
    int64_t count = 0;
    double shift = 0;       // the first value
    double shiftedMean = 0; // mean of value - shift
    double m2 = 0;

    void add(double x)
    {
        if (count == 0)
            shift = x;
        ++count;
        const double v = x - shift;
        const double d = v - shiftedMean;
        shiftedMean += d / static_cast<double>(count);
        m2 += d * (v - shiftedMean);
    }
    // Chan's merge of two runs.
    void merge(const Moments& o);
    double mean() const { return shift + shiftedMean; }
    // Sample standard deviation (n - 1); 0 for a single value.
    double standardDeviation() const;
};

// Minimum and maximum with the index of their first occurrence.
struct Extremes {
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    int64_t minIndex = -1;
    int64_t maxIndex = -1;

    void add(double v, int64_t index)
    {
        if (v < min) {
            min = v;
            minIndex = index;
        }
        if (v > max) {
            max = v;
            maxIndex = index;
        }
    }
    // `o` covers records after this one's: on equal values the earlier stays.
    void merge(const Extremes& o)
    {
        if (o.min < min) {
            min = o.min;
            minIndex = o.minIndex;
        }
        if (o.max > max) {
            max = o.max;
            maxIndex = o.maxIndex;
        }
    }
};

// Sum of e^a over many exponents a, as e^shift * (sum + compensation).
struct PLOTVANE_EXPORT ExpSum {
    double shift = -std::numeric_limits<double>::infinity();
    double sum = 0;
    double compensation = 0;

    void add(double exponent);
    void merge(const ExpSum& o);
    // ln of the total; -inf when empty.
    double logTotal() const;

private:
    void addScaled(double term);
    void rescale(double newShift);
};

// The exponent -E/(R*T) of one temperature; E in kJ/mol, T in kelvin.
inline double kineticExponent(double kelvin, double activationEnergyKJ)
{
    return -(activationEnergyKJ * 1000.0) / (GasConstant * kelvin);
}

// Mean kinetic temperature in kelvin from the sum of e^(-E/(R*T)) over n values.
PLOTVANE_EXPORT double meanKineticKelvin(const ExpSum& sum, int64_t n, double activationEnergyKJ);

// An optional band; a missing end is not checked.
struct Band {
    std::optional<double> low;
    std::optional<double> high;
    bool isSet() const { return low || high; }
    bool operator==(const Band&) const = default;
};

// Time spent above and below a band, in days.
struct BandTimes {
    double above = 0;
    double below = 0;
    void addInterval(double value, double days, const Band& band)
    {
        if (band.high && value > *band.high)
            above += days;
        if (band.low && value < *band.low)
            below += days;
    }
    void merge(const BandTimes& o)
    {
        above += o.above;
        below += o.below;
    }
};

// What a range query asks for beyond the plain figures.
struct StatsOptions {
    TemperatureUnit temperature = TemperatureUnit::None;
    double activationEnergyKJ = DefaultActivationEnergy;
    Band band;
};

// Partial sums of one run of records; merge() appends a later run.
struct PLOTVANE_EXPORT RangeAccumulator {
    Moments moments;
    Extremes extremes;
    ExpSum kinetic;
    int64_t gaps = 0;
    int64_t belowAbsoluteZero = 0;

    void addValue(double value, int64_t index, const StatsOptions& options);
    void merge(const RangeAccumulator& o);
};

// The figures of records first..last (indices into the caller's arrays, both
// included). Times are day numbers; durations are in days.
struct RangeFigures {
    int64_t count = 0;  // values that are not gaps
    int64_t gaps = 0;
    double min = 0, max = 0;
    int64_t minIndex = -1, maxIndex = -1;
    double minTime = 0, maxTime = 0;
    double mean = 0;
    double standardDeviation = 0;
    std::optional<double> timeAbove, timeBelow; // when a band end is set
    std::optional<double> meanKinetic;          // in the series' own unit
    bool hasValues() const { return count > 0; }
};

// The figures from an accumulator over first..last and the band times over
// the intervals that start at first..last - 1; `time` gives record times.
template <typename TimeAt>
RangeFigures finishFigures(const RangeAccumulator& acc, const BandTimes& band, const StatsOptions& options,
                           TimeAt time);

// Walks records first..last of arrays t and y (0-based) once.
PLOTVANE_EXPORT RangeFigures walkRange(const double* t, const double* y, int64_t first, int64_t last,
                                       const StatsOptions& options);

// Band times over the intervals between records first..last by walking.
PLOTVANE_EXPORT BandTimes walkBandTimes(const double* t, const double* y, int64_t first, int64_t last,
                                        const Band& band);

// ---------------------------------------------------------------------------

PLOTVANE_EXPORT void finishCommon(RangeFigures& f, const RangeAccumulator& acc, const BandTimes& band,
                                  const StatsOptions& options);

template <typename TimeAt>
RangeFigures finishFigures(const RangeAccumulator& acc, const BandTimes& band, const StatsOptions& options,
                           TimeAt time)
{
    RangeFigures f;
    finishCommon(f, acc, band, options);
    if (f.count > 0) {
        f.minTime = time(f.minIndex);
        f.maxTime = time(f.maxIndex);
    }
    return f;
}

} // namespace plotvane

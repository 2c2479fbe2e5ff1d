#include "diagram/MeasureStatistics.h"

namespace plotvane {

TemperatureUnit temperatureUnit(const QString& unitText)
{
    const QString u = unitText.trimmed();
    if (u == QStringLiteral("°C"))
        return TemperatureUnit::Celsius;
    if (u == QStringLiteral("°F"))
        return TemperatureUnit::Fahrenheit;
    if (u == QStringLiteral("K"))
        return TemperatureUnit::Kelvin;
    return TemperatureUnit::None;
}

double toKelvin(double value, TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::Celsius:
        return value + 273.15;
    case TemperatureUnit::Fahrenheit:
        return (value - 32.0) * 5.0 / 9.0 + 273.15;
    default:
        return value;
    }
}

double fromKelvin(double kelvin, TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::Celsius:
        return kelvin - 273.15;
    case TemperatureUnit::Fahrenheit:
        return (kelvin - 273.15) * 9.0 / 5.0 + 32.0;
    default:
        return kelvin;
    }
}

void Moments::merge(const Moments& o)
{
    if (o.count == 0)
        return;
    if (count == 0) {
        *this = o;
        return;
    }
    const double n = static_cast<double>(count) + static_cast<double>(o.count);
    // o's mean relative to this shift; the shifts' difference is exact when
    // they are close, as they are in one series.
    const double d = (o.shift - shift) + o.shiftedMean - shiftedMean;
    const double wo = static_cast<double>(o.count) / n;
    shiftedMean += d * wo;
    m2 += o.m2 + d * d * static_cast<double>(count) * wo;
    count += o.count;
}

double Moments::standardDeviation() const
{
    if (count < 2)
        return 0;
    return std::sqrt(std::max(0.0, m2) / static_cast<double>(count - 1));
}

// Neumaier's variant of Kahan summation: also right when a term is larger
// than the running sum, which happens after every rescale to a new shift.
void ExpSum::addScaled(double term)
{
    const double t = sum + term;
    if (std::fabs(sum) >= std::fabs(term))
        compensation += (sum - t) + term;
    else
        compensation += (term - t) + sum;
    sum = t;
}

void ExpSum::rescale(double newShift)
{
    const double f = std::exp(shift - newShift);
    sum *= f;
    compensation *= f;
    shift = newShift;
}

void ExpSum::add(double exponent)
{
    if (std::isinf(shift) && sum == 0) {
        shift = exponent;
        sum = 1;
        compensation = 0;
        return;
    }
    if (exponent > shift) {
        rescale(exponent);
        addScaled(1.0);
    } else {
        addScaled(std::exp(exponent - shift));
    }
}

void ExpSum::merge(const ExpSum& o)
{
    if (o.sum == 0 && o.compensation == 0)
        return;
    if (sum == 0 && compensation == 0) {
        *this = o;
        return;
    }
    if (o.shift > shift) {
        rescale(o.shift);
        addScaled(o.sum);
        compensation += o.compensation;
    } else {
        const double f = std::exp(o.shift - shift);
        addScaled(o.sum * f);
        compensation += o.compensation * f;
    }
}

double ExpSum::logTotal() const
{
    const double s = sum + compensation;
    if (s <= 0)
        return -std::numeric_limits<double>::infinity();
    return shift + std::log(s);
}

double meanKineticKelvin(const ExpSum& sum, int64_t n, double activationEnergyKJ)
{
    if (n <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    const double logMean = sum.logTotal() - std::log(static_cast<double>(n));
    return (activationEnergyKJ * 1000.0 / GasConstant) / -logMean;
}

void RangeAccumulator::addValue(double value, int64_t index, const StatsOptions& options)
{
    if (isGapValue(value)) {
        ++gaps;
        return;
    }
    moments.add(value);
    extremes.add(value, index);
    if (options.temperature != TemperatureUnit::None) {
        const double k = toKelvin(value, options.temperature);
        if (k > 0)
            kinetic.add(kineticExponent(k, options.activationEnergyKJ));
        else
            ++belowAbsoluteZero;
    }
}

void RangeAccumulator::merge(const RangeAccumulator& o)
{
    moments.merge(o.moments);
    extremes.merge(o.extremes);
    kinetic.merge(o.kinetic);
    gaps += o.gaps;
    belowAbsoluteZero += o.belowAbsoluteZero;
}

void finishCommon(RangeFigures& f, const RangeAccumulator& acc, const BandTimes& band, const StatsOptions& options)
{
    f.count = acc.moments.count;
    f.gaps = acc.gaps;
    if (options.band.high)
        f.timeAbove = band.above;
    if (options.band.low)
        f.timeBelow = band.below;
    if (f.count == 0)
        return;
    f.min = acc.extremes.min;
    f.max = acc.extremes.max;
    f.minIndex = acc.extremes.minIndex;
    f.maxIndex = acc.extremes.maxIndex;
    f.mean = acc.moments.mean();
    f.standardDeviation = acc.moments.standardDeviation();
    // A value below absolute zero is no temperature: no kinetic figure then.
    if (options.temperature != TemperatureUnit::None && acc.belowAbsoluteZero == 0 && options.activationEnergyKJ > 0)
        f.meanKinetic = fromKelvin(meanKineticKelvin(acc.kinetic, f.count, options.activationEnergyKJ),
                                   options.temperature);
}

BandTimes walkBandTimes(const double* t, const double* y, int64_t first, int64_t last, const Band& band)
{
    BandTimes b;
    if (!band.isSet())
        return b;
    for (int64_t i = first; i < last; ++i)
        if (!isGapValue(y[i]))
            b.addInterval(y[i], t[i + 1] - t[i], band);
    return b;
}

RangeFigures walkRange(const double* t, const double* y, int64_t first, int64_t last, const StatsOptions& options)
{
    RangeAccumulator acc;
    for (int64_t i = first; i <= last; ++i)
        acc.addValue(y[i], i, options);
    const BandTimes band = walkBandTimes(t, y, first, last, options.band);
    return finishFigures(acc, band, options, [t](int64_t i) { return t[i]; });
}

} // namespace plotvane

#include "diagram/MeasureSeries.h"

#include "diagram/SeriesSummary.h"

#include <algorithm>
#include <cmath>

namespace plotvane {

// The block summary of the values, with the kinetic temperature's terms as an
// extra sum. The terms are held against the warmest value's exponent, so none
// exceeds 1 and a range's sum stays in range unless every term in it lies
// hundreds of orders below the warmest value's (then figures() walks).
struct MeasureSeries::Summary {
    SeriesSummary summary;
    int kinetic = -1;     // the extra sum's position, -1 without
    double kineticE = -1; // the activation energy it was built for
    double shift = 0;
};

MeasureSeries::MeasureSeries() = default;
MeasureSeries::~MeasureSeries() = default;
MeasureSeries::MeasureSeries(MeasureSeries&&) noexcept = default;
MeasureSeries& MeasureSeries::operator=(MeasureSeries&&) noexcept = default;

void MeasureSeries::setData(QVector<double> x, QVector<double> y, const QString& unit)
{
    x_ = std::move(x);
    y_ = std::move(y);
    if (y_.size() != x_.size())
        y_.resize(x_.size(), 1e308);
    sorted_ = std::is_sorted(x_.cbegin(), x_.cend());
    options_.temperature = temperatureUnit(unit);
    summary_ = std::make_unique<Summary>();
    summary_->summary.build(ValueSource::contiguous(y_.constData()), y_.size(), 1e307);
    rebuildKinetic();
    const Band b = band_;
    band_ = Band();
    bandIndex_.clear();
    setBand(b);
}

void MeasureSeries::setBand(const Band& band)
{
    if (band == band_ && bandIndex_.size() == x_.size())
        return;
    band_ = band;
    options_.band = band;
    bandIndex_.build([this](qsizetype i) { return x_[i]; }, [this](qsizetype i) { return y_[i]; }, x_.size(), band);
}

void MeasureSeries::setActivationEnergy(double kj)
{
    if (kj == options_.activationEnergyKJ)
        return;
    options_.activationEnergyKJ = kj;
    rebuildKinetic();
}

void MeasureSeries::rebuildKinetic()
{
    if (!summary_ || options_.temperature == TemperatureUnit::None || options_.activationEnergyKJ <= 0)
        return;
    Summary& s = *summary_;
    if (s.kineticE == options_.activationEnergyKJ)
        return;
    const ValueSource values = ValueSource::contiguous(y_.constData());
    const RangeStats all = s.summary.stats(0, y_.size() - 1, values);
    if (all.valid == 0)
        return;
    const TemperatureUnit unit = options_.temperature;
    const double e = options_.activationEnergyKJ;
    const double warmest = toKelvin(all.max, unit);
    s.shift = warmest > 0 ? kineticExponent(warmest, e) : 0;
    const double shift = s.shift;
    auto term = [unit, e, shift](double v) {
        const double k = toKelvin(v, unit);
        return k > 0 ? std::exp(kineticExponent(k, e) - shift) : 0.0;
    };
    // A new energy replaces the sum: build again without the old one.
    if (s.kinetic >= 0) {
        s.summary = SeriesSummary();
        s.summary.build(values, y_.size(), 1e307);
    }
    s.kinetic = s.summary.addSum(term, values);
    s.kineticE = e;
}

qsizetype MeasureSeries::nearestRecord(double t) const
{
    const qsizetype n = x_.size();
    if (n == 0)
        return -1;
    if (sorted_) {
        const qsizetype i = std::lower_bound(x_.cbegin(), x_.cend(), t) - x_.cbegin();
        if (i == 0)
            return 0;
        if (i == n)
            return n - 1;
        return t - x_[i - 1] <= x_[i] - t ? i - 1 : i;
    }
    qsizetype best = 0;
    for (qsizetype i = 1; i < n; ++i)
        if (std::fabs(x_[i] - t) < std::fabs(x_[best] - t))
            best = i;
    return best;
}

qsizetype MeasureSeries::stepFrom(double t, int direction, double minDistance) const
{
    const qsizetype n = x_.size();
    if (n == 0)
        return -1;
    // The nearest record strictly beyond t + direction * minDistance (or at it).
    const double target = t + direction * minDistance;
    if (sorted_) {
        if (direction > 0) {
            qsizetype i = std::lower_bound(x_.cbegin(), x_.cend(), target) - x_.cbegin();
            while (i < n && x_[i] <= t)
                ++i;
            return i < n ? i : -1;
        }
        qsizetype i = (std::upper_bound(x_.cbegin(), x_.cend(), target) - x_.cbegin()) - 1;
        while (i >= 0 && x_[i] >= t)
            --i;
        return i;
    }
    qsizetype best = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const bool beyond = direction > 0 ? (x_[i] > t && x_[i] >= target) : (x_[i] < t && x_[i] <= target);
        if (beyond && (best < 0 || std::fabs(x_[i] - target) < std::fabs(x_[best] - target)))
            best = i;
    }
    return best;
}

std::optional<double> MeasureSeries::valueAt(double t) const
{
    const qsizetype n = x_.size();
    if (n == 0)
        return std::nullopt;
    qsizetype r = 0;
    if (sorted_) {
        r = (std::upper_bound(x_.cbegin(), x_.cend(), t) - x_.cbegin()) - 1;
        r = std::max<qsizetype>(r, 0);
    } else {
        r = nearestRecord(t);
    }
    if (isGapValue(y_[r]))
        return std::nullopt;
    return y_[r];
}

std::pair<qsizetype, qsizetype> MeasureSeries::recordsBetween(double a, double b) const
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (sorted_) {
        const qsizetype first = std::lower_bound(x_.cbegin(), x_.cend(), lo) - x_.cbegin();
        const qsizetype last = (std::upper_bound(x_.cbegin(), x_.cend(), hi) - x_.cbegin()) - 1;
        return {first, last};
    }
    // Records out of time order: the run between the records nearest to the
    // two times, in record order.
    qsizetype first = nearestRecord(lo), last = nearestRecord(hi);
    if (first > last)
        std::swap(first, last);
    return {first, last};
}

RangeFigures MeasureSeries::figures(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, x_.size() - 1);
    if (last < first)
        return RangeFigures();
    if (!summary_)
        return walkRange(x_.constData(), y_.constData(), first, last, options_);
    const Summary& s = *summary_;
    const RangeStats r = s.summary.stats(first, last, ValueSource::contiguous(y_.constData()));
    RangeAccumulator acc;
    acc.gaps = r.gaps;
    if (r.valid > 0) {
        acc.moments.count = r.valid;
        acc.moments.shift = r.mean;
        acc.moments.shiftedMean = 0;
        acc.moments.m2 = r.m2;
        acc.extremes = Extremes{r.min, r.max, r.minIndex, r.maxIndex};
        if (options_.temperature != TemperatureUnit::None && options_.activationEnergyKJ > 0) {
            if (toKelvin(r.min, options_.temperature) <= 0) {
                acc.belowAbsoluteZero = 1;
            } else if (s.kinetic >= 0 && s.kineticE == options_.activationEnergyKJ
                       && r.sums[size_t(s.kinetic)] > 1e-290) {
                acc.kinetic.shift = s.shift;
                acc.kinetic.sum = r.sums[size_t(s.kinetic)];
            } else { // every term far below the warmest value's: walk with its own shift
                for (qsizetype i = first; i <= last; ++i)
                    if (!isGapValue(y_[i]))
                        acc.kinetic.add(kineticExponent(toKelvin(y_[i], options_.temperature),
                                                        options_.activationEnergyKJ));
            }
        }
    }
    const BandTimes band = bandIndex_.query([this](qsizetype i) { return x_[i]; },
                                           [this](qsizetype i) { return y_[i]; }, first, last);
    return finishFigures(acc, band, options_, [this](int64_t i) { return x_[i]; });
}

} // namespace plotvane

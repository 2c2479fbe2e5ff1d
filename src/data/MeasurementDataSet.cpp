/*
 * Stores a record table as one record-major block of values plus a timestamp list. For equally
 * spaced records the list can stay unbuilt, with times worked out from a saved start and interval
 * until a caller needs a real list. Methods that change values bump a revision counter, and
 * ZahlenformateBestimmen compares it with the revision of its last run to skip work. appendRecord
 * widens formats and error markers in step when they were current before it. Number formats come
 * from the fewest decimals (0 to 4) that reproduce each value in single precision.
 */
#include "data/MeasurementDataSet.h"

#include "platform/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kxdata {

namespace {
// Per-channel cap on distinct error markers: once a list holds 64, further distinct markers are
// not recorded.
constexpr size_t kMaxErrorMarkersKept = 64;
}

void MeasurementDataSet::reset(int channelCount, int32_t recordCount, bool zero)
{
    // Negative counts become zero, so an empty set results instead of a huge size_t product.
    channelCount = std::max(0, channelCount);
    recordCount = std::max<int32_t>(0, recordCount);
    // Release first so a large old set and a large new one never coexist.
    decltype(times_)().swap(times_);
    decltype(values_)().swap(values_);
    const size_t values = static_cast<size_t>(recordCount) * static_cast<size_t>(channelCount);
    if (zero) {
        times_.assign(static_cast<size_t>(recordCount), 0.0);
        values_.assign(values, 0.0);
    } else {
        times_.resize(static_cast<size_t>(recordCount));
        values_.resize(values);
    }
    records_ = recordCount;
    // New lists always hold explicit times, the channels get fresh texts and formats, and the
    // revision step makes earlier formats stale.
    timesComputed_ = false;
    channels_.assign(static_cast<size_t>(channelCount), DataChannel{});
    errorMarkers_.assign(static_cast<size_t>(channelCount), {});
    ++revision_;
}

void MeasurementDataSet::truncateRecords(int32_t recordCount)
{
    // Only shrinks: a count at or above the current one, or a negative one, leaves the set as it
    // is.
    if (recordCount < 0 || recordCount >= P_Daten_Datensaetze())
        return;
    const size_t k = channels_.size();
    records_ = recordCount;
    // Worked-out cyclic times go on being computed from start and interval, so there is no list to
    // cut.
    if (!timesComputed_)
        times_.resize(static_cast<size_t>(recordCount));
    values_.resize(static_cast<size_t>(recordCount) * k);
    times_.shrink_to_fit();
    values_.shrink_to_fit();
    ++revision_;
}

namespace {
int decimalsNeeded(double v);
}

void MeasurementDataSet::appendRecord(double day, const double* values)
{
    // Appending needs a real time list, so worked-out cyclic times are built first.
    holdTimes();
    const size_t k = channels_.size();
    const size_t n = times_.size();
    if (n == times_.capacity()) {
        // Growth by a sixteenth, at least 64 records: with 1600 records the times are reserved for
        // 1700 and the values for 1700*K.
        const size_t more = std::max<size_t>(64, n / 16);
        times_.reserve(n + more);
        values_.reserve((n + more) * k);
    }
    times_.push_back(day);
    values_.insert(values_.end(), values, values + k);
    ++records_;
    // Formats and markers are widened in step only if they matched the set just before this
    // record; otherwise the revision mismatch makes the next ZahlenformateBestimmen redo them in
    // full.
    const bool formatsCurrent = formatsRevision_ == revision_ && errorMarkers_.size() == k;
    ++revision_;
    if (!formatsCurrent)
        return;
    for (size_t c = 0; c < k; ++c) {
        const double v = values[c];
        if (v > kErrorMarkerLimit) {
            auto& list = errorMarkers_[c];
            if (list.size() < kMaxErrorMarkersKept && std::find(list.begin(), list.end(), v) == list.end())
                list.push_back(v);
        }
        DataChannel& ch = channels_[c];
        // Decimals already in the format, read from its length: "0.00" has 4 characters, giving 2,
        // and "0" gives 0; the first record sets the format outright.
        const int had = n == 0 ? 0 : std::max(0, static_cast<int>(ch.DezimalFormat.size()) - 2);
        const int need = decimalsNeeded(v);
        if (n == 0 || need > had)
            ch.DezimalFormat = formatForDecimals(std::max(had, need));
    }
    // Stamping the new revision keeps the next ZahlenformateBestimmen from rescanning the whole
    // set.
    formatsRevision_ = revision_;
}

void MeasurementDataSet::dropFirstRecords(int32_t recordCount)
{
    if (recordCount <= 0)
        return;
    // Times must be a real list here, because records_ is taken from its size afterwards.
    holdTimes();
    // Asking for more records than exist drops all of them; LoggerdatenStart then keeps its old
    // value.
    const size_t n = std::min(static_cast<size_t>(recordCount), times_.size());
    const size_t k = channels_.size();
    times_.erase(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(n));
    values_.erase(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(n * k));
    records_ = static_cast<int32_t>(times_.size());
    if (!times_.empty())
        LoggerdatenStart = times_.front();
    ++revision_;
}

double MeasurementDataSet::Daten_T(int32_t index) const
{
    // Records are numbered from 1, so index 1 reads entry 0; outside 1..N the result is 0.0.
    if (index < 1 || index > P_Daten_Datensaetze())
        return 0.0;
    if (timesComputed_)
        return cyclicTime(cyclicStart_, cyclicSeconds_, index - 1);
    return times_[static_cast<size_t>(index - 1)];
}

double MeasurementDataSet::Daten_Y(int32_t channel, int32_t index) const
{
    const int k = DatenKanalzahl();
    if (channel < 1 || channel > k || index < 1 || index > P_Daten_Datensaetze())
        return 0.0;
    // Record-major layout: with K = 4, channel 2 of record 3 sits at 2*4 + 1 = 9.
    return values_[static_cast<size_t>(index - 1) * static_cast<size_t>(k) + static_cast<size_t>(channel - 1)];
}

void MeasurementDataSet::setDaten_T(int32_t index, double day)
{
    if (index < 1 || index > P_Daten_Datensaetze())
        return;
    // Changing one time turns worked-out times into a list first; times don't feed formats or
    // markers, so the revision stays.
    holdTimes();
    times_[static_cast<size_t>(index - 1)] = day;
}

void MeasurementDataSet::setDaten_Y(int32_t channel, int32_t index, double value)
{
    const int k = DatenKanalzahl();
    if (channel < 1 || channel > k || index < 1 || index > P_Daten_Datensaetze())
        return;
    values_[static_cast<size_t>(index - 1) * static_cast<size_t>(k) + static_cast<size_t>(channel - 1)] = value;
    ++revision_;
}

void MeasurementDataSet::fillCyclicTimes()
{
    // The list is released, not just cleared, so a large cyclic set holds no memory for its times.
    decltype(times_)().swap(times_);
    timesComputed_ = true;
    cyclicStart_ = LoggerdatenStart;
    cyclicSeconds_ = DatenZykluszeit;
}

void MeasurementDataSet::holdTimes() const
{
    // Const so that const readers can build the list; times_ and timesComputed_ are mutable for
    // this.
    if (!timesComputed_)
        return;
    times_.resize(static_cast<size_t>(records_));
    for (size_t i = 0; i < times_.size(); ++i)
        times_[i] = cyclicTime(cyclicStart_, cyclicSeconds_, static_cast<int64_t>(i));
    // The set is logically unchanged: no revision step.
    timesComputed_ = false;
}

double* MeasurementDataSet::timeData()
{
    holdTimes();
    return times_.data();
}

const double* MeasurementDataSet::timeData() const
{
    holdTimes();
    return times_.data();
}

void MeasurementDataSet::copyTimes(double* out) const
{
    if (!timesComputed_) {
        std::copy(times_.begin(), times_.end(), out);
        return;
    }
    // Worked-out times go straight into out, and timesComputed_ stays set.
    for (int32_t i = 0; i < records_; ++i)
        out[i] = cyclicTime(cyclicStart_, cyclicSeconds_, i);
}

const DataChannel& MeasurementDataSet::channel(int c) const
{
    if (c < 1 || c > DatenKanalzahl()) {
        scratch_ = DataChannel{};
        return scratch_;
    }
    return channels_[static_cast<size_t>(c - 1)];
}

DataChannel& MeasurementDataSet::channel(int c)
{
    if (c < 1 || c > DatenKanalzahl()) {
        // Out of range: the scratch entry is reset each time, so anything written into it through
        // this overload is lost on the next bad index.
        scratch_ = DataChannel{};
        return scratch_;
    }
    return channels_[static_cast<size_t>(c - 1)];
}

QString MeasurementDataSet::ZusLoggerKanal1Text(int index) const
{
    // A blank text, or an index beyond LoggerLIDZahl or the text list, falls back to the number:
    // index 3 without text gives "3".
    if (index >= 1 && index <= LoggerLIDZahl && index - 1 < LoggerLIDTexte.size()) {
        const QString& t = LoggerLIDTexte.at(index - 1);
        if (!t.trimmed().isEmpty())
            return t;
    }
    return QString::number(index);
}

int MeasurementDataSet::measurementChannelCount() const
{
    const int k = DatenKanalzahl();
    // The L-Id channel, when present, is the last one: K = 5 gives 4 measurement channels.
    return (ZusLoggerKanaele == 1 && k > 0) ? k - 1 : k;
}

void MeasurementDataSet::setGeraeteKanalzahl(int count)
{
    instrument_.assign(static_cast<size_t>(std::max(0, count)), InstrumentChannel{});
}

const InstrumentChannel& MeasurementDataSet::instrumentChannel(int i) const
{
    if (i < 1 || i > GeraeteKanalzahl()) {
        scratchInstrument_ = InstrumentChannel{};
        return scratchInstrument_;
    }
    return instrument_[static_cast<size_t>(i - 1)];
}

InstrumentChannel& MeasurementDataSet::instrumentChannel(int i)
{
    if (i < 1 || i > GeraeteKanalzahl()) {
        scratchInstrument_ = InstrumentChannel{};
        return scratchInstrument_;
    }
    return instrument_[static_cast<size_t>(i - 1)];
}

QString MeasurementDataSet::typeLabel() const
{
    return P_LoggerTyp + QStringLiteral(" #")
        + QStringLiteral("%1").arg(static_cast<uint32_t>(GeraeteID), 8, 16, QLatin1Char('0')).toUpper();
}

QString MeasurementDataSet::DatenKommentar() const
{
    int end = Kommentar.size();
    // Only spaces are stripped; trailing CR LF or tabs stay.
    while (end > 0 && Kommentar.at(end - 1) == QLatin1Char(' '))
        --end;
    return Kommentar.left(end);
}

QString MeasurementDataSet::formatForDecimals(int d)
{
    switch (d) {
    case 1: return QStringLiteral("0.0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("0.000");
    case 4: return QStringLiteral("0.0000");
    // Any d outside 1..4, negative ones included, gives the whole-number format.
    default: return QStringLiteral("0");
    }
}

namespace {

constexpr double kPowersOfTen[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};

// Decimals (0..4) a value needs in single precision; a value that needs more
// than 4 counts as 0 (it doesn't raise the channel's format).
int decimalsNeeded(double v)
{
    // Rounds to 6 places first and compares in float: 0.75 fails at 1 decimal and matches at 2,
    // while 0.1 matches at 1 because both sides become the same float.
    const float x = static_cast<float>(rounding::roundHalfEven(v, 6));
    // Infinite, NaN and whole values need 0 decimals.
    if (!std::isfinite(x) || x == std::trunc(x))
        return 0;
    const double xd = x;
    for (int n = 1; n <= 4; ++n) {
        if (static_cast<float>(rounding::roundHalfEven(xd, n)) == x)
            return n;
    }
    return 0;
}

// True when every v[i] * scale[i] is within 1e-7 of a whole number below 2^23
// (scale >= 1, so an error marker never is). False for NaN. Runs over every
// value of a data set, so it works on two values at a time where it can.
bool wholeStepsNoMarkers(const double* v, const double* scale, size_t m)
{
    // Adding and taking away 1.5 * 2^52 rounds to a whole number (below 2^51).
    constexpr double kRounder = 6755399441055744.0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d rounder = _mm_set1_pd(kRounder);
    const __m128d big = _mm_set1_pd(8388608.0);
    const __m128d tolerance = _mm_set1_pd(1e-7);
    // ANDing with magnitude gives absolute values; ok is a lane mask that stays all ones only
    // while every pair passes.
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (; i + 2 <= m; i += 2) {
        const __m128d x = _mm_loadu_pd(v + i);
        const __m128d steps = _mm_mul_pd(x, _mm_loadu_pd(scale + i));
        const __m128d nearest = _mm_sub_pd(_mm_add_pd(steps, rounder), rounder);
        const __m128d off = _mm_and_pd(_mm_sub_pd(steps, nearest), magnitude);
        // Failures are only gathered into ok, not branched on; the mask is read once after the
        // loop.
        ok = _mm_and_pd(ok, _mm_cmplt_pd(_mm_and_pd(steps, magnitude), big));
        ok = _mm_and_pd(ok, _mm_cmplt_pd(off, tolerance));
    }
    if (_mm_movemask_pd(ok) != 3)
        return false;
#endif
    // The scalar loop takes the remaining odd value, or every value without SSE2; the negated
    // compares make NaN fail.
    for (; i < m; ++i) {
        const double steps = v[i] * scale[i];
        const double nearest = (steps + kRounder) - kRounder;
        if (!(std::fabs(steps) < 8388608.0) || !(std::fabs(steps - nearest) < 1e-7))
            return false;
    }
    return true;
}

} // namespace

QString MeasurementDataSet::formatForValues(const double* values, int32_t count, int stride)
{
    int d = 0;
    // Stops early once a value needs 4 decimals, the most a format shows; stride K reads one
    // channel out of the record-major block.
    for (int32_t r = 0; r < count && d < 4; ++r)
        d = std::max(d, decimalsNeeded(values[static_cast<size_t>(r) * static_cast<size_t>(stride)]));
    return formatForDecimals(d);
}

void MeasurementDataSet::ZahlenformateBestimmen()
{
    const int k = DatenKanalzahl();
    const int32_t n = P_Daten_Datensaetze();
    // Nothing changed since the last run and there is one marker list per channel: formats and
    // markers stay as they are.
    if (formatsRevision_ == revision_ && static_cast<int>(errorMarkers_.size()) == k)
        return;
    errorMarkers_.assign(static_cast<size_t>(k), {});
    // An empty set gets whole-number formats and empty marker lists.
    if (n == 0) {
        for (auto& ch : channels_)
            ch.DezimalFormat = QStringLiteral("0");
        formatsRevision_ = revision_;
        return;
    }
    std::vector<int> d(static_cast<size_t>(k), 0);
    // Recorded values repeat a lot (a sensor's resolution gives few distinct
    // values), and working out a value's decimals costs several roundings; a
    // small direct-mapped memo of value bits -> decimals skips the repeats.
    struct MemoEntry {
        uint64_t bits = ~uint64_t(0);
        int decimals = 0;
    };
    std::vector<MemoEntry> memo; // made when first needed
    auto decimalsOf = [&memo](double v) {
        if (memo.empty())
            memo.resize(16384);
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        // Direct-mapped: a colliding value overwrites the slot and only costs a recomputation
        // later.
        MemoEntry& e = memo[(bits ^ (bits >> 29) ^ (bits >> 41)) & 16383u];
        if (e.bits != bits) {
            e.bits = bits;
            e.decimals = decimalsNeeded(v);
        }
        return e.decimals;
    };
    // Value by value: error markers, and the decimals of every value that is
    // not a whole number of 10^-dc steps of its channel.
    auto scanRows = [&](const double* row, int32_t count) {
        for (int32_t r = 0; r < count; ++r, row += k) {
            for (int c = 0; c < k; ++c) {
                const double v = row[c];
                if (v > kErrorMarkerLimit) {
                    auto& list = errorMarkers_[static_cast<size_t>(c)];
                    if (list.size() < kMaxErrorMarkersKept && std::find(list.begin(), list.end(), v) == list.end())
                        list.push_back(v);
                }
                int& dc = d[static_cast<size_t>(c)];
                // A channel already at 4 decimals cannot rise further, so only its markers are
                // checked.
                if (dc < 4) {
                    // Quick exit for the usual case: a value that is a whole
                    // number of 10^-dc steps, well inside single precision,
                    // cannot need more than dc decimals.
                    const double steps = v * kPowersOfTen[dc];
                    if (std::fabs(steps) < 8388608.0) {
                        // Truncating after adding ±0.5 gives the nearest whole number; the value
                        // is below 2^23, so the int64 cast is in range.
                        const double nearest =
                            static_cast<double>(static_cast<int64_t>(steps + (steps >= 0 ? 0.5 : -0.5)));
                        if (std::fabs(steps - nearest) < 1e-7)
                            continue;
                    }
                    const int need = decimalsOf(v);
                    if (need > dc)
                        dc = need;
                }
            }
        }
    };
    // A channel's decimals are the most any of its values needs, whatever the
    // order they are looked at in. So the values are first checked in blocks
    // by a branch-free test (two values at a time): a block without error
    // markers, in which every value is a whole number of steps of its
    // channel's current decimals, changes nothing. Only the rare other block
    // goes value by value.
    const int32_t blockRows = std::max(1, 1024 / std::max(1, k));
    std::vector<double> scale(static_cast<size_t>(blockRows) * static_cast<size_t>(k));
    auto fillScale = [&] {
        for (size_t i = 0; i < scale.size(); ++i) {
            // scale repeats the per-channel factor row by row, matching the block layout, so
            // scale[i] pairs with block[i].
            const int dc = d[i % static_cast<size_t>(k)];
            scale[i] = kPowersOfTen[std::min(dc, 4)];
        }
    };
    fillScale();
    const double* sc = scale.data();
    const double* block = values_.data();
    for (int32_t r = 0; r < n; r += blockRows, block += static_cast<size_t>(blockRows) * k) {
        // The last block may be short; m counts only its real values, so the tail of scale goes
        // unused.
        const int32_t count = std::min(blockRows, n - r);
        const size_t m = static_cast<size_t>(count) * static_cast<size_t>(k);
        const bool bad = !wholeStepsNoMarkers(block, sc, m);
        if (!bad)
            continue;
        const std::vector<int> before = d;
        scanRows(block, count);
        // Scale is rebuilt only when a channel's decimals rose, so later blocks are tested against
        // the new steps.
        if (d != before)
            fillScale();
    }
    for (int c = 0; c < k; ++c)
        channels_[static_cast<size_t>(c)].DezimalFormat = formatForDecimals(d[static_cast<size_t>(c)]);
    formatsRevision_ = revision_;
}

const std::vector<double>& MeasurementDataSet::errorMarkers(int c) const
{
    // Out-of-range channels get a shared empty list that lives for the whole run.
    static const std::vector<double> none;
    if (c < 1 || c > static_cast<int>(errorMarkers_.size()))
        return none;
    return errorMarkers_[static_cast<size_t>(c - 1)];
}

} // namespace kxdata

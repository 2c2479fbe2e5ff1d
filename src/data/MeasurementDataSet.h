#pragma once
// The measurement data set a device window owns: timestamped records with one
// value per data channel, the channel texts, the optional L-Id channel, the
// comment and the description of the instrument that recorded it.
//
// Indexes follow the program's convention: records 1..N, channels 1..K,
// instrument channels 1..G. Every accessor is bounded: an index outside the
// lists yields a neutral value instead of touching memory it doesn't own.
//
// Values are kept record by record in one block (record r, channel c at
// (r-1)*K + c-1), the order of the data file, the grid and the export.

#include "platform/LargeBlock.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kxdata {

// A value above this stands for an instrument error code, not a measurement.
constexpr double kErrorMarkerLimit = 99999999.0;
inline bool isErrorMarker(double v) { return v > kErrorMarkerLimit; }
// The grid tests its cells with this bound instead.
constexpr double kGridErrorMarkerLimit = 100000000.0;

// Limits of the data file's fixed areas.
constexpr int kMaxInstrumentChannels = 30;
constexpr int kMaxDataChannels = 19;
constexpr int kKindTextLength = 40;

struct InstrumentChannel {
    int32_t KanalEinheitCode = 0;
    int32_t KanalMessartCode = 0;
    int32_t KanalDezimalstellen = 0;
    double KanalBereichMin = 0;
    double KanalBereichMax = 0;
    QString KanalEinheit;
    QString KanalMessart;
};

struct DataChannel {
    int32_t DatenEinheitCode = 0;
    QString DatenEinheit = QStringLiteral(" ");
    int32_t DatenMessartCode = 0;
    QString DatenMessart;
    QString DezimalFormat = QStringLiteral("0");
};

// Leaves new elements uninitialised on resize, so a reader that fills every
// value itself touches the memory once; large lists come in huge pages where
// the system has them (see LargeBlock.h).
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() noexcept = default;
    template <class U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(largeblock::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { largeblock::release(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// Tells views whether the set they show still exists: a window's set is
// often a member destroyed before the window's child widgets, which may still
// ask for texts while they are taken down. Copies and assignments keep each
// set's own token.
class LifeToken {
public:
    LifeToken() : alive_(std::make_shared<bool>(true)) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    ~LifeToken() { *alive_ = false; }
    std::shared_ptr<const bool> watch() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

class MeasurementDataSet {
public:
    // True while this set exists (see LifeToken).
    std::shared_ptr<const bool> lifeWatch() const { return life_.watch(); }

    // ---- record table -------------------------------------------------
    int16_t DatenKanalzahl() const { return static_cast<int16_t>(channels_.size()); }
    int32_t P_Daten_Datensaetze() const { return records_; }

    // Empties the records and sets K channels (their texts reset) and N
    // records with all values 0 (left undefined when `zero` is false: the
    // caller fills every timestamp and value). Throws std::bad_alloc when
    // memory is short.
    void reset(int channelCount, int32_t recordCount, bool zero = true);
    // Keeps the first `recordCount` records (a cancelled or failed read-out).
    void truncateRecords(int32_t recordCount);
    // Adds one record at the end: its time and DatenKanalzahl() values. The
    // lists grow by a sixteenth at a time (never doubling), and number
    // formats and error markers already worked out are widened by the new
    // values alone, so a long recording pays the same for every record.
    // Throws std::bad_alloc when memory is short.
    void appendRecord(double day, const double* values);
    // Drops the first `recordCount` records (those saved before); the start
    // becomes the time of the first record kept.
    void dropFirstRecords(int32_t recordCount);

    double Daten_T(int32_t index) const;
    double Daten_Y(int32_t channel, int32_t index) const;
    void setDaten_T(int32_t index, double day);
    void setDaten_Y(int32_t channel, int32_t index, double value);

    // Direct access for bulk fills (reader, read-out): N entries, N*K values.
    // Times that follow from start and interval (fillCyclicTimes) are held
    // as a list only from the first call on.
    double* timeData();
    const double* timeData() const;
    // The N timestamps into `out`, without making a list of worked-out times.
    void copyTimes(double* out) const;
    double* valueData() { return values_.data(); }
    const double* valueData() const { return values_.data(); }
    // The bulk pointers were written through: forget the derived formats.
    void valuesChanged() { ++revision_; }

    int16_t DatenZyklisch = 0;
    int32_t DatenZykluszeit = 0;
    double LoggerdatenStart = 0;
    double LoggerdatenStopp = 0;
    // Timestamps of equally spaced records from the start and the interval
    // as they are now (later changes to the two fields don't move them).
    // They are worked out when asked for, so a large cyclic set holds no
    // list of them until timeData() or a change to a time needs one.
    void fillCyclicTimes();
    // The timestamp of record index + 1 of equally spaced records.
    static double cyclicTime(double start, int32_t cycleSeconds, int64_t index)
    {
        return (start * 86400.0 + static_cast<double>(index) * static_cast<double>(cycleSeconds)) / 86400.0;
    }

    // ---- per data channel (1..K) ------------------------------------------
    const DataChannel& channel(int c) const;
    DataChannel& channel(int c); // c outside 1..K: a scratch entry
    QString DatenEinheit(int c) const { return channel(c).DatenEinheit; }
    QString DatenMessart(int c) const { return channel(c).DatenMessart; }
    QString DezimalFormat(int c) const { return channel(c).DezimalFormat; }

    // ---- L-Id channel ---------------------------------------------------
    int16_t ZusLoggerKanaele = 0;
    int16_t LoggerLIDZahl = 0;
    int16_t LoggerLIDLaenge = 0;
    QStringList LoggerLIDTexte;
    bool isLidChannel(int c) const { return ZusLoggerKanaele == 1 && c == DatenKanalzahl(); }
    // Text of L-Id number `index`, or the number itself when it has none.
    QString ZusLoggerKanal1Text(int index) const;
    // Channels that carry measurements (without the L-Id channel).
    int measurementChannelCount() const;

    // ---- instrument description ----------------------------------------
    int32_t GeraeteKanalzahl() const { return static_cast<int32_t>(instrument_.size()); }
    void setGeraeteKanalzahl(int count);
    const InstrumentChannel& instrumentChannel(int i) const;
    InstrumentChannel& instrumentChannel(int i);
    int32_t GeraeteID = 0;
    QString P_LoggerTyp;
    QString P_LoggerID() const { return QString::number(GeraeteID); }
    // Type label of a file window: type name, " #", the ID as 8 hex digits.
    QString typeLabel() const;

    // ---- texts and state -------------------------------------------------
    // The comment with CR LF line breaks, as the file and the export hold it.
    QString Kommentar;
    QString DatenKommentar() const; // trailing spaces removed
    QString Filename;
    bool DatenVorhanden = false;

    // ---- number formats ----------------------------------------------------
    // Computes DezimalFormat for every channel; cheap when nothing changed
    // since the last run.
    void ZahlenformateBestimmen();
    // The distinct error markers of channel c (at most a few dozen kept), as
    // found by the last ZahlenformateBestimmen; the grid sizes columns by them.
    const std::vector<double>& errorMarkers(int c) const;

    // The format a channel's values need, from its values alone.
    static QString formatForValues(const double* values, int32_t count, int stride);
    static QString formatForDecimals(int d);

private:
    // Makes the list of times of a set whose times follow from start and
    // interval.
    void holdTimes() const;

    int32_t records_ = 0;
    // Empty while the times are worked out from cyclicStart_/cyclicSeconds_.
    mutable std::vector<double, DefaultInitAllocator<double>> times_;
    mutable bool timesComputed_ = false;
    double cyclicStart_ = 0;
    int32_t cyclicSeconds_ = 0;
    std::vector<double, DefaultInitAllocator<double>> values_;
    std::vector<DataChannel> channels_;
    std::vector<InstrumentChannel> instrument_;
    std::vector<std::vector<double>> errorMarkers_;
    uint64_t revision_ = 1;
    uint64_t formatsRevision_ = 0;
    mutable DataChannel scratch_;
    mutable InstrumentChannel scratchInstrument_;
    LifeToken life_;
};

} // namespace kxdata

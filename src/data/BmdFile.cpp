#include "data/BmdFile.h"

#include "data/AtomicFile.h"
#include "data/DataTexts.h"
#include "platform/AnsiCodec.h"
#include "platform/Rounding.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace kxdata {

namespace {

constexpr qint64 offMagicLength = 0;
constexpr qint64 offMagic = 2;
constexpr qint64 offVersion = 50;
constexpr qint64 offCommentPos = 99;
constexpr qint64 offCommentLength = 103;
constexpr qint64 offInstrumentCount = 999;
constexpr qint64 offInstrumentId = 1003;
constexpr qint64 offInstrumentChannels = 1099;
constexpr qint64 instrumentEntrySize = 30;
constexpr qint64 offDataCount = 1999;
constexpr qint64 offRecordCount = 2003;
constexpr qint64 offCyclic = 2007;
constexpr qint64 offCycleTime = 2011;
constexpr qint64 offDataChannels = 2099;
constexpr qint64 dataEntrySize = 100;
constexpr qint64 offStart = 3999;
constexpr qint64 headerSize = bmd::kRecordBlockOffset;
constexpr qint64 lidHeaderSize = 10;
// Records converted per chunk while reading or writing.
constexpr qint64 chunkRecords = 8192;

template <typename T>
void put(char* base, qint64 off, T v)
{
    const T le = qToLittleEndian(v);
    std::memcpy(base + off, &le, sizeof le);
}

void putDouble(char* base, qint64 off, double d)
{
    quint64 u;
    std::memcpy(&u, &d, sizeof u);
    put<quint64>(base, off, u);
}

template <typename T>
T get(const char* base, qint64 off)
{
    T v;
    std::memcpy(&v, base + off, sizeof v);
    return qFromLittleEndian(v);
}

double getDouble(const char* base, qint64 off)
{
    const quint64 u = get<quint64>(base, off);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

// A text as exactly `width` single-byte characters, cut or padded with blanks.
QByteArray fixedText(const QString& text, int width)
{
    QByteArray b = ansi::encode(text).left(width);
    if (b.size() < width)
        b.append(QByteArray(width - b.size(), ' '));
    return b;
}

FileError writeError(QIODevice& out)
{
    if (auto* f = qobject_cast<QFileDevice*>(&out))
        return FileError::fromDevice(*f);
    return FileError::accessError(out.errorString());
}

bool writeAll(QIODevice& out, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = out.write(data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

class PercentReporter {
public:
    PercentReporter(const ProgressFn& fn, qint64 total) : fn_(fn), total_(std::max<qint64>(1, total)) {}
    void report(qint64 done)
    {
        if (!fn_)
            return;
        const int p = static_cast<int>(std::min<qint64>(100, done * 100 / total_));
        if (p != last_) {
            last_ = p;
            fn_(p);
        }
    }

private:
    const ProgressFn& fn_;
    qint64 total_;
    int last_ = -1;
};

qint64 recordBytes(const MeasurementDataSet& set)
{
    const qint64 perRecord = (static_cast<qint64>(set.DatenKanalzahl()) + (set.DatenZyklisch != 0 ? 0 : 1)) * 8;
    return perRecord * set.P_Daten_Datensaetze();
}

} // namespace

FileError checkWritable(const MeasurementDataSet& set)
{
    if (set.GeraeteKanalzahl() > kMaxInstrumentChannels)
        return FileError::badCounts(QStringLiteral("%1 instrument channels; a data file holds at most %2")
                                        .arg(set.GeraeteKanalzahl())
                                        .arg(kMaxInstrumentChannels));
    if (set.DatenKanalzahl() > kMaxDataChannels)
        return FileError::badCounts(QStringLiteral("%1 data channels; a data file holds at most %2")
                                        .arg(set.DatenKanalzahl())
                                        .arg(kMaxDataChannels));
    if (set.ZusLoggerKanaele != 0 && set.DatenKanalzahl() < 1)
        return FileError::badCounts(QStringLiteral("L-Id channel without data channels"));
    // The comment position is stored as a 32-bit number after the records.
    if (headerSize + recordBytes(set) + 1 > std::numeric_limits<int32_t>::max())
        return FileError::badCounts(QStringLiteral("too many records for one data file"));
    return {};
}

FileError writeBmd(const MeasurementDataSet& set, QIODevice& out, const ProgressFn& progress)
{
    if (FileError e = checkWritable(set))
        return e;
    if (progress)
        progress(0);

    const int g = set.GeraeteKanalzahl();
    const int k = set.DatenKanalzahl();
    const int32_t n = set.P_Daten_Datensaetze();
    const bool cyclic = set.DatenZyklisch != 0;
    const bool withLid = set.ZusLoggerKanaele != 0;
    const QByteArray comment = ansi::encode(set.Kommentar);
    const qint64 commentOffset = headerSize + recordBytes(set);

    QByteArray header(static_cast<int>(headerSize), '\0');
    char* h = header.data();
    const char* magic = withLid ? bmd::kMagicLid : bmd::kMagic;
    const auto magicLength = static_cast<qint16>(std::strlen(magic));
    put<qint16>(h, offMagicLength, magicLength);
    std::memcpy(h + offMagic, magic, static_cast<size_t>(magicLength));
    put<qint32>(h, offVersion, bmd::kVersionWritten);
    put<qint32>(h, offCommentPos, static_cast<qint32>(commentOffset + 1));
    put<qint32>(h, offCommentLength, static_cast<qint32>(comment.size()));
    put<qint32>(h, offInstrumentCount, g);
    put<qint32>(h, offInstrumentId, set.GeraeteID);
    for (int i = 0; i < g; ++i) {
        const InstrumentChannel& ch = set.instrumentChannel(i + 1);
        const qint64 base = offInstrumentChannels + instrumentEntrySize * i;
        put<qint32>(h, base + 0, ch.KanalEinheitCode);
        put<qint32>(h, base + 4, ch.KanalMessartCode);
        put<qint32>(h, base + 8, ch.KanalDezimalstellen);
        putDouble(h, base + 12, ch.KanalBereichMin);
        putDouble(h, base + 20, ch.KanalBereichMax);
    }
    put<qint16>(h, offDataCount, static_cast<qint16>(k));
    put<qint32>(h, offRecordCount, n);
    put<qint16>(h, offCyclic, set.DatenZyklisch);
    put<qint32>(h, offCycleTime, set.DatenZykluszeit);
    for (int i = 0; i < k; ++i) {
        const DataChannel& ch = set.channel(i + 1);
        const qint64 base = offDataChannels + dataEntrySize * i;
        put<qint32>(h, base + 0, ch.DatenEinheitCode);
        const QByteArray kind = fixedText(ch.DatenMessart, kKindTextLength);
        std::memcpy(h + base + 4, kind.constData(), static_cast<size_t>(kKindTextLength));
    }
    putDouble(h, offStart, set.LoggerdatenStart);
    if (!writeAll(out, header.constData(), header.size()))
        return writeError(out);

    // Records, converted chunk by chunk into a little-endian buffer.
    const int perRecord = k + (cyclic ? 0 : 1);
    std::vector<char> buffer(static_cast<size_t>(std::min<qint64>(chunkRecords, std::max<int32_t>(n, 1)) * perRecord * 8));
    PercentReporter percent(progress, n);
    // A cyclic file stores no times: a set that works them out needs no list.
    const double* times = cyclic ? nullptr : set.timeData();
    const double* values = set.valueData();
    for (qint64 first = 0; first < n; first += chunkRecords) {
        const qint64 count = std::min<qint64>(chunkRecords, n - first);
        if (cyclic && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // The records are the values as the set holds them.
            if (!writeAll(out, reinterpret_cast<const char*>(values + first * k), count * k * 8))
                return writeError(out);
            percent.report(first + count);
            continue;
        }
        char* p = buffer.data();
        for (qint64 r = first; r < first + count; ++r) {
            if (!cyclic) {
                putDouble(p, 0, times[r]);
                p += 8;
            }
            const double* row = values + r * k;
            for (int c = 0; c < k; ++c, p += 8)
                putDouble(p, 0, row[c]);
        }
        if (!writeAll(out, buffer.data(), p - buffer.data()))
            return writeError(out);
        percent.report(first + count);
    }

    if (!writeAll(out, comment.constData(), comment.size()))
        return writeError(out);

    if (withLid) {
        const int count = std::max<int>(0, set.LoggerLIDZahl);
        const int length = std::max<int>(0, set.LoggerLIDLaenge);
        QByteArray block(static_cast<int>(lidHeaderSize), '\0');
        put<qint16>(block.data(), 0, static_cast<qint16>(count));
        put<qint16>(block.data(), 2, static_cast<qint16>(length));
        for (int t = 0; t < count; ++t)
            block.append(fixedText(t < set.LoggerLIDTexte.size() ? set.LoggerLIDTexte.at(t) : QString(), length));
        if (!writeAll(out, block.constData(), block.size()))
            return writeError(out);
    }
    if (progress)
        progress(100);
    return {};
}

FileError saveBmd(const MeasurementDataSet& set, const QString& path, const ProgressFn& progress)
{
    if (FileError e = checkWritable(set))
        return e;
    return writeFileAtomically(path, [&](QIODevice& out) { return writeBmd(set, out, progress); });
}

namespace {

// What the header says about the record block and the comment.
struct Layout {
    qint32 commentPos = 0;
    qint32 commentLength = 0;
    qint32 n = 0;
    qint16 k = 0;
    bool cyclic = false;
    qint64 perRecord = 0;
};

// Every read goes through one place that checks it stays inside the file.
class Reader {
public:
    explicit Reader(QIODevice& in) : in_(in), size_(in.size()) {}
    qint64 size() const { return size_; }
    bool readAt(qint64 off, char* dst, qint64 len)
    {
        return off >= 0 && len >= 0 && off <= size_ - len && in_.seek(off) && in_.read(dst, len) == len;
    }
    QIODevice& device() { return in_; }

private:
    QIODevice& in_;
    qint64 size_;
};

BmdReadResult failed(BmdReadResult res, FileError e)
{
    res.status = BmdReadResult::Failed;
    res.error = std::move(e);
    return res;
}

// Magic text, version and the whole header, checked, into `tmp` (channels
// and instrument; room for the records only when `records` is set).
BmdReadResult readHeader(Reader& in, MeasurementDataSet& tmp, Layout& lay, bool records)
{
    BmdReadResult res;
    // Magic text and version decide whether this is a data file at all.
    char head[54];
    if (!in.readAt(0, head, sizeof head)) {
        res.status = BmdReadResult::UnknownFormat;
        return res;
    }
    const qint16 magicLength = get<qint16>(head, offMagicLength);
    const QByteArray magic(head + offMagic, std::clamp<int>(magicLength, 0, 42));
    if (magic == bmd::kMagic && magicLength == 34)
        res.withLid = false;
    else if (magic == bmd::kMagicLid && magicLength == 42)
        res.withLid = true;
    else {
        res.status = BmdReadResult::UnknownFormat;
        return res;
    }
    res.magic = QString::fromLatin1(magic);
    res.version = get<qint32>(head, offVersion);
    if (res.version > bmd::kVersionWritten) {
        res.status = BmdReadResult::UnknownFormat;
        return res;
    }

    std::vector<char> header(static_cast<size_t>(headerSize));
    if (!in.readAt(0, header.data(), headerSize))
        return failed(res, FileError::pastEnd());
    const char* h = header.data();
    lay.commentPos = get<qint32>(h, offCommentPos);
    lay.commentLength = get<qint32>(h, offCommentLength);
    const qint32 g = get<qint32>(h, offInstrumentCount);
    lay.k = get<qint16>(h, offDataCount);
    lay.n = get<qint32>(h, offRecordCount);
    const qint16 cyclicFlag = get<qint16>(h, offCyclic);
    lay.cyclic = cyclicFlag != 0;
    const qint16 k = lay.k;
    const qint32 n = lay.n;

    if (g < 0 || g > kMaxInstrumentChannels)
        return failed(res, FileError::badCounts(QStringLiteral("%1 instrument channels").arg(g)));
    if (k < 1 || k > kMaxDataChannels)
        return failed(res, FileError::badCounts(QStringLiteral("%1 data channels").arg(k)));
    if (n < 1)
        return failed(res, FileError::badCounts(QStringLiteral("no records")));
    lay.perRecord = (static_cast<qint64>(k) + (lay.cyclic ? 0 : 1)) * 8;
    // The counts must fit the file before they size anything.
    if (lay.perRecord * n > in.size() - headerSize)
        return failed(res, FileError::pastEnd());

    try {
        tmp.reset(k, records ? n : 0, false);
    } catch (const std::bad_alloc&) {
        return failed(res, FileError::outOfMemory());
    } catch (const std::length_error&) {
        return failed(res, FileError::outOfMemory());
    }
    tmp.ZusLoggerKanaele = res.withLid ? 1 : 0;
    tmp.GeraeteID = get<qint32>(h, offInstrumentId);
    tmp.P_LoggerTyp = DeviceTypeName(tmp.GeraeteID);
    tmp.setGeraeteKanalzahl(g);
    for (int i = 0; i < g; ++i) {
        InstrumentChannel& ch = tmp.instrumentChannel(i + 1);
        const qint64 base = offInstrumentChannels + instrumentEntrySize * i;
        ch.KanalEinheitCode = get<qint32>(h, base + 0);
        ch.KanalMessartCode = get<qint32>(h, base + 4);
        ch.KanalDezimalstellen = get<qint32>(h, base + 8);
        ch.KanalBereichMin = getDouble(h, base + 12);
        ch.KanalBereichMax = getDouble(h, base + 20);
        ch.KanalEinheit = UnitText(ch.KanalEinheitCode);
        ch.KanalMessart = MeasurementKindText(ch.KanalMessartCode);
    }
    tmp.DatenZyklisch = cyclicFlag;
    tmp.DatenZykluszeit = get<qint32>(h, offCycleTime);
    for (int i = 0; i < k; ++i) {
        DataChannel& ch = tmp.channel(i + 1);
        const qint64 base = offDataChannels + dataEntrySize * i;
        ch.DatenEinheitCode = get<qint32>(h, base + 0);
        ch.DatenEinheit = UnitText(ch.DatenEinheitCode);
        QByteArray kind(h + base + 4, kKindTextLength);
        while (!kind.isEmpty() && (kind.back() == ' ' || kind.back() == '\0'))
            kind.chop(1);
        ch.DatenMessart = ansi::decode(kind);
    }
    tmp.LoggerdatenStart = getDouble(h, offStart);
    res.status = BmdReadResult::Ok;
    return res;
}

// The comment and, in the L-Id variant, the L-Id block after the records.
BmdReadResult readTail(Reader& in, MeasurementDataSet& tmp, const Layout& lay, BmdReadResult res)
{
    const qint64 size = in.size();
    // Comment: up to its stored length, a 0 or 4 byte, the file's end, or
    // the most a comment box holds.
    if (lay.commentPos < 1)
        return failed(res, FileError::badRecordNumber());
    const qint64 commentStart = static_cast<qint64>(lay.commentPos) - 1;
    if (commentStart < size) {
        const qint64 want = std::min<qint64>({std::max<qint32>(0, lay.commentLength),
                                              static_cast<qint64>(bmd::kMaxCommentRead), size - commentStart});
        QByteArray bytes(static_cast<int>(want), '\0');
        if (!in.readAt(commentStart, bytes.data(), want))
            return failed(res, FileError::pastEnd());
        const qsizetype stop = std::min(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'),
                                        bytes.indexOf('\x04') < 0 ? bytes.size() : bytes.indexOf('\x04'));
        bytes.truncate(stop);
        tmp.Kommentar = ansi::decode(bytes);
    }

    if (res.withLid) {
        // The block follows the comment as the writer stored it, whatever
        // part of the comment was shown.
        const qint64 blockPos = commentStart + std::max<qint32>(0, lay.commentLength);
        char lid[lidHeaderSize];
        if (!in.readAt(blockPos, lid, lidHeaderSize))
            return failed(res, FileError::pastEnd());
        const qint16 count = get<qint16>(lid, 0);
        const qint16 length = get<qint16>(lid, 2);
        if (count < 0 || length < 0)
            return failed(res, FileError::badCounts(QStringLiteral("L-Id texts")));
        const qint64 textBytes = static_cast<qint64>(count) * length;
        if (textBytes > size - blockPos - lidHeaderSize)
            return failed(res, FileError::pastEnd());
        QByteArray textsRaw(static_cast<int>(textBytes), '\0');
        if (!in.readAt(blockPos + lidHeaderSize, textsRaw.data(), textBytes))
            return failed(res, FileError::pastEnd());
        textsRaw.replace('\0', ' ');
        tmp.LoggerLIDZahl = count;
        tmp.LoggerLIDLaenge = length;
        for (int t = 0; t < count; ++t)
            tmp.LoggerLIDTexte.append(ansi::decode(textsRaw.mid(static_cast<qsizetype>(t) * length, length)));
    }
    return res;
}

// A stored value as the program holds it: version 1 files marked instrument
// errors by values above the range; every value is rounded to 6 decimals.
inline double storedValue(double v, double errorFrom)
{
    if (v < 100000000.0 && v >= errorFrom && v >= 13056.0)
        v = v - 16352.0 + 100000000.0;
    return rounding::roundHalfEven(v, 6);
}

} // namespace

namespace {

// Reads the records after the header in pieces of chunkRecords, converted as
// the program holds them (rounded to 6 decimals; version 1 error markers),
// into where `dest` says: dest.values(first) for the values of a piece,
// dest.times(first) for its times (not for a cyclic file), then
// dest.done(first, count); a false from it stops the reading.
template <class Dest>
bool readRecords(QIODevice& in, const Layout& lay, const BmdReadResult& res, const MeasurementDataSet& header,
                 Dest& dest)
{
    const int k = lay.k;
    const qint64 n = lay.n;
    const int g = header.GeraeteKanalzahl();
    std::vector<double> errorFrom(static_cast<size_t>(k), std::numeric_limits<double>::infinity());
    if (res.version == 1)
        for (int c = 0; c < std::min<int>(k, g); ++c)
            errorFrom[static_cast<size_t>(c)] = header.instrumentChannel(c + 1).KanalBereichMax;
    if (!in.seek(headerSize))
        return false;
    // Files of version 2 on mark errors themselves: their values are only
    // rounded, which goes two values at a time over whole pieces.
    const bool plainRounding = res.version != 1;
    if (lay.cyclic && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // The record block is the values as the set holds them: read it in
        // place, in pieces, and round each piece while it is in the cache.
        for (qint64 first = 0; first < n; first += chunkRecords) {
            const qint64 count = std::min<qint64>(chunkRecords, n - first);
            double* row = dest.values(first);
            const qint64 bytes = count * lay.perRecord;
            if (in.read(reinterpret_cast<char*>(row), bytes) != bytes)
                return false;
            if (plainRounding) {
                rounding::roundHalfEvenMany(row, row, static_cast<size_t>(count * k), 6);
            } else {
                for (qint64 r = 0; r < count; ++r, row += k)
                    for (int c = 0; c < k; ++c)
                        row[c] = storedValue(row[c], errorFrom[static_cast<size_t>(c)]);
            }
            if (!dest.done(first, count))
                return false;
        }
        return true;
    }
    std::vector<char> buffer(static_cast<size_t>(std::min<qint64>(chunkRecords, n) * lay.perRecord));
    for (qint64 first = 0; first < n; first += chunkRecords) {
        const qint64 count = std::min<qint64>(chunkRecords, n - first);
        const qint64 bytes = count * lay.perRecord;
        if (in.read(buffer.data(), bytes) != bytes)
            return false;
        const char* p = buffer.data();
        double* const values = dest.values(first);
        double* const times = lay.cyclic ? nullptr : dest.times(first);
        for (qint64 r = 0; r < count; ++r) {
            if (times) {
                times[r] = getDouble(p, 0);
                p += 8;
            }
            double* row = values + r * k;
            for (int c = 0; c < k; ++c, p += 8)
                row[c] = plainRounding ? getDouble(p, 0) : storedValue(getDouble(p, 0), errorFrom[static_cast<size_t>(c)]);
        }
        if (plainRounding)
            rounding::roundHalfEvenMany(values, values, static_cast<size_t>(count * k), 6);
        if (!dest.done(first, count))
            return false;
    }
    return true;
}

// Everything but the records: header, channels, comment and L-Id texts,
// with every check that needs no record.
BmdReadResult readDescription(QIODevice& in, MeasurementDataSet& tmp, Layout& lay)
{
    Reader reader(in);
    BmdReadResult res = readHeader(reader, tmp, lay, false);
    if (res.status != BmdReadResult::Ok)
        return res;
    return readTail(reader, tmp, lay, res);
}

} // namespace

BmdReadResult readBmd(QIODevice& in, MeasurementDataSet& set, const ProgressFn& progress)
{
    Reader reader(in);
    MeasurementDataSet tmp;
    Layout lay;
    BmdReadResult res = readHeader(reader, tmp, lay, true);
    if (res.status != BmdReadResult::Ok)
        return res;

    if (progress)
        progress(0);
    PercentReporter percent(progress, lay.n);
    // Straight into the set.
    struct {
        double* v;
        double* t;
        int k;
        PercentReporter& percent;
        double* values(qint64 first) { return v + first * k; }
        double* times(qint64 first) { return t + first; }
        bool done(qint64 first, qint64 count)
        {
            percent.report(first + count);
            return true;
        }
    } dest{tmp.valueData(), tmp.timeData(), lay.k, percent};
    if (!readRecords(in, lay, res, tmp, dest))
        return failed(res, FileError::pastEnd());
    tmp.valuesChanged();
    if (lay.cyclic)
        tmp.fillCyclicTimes();
    tmp.LoggerdatenStopp = tmp.Daten_T(lay.n);
    if (progress)
        progress(100);

    res = readTail(reader, tmp, lay, res);
    if (res.status != BmdReadResult::Ok)
        return res;
    tmp.DatenVorhanden = true;
    set = std::move(tmp);
    return res;
}

BmdReadResult readBmdPieces(QIODevice& in, MeasurementDataSet& set, const RecordPieceFn& piece)
{
    // The whole description first: whoever takes the pieces has it before
    // the first record.
    MeasurementDataSet tmp;
    Layout lay;
    BmdReadResult res = readDescription(in, tmp, lay);
    if (res.status != BmdReadResult::Ok)
        return res;
    set = std::move(tmp);
    const qint64 room = std::min<qint64>(chunkRecords, lay.n);
    std::vector<double> values(static_cast<size_t>(room * lay.k));
    std::vector<double> times(static_cast<size_t>(room));
    struct {
        std::vector<double>& v;
        std::vector<double>& t;
        const Layout& lay;
        const MeasurementDataSet& set;
        const RecordPieceFn& piece;
        bool stopped = false;
        double* values(qint64) { return v.data(); }
        double* times(qint64) { return t.data(); }
        bool done(qint64 first, qint64 count)
        {
            if (lay.cyclic)
                for (qint64 r = 0; r < count; ++r)
                    t[static_cast<size_t>(r)] =
                        MeasurementDataSet::cyclicTime(set.LoggerdatenStart, set.DatenZykluszeit, first + r);
            stopped = !piece(first, count, v.data(), t.data());
            return !stopped;
        }
    } dest{values, times, lay, set, piece};
    if (!readRecords(in, lay, res, set, dest) && !dest.stopped)
        return failed(res, FileError::pastEnd());
    return res;
}

BmdReadResult readBmdInfo(QIODevice& in, BmdInfo& info)
{
    MeasurementDataSet tmp;
    Layout lay;
    BmdReadResult res = readDescription(in, tmp, lay);
    if (res.status != BmdReadResult::Ok)
        return res;
    info.records = lay.n;
    if (lay.cyclic) {
        info.first = MeasurementDataSet::cyclicTime(tmp.LoggerdatenStart, tmp.DatenZykluszeit, 0);
        info.last = MeasurementDataSet::cyclicTime(tmp.LoggerdatenStart, tmp.DatenZykluszeit, lay.n - 1);
    } else {
        Reader reader(in);
        char t[8];
        if (!reader.readAt(headerSize, t, 8))
            return failed(res, FileError::pastEnd());
        info.first = getDouble(t, 0);
        if (!reader.readAt(headerSize + (static_cast<qint64>(lay.n) - 1) * lay.perRecord, t, 8))
            return failed(res, FileError::pastEnd());
        info.last = getDouble(t, 0);
    }
    info.set = std::move(tmp);
    return res;
}

namespace {

// Opens a file for the readers; false with the error as they report it.
bool openForReading(QFile& file, BmdReadResult& res)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    res.status = BmdReadResult::Failed;
    res.error = file.exists() ? FileError::fromDevice(file) : FileError{53, QStringLiteral("File not found")};
    return false;
}

} // namespace

BmdReadResult loadBmdInfo(const QString& path, BmdInfo& info)
{
    QFile file(path);
    if (BmdReadResult res; !openForReading(file, res))
        return res;
    return readBmdInfo(file, info);
}

BmdReadResult loadBmd(const QString& path, MeasurementDataSet& set, const ProgressFn& progress)
{
    QFile file(path);
    if (BmdReadResult res; !openForReading(file, res))
        return res;
    return readBmd(file, set, progress);
}

BmdReadResult loadBmdPieces(const QString& path, MeasurementDataSet& set, const RecordPieceFn& piece)
{
    QFile file(path);
    if (BmdReadResult res; !openForReading(file, res))
        return res;
    return readBmdPieces(file, set, piece);
}

} // namespace kxdata

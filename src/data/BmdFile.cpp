#include "data/BmdFile.h"

#include "data/AtomicFile.h"
#include "data/DataTexts.h"
#include "platform/AnsiCodec.h"
#include "platform/Rounding.h"

#include <QFile>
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
    const double* times = set.timeData();
    const double* values = set.valueData();
    for (qint64 first = 0; first < n; first += chunkRecords) {
        const qint64 count = std::min<qint64>(chunkRecords, n - first);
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

BmdReadResult readBmd(QIODevice& in, MeasurementDataSet& set, const ProgressFn& progress)
{
    BmdReadResult res;
    const qint64 size = in.size();
    auto readAt = [&](qint64 off, char* dst, qint64 len) {
        return off >= 0 && len >= 0 && off <= size - len && in.seek(off) && in.read(dst, len) == len;
    };
    auto fail = [&](FileError e) {
        res.status = BmdReadResult::Failed;
        res.error = std::move(e);
        return res;
    };

    // Magic text and version decide whether this is a data file at all.
    char head[54];
    if (!readAt(0, head, sizeof head)) {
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
    if (!readAt(0, header.data(), headerSize))
        return fail(FileError::pastEnd());
    const char* h = header.data();
    const qint32 commentPos = get<qint32>(h, offCommentPos);
    const qint32 commentLength = get<qint32>(h, offCommentLength);
    const qint32 g = get<qint32>(h, offInstrumentCount);
    const qint16 k = get<qint16>(h, offDataCount);
    const qint32 n = get<qint32>(h, offRecordCount);
    const qint16 cyclicFlag = get<qint16>(h, offCyclic);
    const bool cyclic = cyclicFlag != 0;

    if (g < 0 || g > kMaxInstrumentChannels)
        return fail(FileError::badCounts(QStringLiteral("%1 instrument channels").arg(g)));
    if (k < 1 || k > kMaxDataChannels)
        return fail(FileError::badCounts(QStringLiteral("%1 data channels").arg(k)));
    if (n < 1)
        return fail(FileError::badCounts(QStringLiteral("no records")));
    const qint64 perRecord = (static_cast<qint64>(k) + (cyclic ? 0 : 1)) * 8;
    const qint64 blockBytes = perRecord * n;
    // The counts must fit the file before they size anything.
    if (blockBytes > size - headerSize)
        return fail(FileError::pastEnd());

    MeasurementDataSet tmp;
    try {
        tmp.reset(k, n, false);
    } catch (const std::bad_alloc&) {
        return fail(FileError::outOfMemory());
    } catch (const std::length_error&) {
        return fail(FileError::outOfMemory());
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

    // Version 1 files marked instrument errors by values above the range.
    std::vector<double> errorFrom;
    if (res.version == 1) {
        errorFrom.assign(static_cast<size_t>(k), std::numeric_limits<double>::infinity());
        for (int c = 0; c < std::min<int>(k, g); ++c)
            errorFrom[static_cast<size_t>(c)] = tmp.instrumentChannel(c + 1).KanalBereichMax;
    }

    if (progress)
        progress(0);
    PercentReporter percent(progress, n);
    if (!in.seek(headerSize))
        return fail(FileError::pastEnd());
    std::vector<char> buffer(static_cast<size_t>(std::min<qint64>(chunkRecords, n) * perRecord));
    double* times = tmp.timeData();
    double* values = tmp.valueData();
    for (qint64 first = 0; first < n; first += chunkRecords) {
        const qint64 count = std::min<qint64>(chunkRecords, n - first);
        const qint64 bytes = count * perRecord;
        if (in.read(buffer.data(), bytes) != bytes)
            return fail(FileError::pastEnd());
        const char* p = buffer.data();
        for (qint64 r = first; r < first + count; ++r) {
            if (!cyclic) {
                times[r] = getDouble(p, 0);
                p += 8;
            }
            double* row = values + r * k;
            for (int c = 0; c < k; ++c, p += 8) {
                double v = getDouble(p, 0);
                if (!errorFrom.empty() && v < 100000000.0 && v >= errorFrom[static_cast<size_t>(c)] && v >= 13056.0)
                    v = v - 16352.0 + 100000000.0;
                row[c] = rounding::roundHalfEven(v, 6);
            }
        }
        percent.report(first + count);
    }
    tmp.valuesChanged();
    if (cyclic)
        tmp.fillCyclicTimes();
    tmp.LoggerdatenStopp = tmp.Daten_T(n);
    if (progress)
        progress(100);

    // Comment: up to its stored length, a 0 or 4 byte, the file's end, or
    // the most a comment box holds.
    if (commentPos < 1)
        return fail(FileError::badRecordNumber());
    const qint64 commentStart = static_cast<qint64>(commentPos) - 1;
    if (commentStart < size) {
        const qint64 want = std::min<qint64>({std::max<qint32>(0, commentLength),
                                              static_cast<qint64>(bmd::kMaxCommentRead), size - commentStart});
        QByteArray bytes(static_cast<int>(want), '\0');
        if (!readAt(commentStart, bytes.data(), want))
            return fail(FileError::pastEnd());
        const qsizetype stop = std::min(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'),
                                        bytes.indexOf('\x04') < 0 ? bytes.size() : bytes.indexOf('\x04'));
        bytes.truncate(stop);
        tmp.Kommentar = ansi::decode(bytes);
    }

    if (res.withLid) {
        // The block follows the comment as the writer stored it, whatever
        // part of the comment was shown.
        const qint64 blockPos = commentStart + std::max<qint32>(0, commentLength);
        char lid[lidHeaderSize];
        if (!readAt(blockPos, lid, lidHeaderSize))
            return fail(FileError::pastEnd());
        const qint16 count = get<qint16>(lid, 0);
        const qint16 length = get<qint16>(lid, 2);
        if (count < 0 || length < 0)
            return fail(FileError::badCounts(QStringLiteral("L-Id texts")));
        const qint64 textBytes = static_cast<qint64>(count) * length;
        if (textBytes > size - blockPos - lidHeaderSize)
            return fail(FileError::pastEnd());
        QByteArray textsRaw(static_cast<int>(textBytes), '\0');
        if (!readAt(blockPos + lidHeaderSize, textsRaw.data(), textBytes))
            return fail(FileError::pastEnd());
        textsRaw.replace('\0', ' ');
        tmp.LoggerLIDZahl = count;
        tmp.LoggerLIDLaenge = length;
        for (int t = 0; t < count; ++t)
            tmp.LoggerLIDTexte.append(ansi::decode(textsRaw.mid(static_cast<qsizetype>(t) * length, length)));
    }

    tmp.DatenVorhanden = true;
    set = std::move(tmp);
    res.status = BmdReadResult::Ok;
    return res;
}

BmdReadResult loadBmd(const QString& path, MeasurementDataSet& set, const ProgressFn& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        BmdReadResult res;
        res.status = BmdReadResult::Failed;
        res.error = file.exists() ? FileError::fromDevice(file) : FileError{53, QStringLiteral("File not found")};
        return res;
    }
    return readBmd(file, set, progress);
}

} // namespace kxdata

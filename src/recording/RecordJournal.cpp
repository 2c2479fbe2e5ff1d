#include "recording/RecordJournal.h"

#include <QDataStream>
#include <QFileInfo>
#include <QtEndian>

#include <array>
#include <cstring>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using kxdata::FileError;
using kxdata::MeasurementDataSet;

namespace recording {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'X', 'J', 'R', 'N', '0', '1'};
constexpr uint32_t kRecordTag = 0x31434552; // "REC1"
constexpr qint32 kHeaderVersion = 1;
// A header larger than this is a damaged length, not a description.
constexpr uint32_t kMaxHeader = 16u << 20;

const std::array<uint32_t, 256>& crcTable()
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

QByteArray headerBytes(const MeasurementDataSet& set, const JournalInfo& info)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kHeaderVersion << info.target << info.caption << qint16(info.base) << qint32(info.intervalSeconds)
      << info.startDay;
    s << qint32(set.GeraeteID) << set.P_LoggerTyp << qint32(set.GeraeteKanalzahl());
    for (int i = 1; i <= set.GeraeteKanalzahl(); ++i) {
        const kxdata::InstrumentChannel& ic = set.instrumentChannel(i);
        s << qint32(ic.KanalEinheitCode) << qint32(ic.KanalMessartCode) << qint32(ic.KanalDezimalstellen)
          << ic.KanalBereichMin << ic.KanalBereichMax << ic.KanalEinheit << ic.KanalMessart;
    }
    s << qint16(set.DatenKanalzahl());
    for (int c = 1; c <= set.DatenKanalzahl(); ++c) {
        const kxdata::DataChannel& dc = set.channel(c);
        s << qint32(dc.DatenEinheitCode) << dc.DatenEinheit << qint32(dc.DatenMessartCode) << dc.DatenMessart;
    }
    s << set.Kommentar;
    return out;
}

bool parseHeader(const QByteArray& bytes, MeasurementDataSet& set, JournalInfo& info)
{
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    qint32 version = 0;
    s >> version;
    if (version != kHeaderVersion)
        return false;
    qint16 base = 0;
    qint32 interval = 0;
    s >> info.target >> info.caption >> base >> interval >> info.startDay;
    info.base = base;
    info.intervalSeconds = interval;
    qint32 id = 0, g = 0;
    s >> id >> set.P_LoggerTyp >> g;
    if (s.status() != QDataStream::Ok || g < 0 || g > kxdata::kMaxInstrumentChannels)
        return false;
    set.GeraeteID = id;
    set.setGeraeteKanalzahl(g);
    for (int i = 1; i <= g; ++i) {
        kxdata::InstrumentChannel& ic = set.instrumentChannel(i);
        qint32 unit = 0, kind = 0, decimals = 0;
        s >> unit >> kind >> decimals >> ic.KanalBereichMin >> ic.KanalBereichMax >> ic.KanalEinheit >> ic.KanalMessart;
        ic.KanalEinheitCode = unit;
        ic.KanalMessartCode = kind;
        ic.KanalDezimalstellen = decimals;
    }
    qint16 k = 0;
    s >> k;
    if (s.status() != QDataStream::Ok || k < 1 || k > kxdata::kMaxDataChannels)
        return false;
    std::vector<kxdata::DataChannel> channels(static_cast<size_t>(k));
    for (auto& dc : channels) {
        qint32 unit = 0, kind = 0;
        s >> unit >> dc.DatenEinheit >> kind >> dc.DatenMessart;
        dc.DatenEinheitCode = unit;
        dc.DatenMessartCode = kind;
    }
    QString comment;
    s >> comment;
    if (s.status() != QDataStream::Ok)
        return false;
    set.reset(k, 0);
    for (int c = 1; c <= k; ++c)
        set.channel(c) = channels[static_cast<size_t>(c - 1)];
    set.Kommentar = comment;
    set.DatenZyklisch = 0;
    set.DatenZykluszeit = info.intervalSeconds;
    set.LoggerdatenStart = info.startDay;
    set.LoggerdatenStopp = info.startDay;
    return true;
}

FileError openError(const QFile& f)
{
    return FileError::fromCode(f.error(), f.errorString());
}

} // namespace

uint32_t crc32(const void* data, size_t size, uint32_t crc)
{
    const auto& t = crcTable();
    const auto* p = static_cast<const unsigned char*>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = t[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

JournalWriter::~JournalWriter()
{
    close();
}

FileError JournalWriter::writeAll(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size() || !file_.flush())
        return FileError::fromDevice(file_);
#ifdef Q_OS_UNIX
    // Past the page cache: a power cut must not take the record with it.
    if (::fdatasync(file_.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return errno == ENOSPC ? FileError::diskFull() : FileError::accessError(QString::fromLocal8Bit(strerror(errno)));
#endif
    return {};
}

FileError JournalWriter::create(const QString& path, const MeasurementDataSet& set, const JournalInfo& info)
{
    close();
    path_ = path;
    channels_ = set.DatenKanalzahl();
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return openError(file_);
    const QByteArray header = headerBytes(set, info);
    QByteArray bytes(kMagic, sizeof kMagic);
    uint32_t le = qToLittleEndian(static_cast<uint32_t>(header.size()));
    bytes.append(reinterpret_cast<const char*>(&le), 4);
    bytes.append(header);
    le = qToLittleEndian(crc32(header.constData(), static_cast<size_t>(header.size())));
    bytes.append(reinterpret_cast<const char*>(&le), 4);
    if (FileError e = writeAll(bytes)) {
        file_.close();
        return e;
    }
    return {};
}

FileError JournalWriter::append(double day, const double* values, int channels)
{
    if (!file_.isOpen())
        return FileError::accessError(QStringLiteral("journal not open"));
    if (channels != channels_)
        return FileError::badCounts(QStringLiteral("record of %1 values for %2 channels").arg(channels).arg(channels_));
    const size_t payload = sizeof(double) * (1 + static_cast<size_t>(channels));
    QByteArray bytes(static_cast<qsizetype>(4 + payload + 4), Qt::Uninitialized);
    char* p = bytes.data();
    qToLittleEndian(kRecordTag, p);
    qToLittleEndian(day, p + 4);
    for (int c = 0; c < channels; ++c)
        qToLittleEndian(values[c], p + 4 + 8 * (1 + c));
    qToLittleEndian(crc32(p + 4, payload), p + 4 + payload);
    return writeAll(bytes);
}

void JournalWriter::close()
{
    if (file_.isOpen())
        file_.close();
}

bool JournalWriter::remove()
{
    close();
    return path_.isEmpty() || !QFileInfo::exists(path_) || QFile::remove(path_);
}

JournalReadResult readJournal(const QString& path, MeasurementDataSet& set)
{
    JournalReadResult res;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        res.error = openError(f);
        return res;
    }
    const QByteArray all = f.readAll();
    if (all.size() < 12 || std::memcmp(all.constData(), kMagic, sizeof kMagic) != 0) {
        res.status = JournalReadResult::NotAJournal;
        return res;
    }
    const uint32_t headerSize = qFromLittleEndian<uint32_t>(all.constData() + 8);
    if (headerSize > kMaxHeader || 12 + qsizetype(headerSize) + 4 > all.size()) {
        res.status = JournalReadResult::NotAJournal;
        return res;
    }
    const QByteArray header = all.mid(12, headerSize);
    const uint32_t headerCrc = qFromLittleEndian<uint32_t>(all.constData() + 12 + headerSize);
    MeasurementDataSet fresh;
    if (crc32(header.constData(), headerSize) != headerCrc || !parseHeader(header, fresh, res.info)) {
        res.status = JournalReadResult::NotAJournal;
        return res;
    }
    const int k = fresh.DatenKanalzahl();
    const qsizetype payload = 8 * (1 + k);
    const qsizetype frame = 4 + payload + 4;
    qsizetype pos = 12 + headerSize + 4;
    std::vector<double> values(static_cast<size_t>(k));
    try {
        while (pos + frame <= all.size()) {
            const char* p = all.constData() + pos;
            if (qFromLittleEndian<uint32_t>(p) != kRecordTag
                || qFromLittleEndian<uint32_t>(p + 4 + payload) != crc32(p + 4, static_cast<size_t>(payload)))
                break;
            const double day = qFromLittleEndian<double>(p + 4);
            for (int c = 0; c < k; ++c)
                values[static_cast<size_t>(c)] = qFromLittleEndian<double>(p + 4 + 8 * (1 + c));
            fresh.appendRecord(day, values.data());
            pos += frame;
        }
    } catch (const std::bad_alloc&) {
        res.error = FileError::outOfMemory();
        return res;
    }
    res.tornTail = pos < all.size();
    res.records = fresh.P_Daten_Datensaetze();
    if (res.records > 0)
        fresh.LoggerdatenStopp = fresh.Daten_T(res.records);
    fresh.DatenVorhanden = true;
    set = std::move(fresh);
    res.status = JournalReadResult::Ok;
    return res;
}

} // namespace recording

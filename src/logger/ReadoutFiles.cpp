/*
 * Names, writes, checks and records the files of an unattended read-out. saveReadout takes a base
 * name from readoutBaseName and picks the first free variant of it. It writes the data file
 * through writeNewFileAtomically and, when given a loader, reads it back and compares it with
 * sameRecords. Only after that does it write the CSV beside it. ReadoutStateFile keeps a map from
 * serial text to recording number to the newest saved day number: load fills it from JSON, setLast
 * and forget change it in memory, and save writes the whole map back.
 */
#include "logger/ReadoutFiles.h"

#include "data/AtomicFile.h"
#include "data/BmdFile.h"
#include "platform/DayNumber.h"
#include "platform/Rounding.h"
#include "shell/Texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

using texts::T;

namespace logger {

namespace {

// Times computed from the start and the interval differ in the last bits
// between the read-out and the reader; a millisecond is far below any
// recording interval.
constexpr double kTimeTolerance = 0.001 / 86400.0;
// Highest suffix saveReadout tries: base, base_2, ... base_9999; when every one is taken it
// returns a failure.
constexpr int kMaxNameCounter = 9999;
// load demands this exact marker and version, and save writes the same two, so a JSON file of
// another kind or version is reported as damaged rather than read.
const QString kStateFormat = QStringLiteral("korvexlog-readout-state");
constexpr int kStateVersion = 1;

} // namespace

// The `gap` flag collapses each run of dropped characters into one '_', e.g. "QDM 2/K" becomes
// "QDM_2_K". A text with nothing kept, such as an empty one or "***", ends as "x", and the result
// is cut to 60 characters.
QString fileNamePart(const QString& text)
{
    QString out;
    bool gap = false;
    for (const QChar c : text) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                          c == QLatin1Char('.');
        if (keep) {
            out += c;
            gap = false;
        } else if (!gap) {
            out += QLatin1Char('_');
            gap = true;
        }
    }
    // No hidden files, no names of dots only, no trailing separators.
    while (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('_')) || out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("x") : out.left(60);
}

// The identity is taken as unsigned so a negative value gives its two's-complement digits rather
// than a minus sign: -1 gives "FFFFFFFF", 255 gives "000000FF".
QString serialText(int32_t identity)
{
    return QStringLiteral("%1").arg(static_cast<uint32_t>(identity), 8, 16, QLatin1Char('0')).toUpper();
}

QString isoDayText(double day)
{
    const QDateTime dt = daynumber::toDateTimeUtc(day);
    // "-" stands for a day number that gives no valid date-time.
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) : QStringLiteral("-");
}

// E.g. address 1, type "QDM 2" and identity 255 give "A01_QDM_2_000000FF_" followed by the first
// record's time as yyyy-MM-dd_HH-mm-ss, or "no-time" when that time is invalid. The address is
// padded to two digits, so 7 gives "07" while 123 stays "123".
QString readoutBaseName(int16_t address, const QString& typeName, int32_t identity, double firstRecord)
{
    const QDateTime dt = daynumber::toDateTimeUtc(firstRecord);
    const QString when = dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) : QStringLiteral("no-time");
    return QStringLiteral("A%1_%2_%3_%4")
        .arg(int(address), 2, 10, QLatin1Char('0'))
        .arg(fileNamePart(typeName), serialText(identity), when);
}

bool sameRecords(const kxdata::MeasurementDataSet& a, const kxdata::MeasurementDataSet& b, QString* why)
{
    // Stores the reason in `why` when one was passed and yields false, so each check below can
    // return through it. Checks run from cheapest to dearest and stop at the first difference.
    auto differs = [why](const QString& what) {
        if (why)
            *why = what;
        return false;
    };
    if (a.GeraeteID != b.GeraeteID || a.GeraeteKanalzahl() != b.GeraeteKanalzahl())
        return differs(QStringLiteral("instrument"));
    if (a.DatenKanalzahl() != b.DatenKanalzahl() || a.ZusLoggerKanaele != b.ZusLoggerKanaele)
        return differs(QStringLiteral("channels"));
    if ((a.DatenZyklisch != 0) != (b.DatenZyklisch != 0) || a.DatenZykluszeit != b.DatenZykluszeit)
        return differs(QStringLiteral("mode"));
    const int32_t n = a.P_Daten_Datensaetze();
    if (n != b.P_Daten_Datensaetze())
        return differs(QStringLiteral("records %1/%2").arg(n).arg(b.P_Daten_Datensaetze()));
    const double* ta = a.timeData();
    const double* tb = b.timeData();
    for (int32_t r = 0; r < n; ++r) {
        // The negated <= makes a NaN on either side count as a difference, which a plain > would
        // let pass.
        if (!(std::fabs(ta[r] - tb[r]) <= kTimeTolerance))
            return differs(QStringLiteral("time of record %1").arg(r + 1));
    }
    // Values lie record by record with k channels each, so element i is record i / k + 1, channel
    // i % k + 1; with k = 3, i = 7 is record 3, channel 2.
    const size_t k = static_cast<size_t>(a.DatenKanalzahl());
    const size_t m = static_cast<size_t>(n) * k;
    const double* ya = a.valueData();
    const double* yb = b.valueData();
    // The file holds each value rounded to 6 decimals; an instrument's value
    // mostly has fewer and comes back bit for bit. So pieces that are equal
    // byte for byte are passed over whole, and the rounding is only worked
    // out for values that came back changed. A value that came back bit for
    // bit is the same wherever it sits (also one that is no number).
    constexpr size_t kPiece = 4096;
    for (size_t first = 0; first < m; first += kPiece) {
        // The last piece may be shorter: m = 10000 values give pieces of 4096, 4096 and 1808.
        const size_t count = std::min(kPiece, m - first);
        if (std::memcmp(ya + first, yb + first, count * sizeof(double)) == 0)
            continue;
        for (size_t i = first; i < first + count; ++i) {
            // A value that changed passes only when rounding the written value half to even at 6
            // decimals gives exactly the value read back.
            if (std::memcmp(ya + i, yb + i, sizeof(double)) != 0 && rounding::roundHalfEven(ya[i], 6) != yb[i])
                return differs(QStringLiteral("record %1, channel %2").arg(i / k + 1).arg(i % k + 1));
        }
    }
    // L-Id texts are compared only when the written set has additional logger channels.
    if (a.ZusLoggerKanaele != 0 && a.LoggerLIDTexte != b.LoggerLIDTexte)
        return differs(QStringLiteral("L-Id texts"));
    return true;
}

BmdLoader programReader()
{
    // Adapts kxdata::loadBmd to the BmdLoader signature so it can be passed as the read-back of
    // saveReadout.
    return [](const QString& path, kxdata::MeasurementDataSet& set) { return kxdata::loadBmd(path, set); };
}

SavedFiles saveReadout(const kxdata::MeasurementDataSet& set, const QDir& dir, const QString& base,
                       const std::optional<kxdata::ExportSettings>& csvSettings, const QString& caption,
                       const BmdLoader& readBack)
{
    SavedFiles out;
    kxdata::FileError error;
    QString bmd;
    // Each candidate name is tried in turn. With CSV wanted, a name whose .csv exists is skipped
    // before anything is written, and r.exists means the .bmd name was taken; both move on to the
    // next suffix. Any other write error ends the search at once.
    for (int i = 1; i <= kMaxNameCounter; ++i) {
        const QString name = i == 1 ? base : base + QStringLiteral("_%1").arg(i);
        const QString path = dir.filePath(name + QStringLiteral(".bmd"));
        if (csvSettings && QFileInfo::exists(dir.filePath(name + QStringLiteral(".csv"))))
            continue;
        const kxdata::NewFileResult r =
            kxdata::writeNewFileAtomically(path, [&](QIODevice& dev) { return kxdata::writeBmd(set, dev); });
        if (r.exists)
            continue;
        if (r.error) {
            error = r.error;
            break;
        }
        bmd = path;
        break;
    }
    // The failure always shows the unsuffixed base path. The error text is appended only when a
    // write failed, not when every name was taken.
    if (bmd.isEmpty()) {
        out.failure = T(1662) + QStringLiteral(": ") + dir.filePath(base + QStringLiteral(".bmd"));
        if (error)
            out.failure += QStringLiteral(": ") + kxdata::errorMessageText(error);
        return out;
    }
    out.bmd = bmd;

    // Without a loader the file counts as written but `verified` stays false. With one, a read
    // error or a difference returns early with `bmd` set, so the file stays on disk and no CSV is
    // made.
    if (readBack) {
        kxdata::MeasurementDataSet back;
        const kxdata::BmdReadResult read = readBack(bmd, back);
        QString why;
        if (read.status != kxdata::BmdReadResult::Ok) {
            out.failure = T(1663) + QStringLiteral(": ") + bmd + QStringLiteral(": ") +
                          kxdata::errorMessageText(read.error);
            return out;
        }
        if (!sameRecords(set, back, &why)) {
            out.failure = T(1663) + QStringLiteral(": ") + bmd + QStringLiteral(" (") + why + QLatin1Char(')');
            return out;
        }
        out.verified = true;
    }

    if (csvSettings) {
        // The CSV takes the data file's final name with its 4-character ".bmd" replaced, so both
        // share the suffix chosen above.
        const QString csv = bmd.left(bmd.size() - 4) + QStringLiteral(".csv");
        const kxdata::ExportContext ctx = kxdata::ExportContext::forProgram(caption);
        const kxdata::NewFileResult r = kxdata::writeNewFileAtomically(
            csv, [&](QIODevice& dev) { return kxdata::exportCsv(set, *csvSettings, ctx, dev); });
        // A CSV that appeared after the name check is a failure too; the data file remains and
        // `bmd` stays set.
        if (r.exists || r.error) {
            out.failure = T(1662) + QStringLiteral(": ") + csv;
            if (r.error)
                out.failure += QStringLiteral(": ") + kxdata::errorMessageText(r.error);
            return out;
        }
        out.csv = csv;
    }
    return out;
}

bool ReadoutStateFile::load(QString* error)
{
    // The map is emptied first and again on every damage, so a failed load never leaves part of a
    // file in memory; a missing file is success with an empty map.
    last_.clear();
    QFile f(path_);
    if (!f.exists())
        return true;
    auto damaged = [&](const QString& detail) {
        if (error)
            *error = path_ + QStringLiteral(": ") + T(1661) + QStringLiteral(" (") + detail + QLatin1Char(')');
        last_.clear();
        return false;
    };
    if (!f.open(QIODevice::ReadOnly))
        return damaged(f.errorString());
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (pe.error != QJsonParseError::NoError)
        return damaged(pe.errorString() + QStringLiteral(", offset ") + QString::number(pe.offset));
    const QJsonObject root = doc.object();
    // The root must be an object with the exact format marker, then the exact version; anything
    // else is damaged.
    if (!doc.isObject() || root.value(QStringLiteral("format")).toString() != kStateFormat)
        return damaged(QStringLiteral("not a read-out state file"));
    if (root.value(QStringLiteral("version")).toInt() != kStateVersion)
        return damaged(QStringLiteral("version"));
    const QJsonValue inst = root.value(QStringLiteral("instruments"));
    if (!inst.isObject())
        return damaged(QStringLiteral("instruments"));
    const QJsonObject instruments = inst.toObject();
    for (auto it = instruments.begin(); it != instruments.end(); ++it) {
        if (!it.value().isObject())
            return damaged(it.key());
        const QJsonObject recs = it.value().toObject();
        for (auto r = recs.begin(); r != recs.end(); ++r) {
            bool ok = false;
            const int recording = r.key().toInt(&ok);
            const QJsonValue last = r.value().toObject().value(QStringLiteral("last"));
            // Every recording key must be a whole number from 1 up whose value is an object with a
            // finite number under "last". One bad entry fails the whole file, named
            // "<serial>/<recording>". "lastTime" is written by save but never read.
            if (!ok || recording < 1 || !r.value().isObject() || !last.isDouble() || !std::isfinite(last.toDouble()))
                return damaged(it.key() + QLatin1Char('/') + r.key());
            last_[it.key()][recording] = last.toDouble();
        }
    }
    return true;
}

std::optional<double> ReadoutStateFile::last(const QString& serial, int recording) const
{
    // Looks up without inserting; nullopt when either the serial or the recording has no entry.
    const auto it = last_.find(serial);
    if (it == last_.end())
        return std::nullopt;
    const auto r = it->second.find(recording);
    if (r == it->second.end())
        return std::nullopt;
    return r->second;
}

void ReadoutStateFile::setLast(const QString& serial, int recording, double day)
{
    // Changes memory only, creating the serial's map when needed; save must follow for the value
    // to reach the file.
    last_[serial][recording] = day;
}

kxdata::FileError ReadoutStateFile::save() const
{
    // The whole map is written, each entry with its day number and, as a readable companion, its
    // isoDayText. An empty map still gives a valid file with an empty "instruments" object.
    QJsonObject instruments;
    for (const auto& [serial, recs] : last_) {
        QJsonObject o;
        for (const auto& [recording, day] : recs)
            o[QString::number(recording)] = QJsonObject{{QStringLiteral("last"), day},
                                                        {QStringLiteral("lastTime"), isoDayText(day)}};
        instruments[serial] = o;
    }
    const QJsonObject root{{QStringLiteral("format"), kStateFormat},
                           {QStringLiteral("version"), kStateVersion},
                           {QStringLiteral("instruments"), instruments}};
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return kxdata::writeFileAtomically(path_, [&](QIODevice& dev) -> kxdata::FileError {
        // A short write is returned as an access error of the state file's path.
        if (dev.write(bytes) != bytes.size())
            return kxdata::FileError::accessError(path_);
        return {};
    });
}

} // namespace logger

#include "data/CsvExport.h"

#include "data/DataTexts.h"
#include "data/RecordTimeText.h"
#include "platform/AnsiCodec.h"
#include "platform/DayNumber.h"
#include "platform/Rounding.h"
#include "shell/AppState.h"
#include "shell/Texts.h"

#include <QBuffer>
#include <QFileDevice>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace kxdata {

ExportSettings::DateMode ExportSettings::dateMode() const
{
    if (dateFormat == -1)
        return DateMode::Text;
    if (dateFormatUnix == -1)
        return DateMode::SingleColumn;
    return DateMode::Number;
}

QByteArray ExportSettings::divider() const
{
    switch (columnDivider) {
    case 0: return QByteArrayLiteral(",");
    case 1: return QByteArrayLiteral("\t");
    case 3: return QByteArrayLiteral(" ");
    default: return QByteArrayLiteral(";");
    }
}

QByteArray ExportSettings::endOfLineText() const
{
    QByteArray e;
    if (endOfLine & 1)
        e += '\r';
    if (endOfLine & 2)
        e += '\n';
    return e;
}

ExportSettings ExportSettings::defaults(QChar systemDecimalSeparator)
{
    ExportSettings s;
    s.decimalPoint = systemDecimalSeparator == QLatin1Char(',') ? 1 : 2;
    return s;
}

QString programVersionText()
{
    if (!appState().ProgramVersion.isEmpty())
        return appState().ProgramVersion;
#if defined(KORVEXLOG_VERSION_MAJOR) && defined(KORVEXLOG_VERSION_MINOR) && defined(KORVEXLOG_VERSION_PATCH)
    return QStringLiteral("V%1.%2%3").arg(KORVEXLOG_VERSION_MAJOR).arg(KORVEXLOG_VERSION_MINOR).arg(KORVEXLOG_VERSION_PATCH);
#else
    return QStringLiteral("V3.60");
#endif
}

ExportContext ExportContext::forProgram(const QString& caption)
{
    ExportContext c;
    c.caption = caption;
    c.versionText = programVersionText();
    c.formats = regional::formats();
    c.text = [](int n) { return texts::T(n); };
    return c;
}

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// The export text of v at p (at most 24 bytes), for every value whose
// rounded count of millionths stays below 2^51, where it converts back and
// forth exactly; nullptr for the others (large, not finite).
inline char* putExportNumber(char* p, double v, char decimalPoint)
{
    double scaled;
    if (!rounding::roundHalfEvenScaled(v, 6, scaled) || std::fabs(scaled) >= 2251799813685248.0)
        return nullptr;
    const bool negative = scaled < 0;
    const auto micros = static_cast<unsigned long long>(negative ? -scaled : scaled);
    *p++ = negative ? '-' : ' ';
    p = std::to_chars(p, p + 20, micros / 1000000).ptr;
    const auto frac = static_cast<unsigned>(micros % 1000000);
    if (frac != 0) {
        // Six digits in three pairs, all written (the caller leaves room);
        // the cursor then stops after the last digit that is not 0.
        *p++ = decimalPoint;
        const unsigned a = frac / 10000, rest = frac % 10000, b = rest / 100, c = rest % 100;
        std::memcpy(p, kDigitPairs + 2 * a, 2);
        std::memcpy(p + 2, kDigitPairs + 2 * b, 2);
        std::memcpy(p + 4, kDigitPairs + 2 * c, 2);
        const unsigned last = c != 0 ? c : b != 0 ? b : a;
        p += (c != 0 ? 6 : b != 0 ? 4 : 2) - (last % 10 == 0 ? 1 : 0);
    }
    return p;
}

} // namespace

void appendExportNumber(QByteArray& out, double v, char decimalPoint)
{
    char buf[32];
    if (char* end = putExportNumber(buf, v, decimalPoint)) {
        out.append(buf, end - buf);
        return;
    }
    const double r = rounding::roundHalfEven(v, 6);
    const double a = std::fabs(r);
    if (a < 9.0e12) {
        // Between 2^51 millionths and 9e12: the same digits through a count
        // of millionths, as the rounded value gives them.
        const auto micros = static_cast<unsigned long long>(std::llround(a * 1e6));
        unsigned long long frac = micros % 1000000;
        char* const end = buf + sizeof buf;
        char* p = end;
        if (frac != 0) {
            int digits = 6;
            while (frac % 10 == 0) {
                frac /= 10;
                --digits;
            }
            for (int i = 0; i < digits; ++i, frac /= 10)
                *--p = static_cast<char>('0' + frac % 10);
            *--p = decimalPoint;
        }
        unsigned long long whole = micros / 1000000;
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        *--p = (r < 0) ? '-' : ' ';
        out.append(p, end - p);
        return;
    }
    out += (r < 0) ? '-' : ' ';
    if (!std::isfinite(a)) {
        out += QByteArray::number(a);
        return;
    }
    // Large magnitudes: plain notation, fraction digits trimmed.
    QByteArray t = QByteArray::number(a, 'f', 6);
    while (t.endsWith('0'))
        t.chop(1);
    if (t.endsWith('.'))
        t.chop(1);
    t.replace('.', decimalPoint);
    out += t;
}

QByteArray ExportNumberText(double v, char decimalPoint)
{
    QByteArray b;
    appendExportNumber(b, v, decimalPoint);
    return b;
}

namespace {

// Output through one block of memory written out in large pieces. The hot
// loop keeps its own cursor `p`; every call that may write returns the new
// cursor. After room(p, n) there are n bytes plus the record reserve free.
class CsvWriter {
public:
    CsvWriter(QIODevice& out, size_t recordReserve)
        : out_(out), reserve_(recordReserve), buf_(kBlock + recordReserve)
    {
    }

    char* begin() { return buf_.data(); }
    bool ok() const { return ok_; }

    char* room(char* p, size_t n)
    {
        if (static_cast<size_t>(buf_.data() + buf_.size() - p) >= n + reserve_)
            return p;
        p = flush(p);
        if (buf_.size() < n + reserve_)
            buf_.resize(n + reserve_);
        return buf_.data();
    }
    // The record loop calls this once per record: the block goes out when full.
    char* next(char* p) { return p - buf_.data() >= static_cast<ptrdiff_t>(kBlock) ? flush(p) : p; }

    char* bytes(char* p, const char* s, size_t n)
    {
        p = room(p, n);
        std::memcpy(p, s, n);
        return p + n;
    }
    char* bytes(char* p, const QByteArray& b) { return bytes(p, b.constData(), static_cast<size_t>(b.size())); }
    // A text field in quotes; quotes inside are doubled so readers keep the
    // field whole.
    char* quotedBytes(char* p, const QByteArray& b)
    {
        p = room(p, 2 * static_cast<size_t>(b.size()) + 2);
        *p++ = '"';
        for (char c : b) {
            *p++ = c;
            if (c == '"')
                *p++ = '"';
        }
        *p++ = '"';
        return p;
    }
    char* quoted(char* p, const QString& text) { return quotedBytes(p, ansi::encode(text)); }

    char* flush(char* p)
    {
        const char* q = buf_.data();
        qint64 left = p - q;
        while (ok_ && left > 0) {
            const qint64 n = out_.write(q, left);
            if (n <= 0)
                ok_ = false;
            else {
                q += n;
                left -= n;
            }
        }
        return buf_.data();
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    QIODevice& out_;
    size_t reserve_;
    std::vector<char> buf_;
    bool ok_ = true;
};

// "YYYY-MM-DD HH:MM:SS" (19 bytes); the date part is kept while records
// share a day. Nothing for a day number that is no date.
class IsoWriter {
public:
    char* put(char* p, double day)
    {
        int64_t days;
        int second;
        if (!RecordTimeText::split(day, days, second))
            return p;
        if (days != day_) {
            day_ = days;
            const QDate d = daynumber::epoch().addDays(days);
            dateLength_ = std::snprintf(date_, sizeof date_, "%04d-%02d-%02d ", d.year(), d.month(), d.day());
        }
        std::memcpy(p, date_, static_cast<size_t>(dateLength_));
        p += dateLength_;
        const int h = second / 3600, m = second / 60 % 60, sec = second % 60;
        p[0] = static_cast<char>('0' + h / 10);
        p[1] = static_cast<char>('0' + h % 10);
        p[2] = ':';
        p[3] = static_cast<char>('0' + m / 10);
        p[4] = static_cast<char>('0' + m % 10);
        p[5] = ':';
        p[6] = static_cast<char>('0' + sec / 10);
        p[7] = static_cast<char>('0' + sec % 10);
        return p + 8;
    }

private:
    int64_t day_ = INT64_MIN;
    char date_[40] = {};
    int dateLength_ = 0;
};

// A number in the fast form, or through appendExportNumber for the rare rest.
inline char* putNumber(CsvWriter& w, char* p, double v, char dp)
{
    if (char* q = putExportNumber(p, v, dp))
        return q;
    QByteArray t;
    appendExportNumber(t, v, dp);
    return w.bytes(p, t);
}

} // namespace

// What a record line needs, worked out once from the settings and the set's
// channels, and the output block the lines go into.
struct CsvPieceWriter::State {
    const MeasurementDataSet& set;
    QIODevice& out;
    const QByteArray D;
    const QByteArray E;
    const char dp;
    const ExportSettings::DateMode mode;
    // The exported channels are the measurement channels; the L-Id channel,
    // when present, is the last data channel and comes after them.
    const int channels;
    const bool withLid;
    const int lidChannel;
    const int k;
    CsvWriter w;
    char* p = nullptr;
    RecordTimeText times;
    IsoWriter iso;
    // L-Id texts by number, encoded once.
    std::vector<QByteArray> lidTexts;
    std::vector<uint8_t> lidKnown;

    State(const MeasurementDataSet& s, const ExportSettings& settings, const ExportContext& ctx, QIODevice& o)
        : set(s), out(o), D(settings.divider()), E(settings.endOfLineText()), dp(settings.decimalChar()),
          mode(settings.dateMode()), channels(s.measurementChannelCount()),
          withLid(s.ZusLoggerKanaele == 1 && s.DatenKanalzahl() >= 1), lidChannel(s.DatenKanalzahl()),
          k(s.DatenKanalzahl()),
          // Room a record line needs at most apart from its texts (dates,
          // error and L-Id texts make room for themselves): the record
          // number, the date as a number or in one column, and a number per
          // channel.
          w(o, 64 + static_cast<size_t>(channels + 2) * (32 + static_cast<size_t>(D.size()))), times(ctx.formats)
    {
        writeHeader(ctx);
    }

    void writeHeader(const ExportContext& ctx)
    {
        auto T = [&](int n) { return ctx.text ? ctx.text(n) : QString(); };
        const QByteArray valueWord = ansi::encode(T(1911) + QLatin1Char(' '));
        char* p = w.begin();
        p = w.quoted(p, T(1960) + ctx.productName + QLatin1Char(' ') + ctx.versionText);
        p = w.bytes(p, E);
        p = w.quoted(p, T(1961) + ctx.caption);
        p = w.bytes(p, E);
        p = w.bytes(p, E);
        p = w.quoted(p, T(1900));
        p = w.bytes(p, E);
        for (int i = 1; i <= channels; ++i) {
            p = w.bytes(p, D);
            p = w.quotedBytes(p, valueWord + QByteArray::number(i));
            p = w.bytes(p, D);
            p = w.quoted(p, set.DatenMessart(i));
            p = w.bytes(p, D);
            p = w.quoted(p, set.DatenEinheit(i));
            p = w.bytes(p, "\r\n", 2);
        }
        const QString comment = set.Kommentar;
        if (!comment.isEmpty()) {
            p = w.bytes(p, E);
            p = w.quoted(p, T(1932));
            p = w.bytes(p, E);
            // One line per CR LF; an empty line ends the splitting and the rest
            // goes out as one field.
            QString rest = comment;
            while (!rest.isEmpty()) {
                const qsizetype cr = rest.indexOf(QLatin1Char('\r'));
                p = w.bytes(p, D);
                if (cr > 0) {
                    p = w.quoted(p, rest.left(cr));
                    p = w.bytes(p, E);
                    rest = rest.mid(cr + 2);
                } else {
                    p = w.quoted(p, rest);
                    p = w.bytes(p, E);
                    break;
                }
            }
        }
        p = w.bytes(p, E);
        p = w.bytes(p, E);
        p = w.quoted(p, T(1931));
        p = w.bytes(p, E);

        p = w.quoted(p, T(1908));
        p = w.bytes(p, D);
        p = w.quoted(p, T(1909));
        if (mode == ExportSettings::DateMode::Text) {
            p = w.bytes(p, D);
            p = w.quoted(p, T(1910));
        }
        for (int i = 1; i <= channels; ++i) {
            p = w.bytes(p, D);
            p = w.quotedBytes(p, valueWord + QByteArray::number(i));
        }
        if (withLid) {
            p = w.bytes(p, D);
            p = w.quoted(p, T(1956));
        }
        this->p = w.bytes(p, E);
    }

    // Records first + 1 .. first + count, `values` k per record from record
    // first + 1 on; timeAt(r) is the time of record r + 1.
    template <class TimeAt>
    bool putRecords(int64_t first, int64_t count, const double* values, TimeAt timeAt)
    {
        // The divider is one character; the line end none, one or two.
        const char d = D.at(0);
        const char* const e = E.constData();
        const size_t eLength = static_cast<size_t>(E.size());
        // The cursor and what every line reads in locals: the compiler must
        // assume that a member may change under every byte stored.
        char* p = this->p;
        const char dp = this->dp;
        const auto mode = this->mode;
        const int channels = this->channels;
        const bool withLid = this->withLid;
        const int lidChannel = this->lidChannel;
        const int k = this->k;
        for (int64_t r = first; r < first + count; ++r) {
            p = w.room(p, 0);
            *p++ = ' ';
            p = std::to_chars(p, p + 12, r + 1).ptr;
            *p++ = ' ';
            const double t = timeAt(r);
            switch (mode) {
            case ExportSettings::DateMode::Text: {
                const QByteArray* date;
                const QByteArray* time;
                times.quotedDateAndTime(t, date, time);
                *p++ = d;
                p = w.bytes(p, *date);
                *p++ = d;
                p = w.bytes(p, *time);
                break;
            }
            case ExportSettings::DateMode::SingleColumn:
                *p++ = d;
                *p++ = '"';
                p = iso.put(p, t);
                *p++ = '"';
                break;
            case ExportSettings::DateMode::Number:
                *p++ = d;
                p = putNumber(w, p, t, dp);
                break;
            }
            const double* row = values + static_cast<size_t>(r - first) * static_cast<size_t>(k);
            for (int c = 0; c < channels; ++c) {
                const double v = row[c];
                *p++ = d;
                if (isErrorMarker(v))
                    p = w.quoted(p, ValueErrorText(v));
                else
                    p = putNumber(w, p, v, dp);
            }
            if (withLid) {
                *p++ = d;
                const double v = row[lidChannel - 1];
                const int id = std::isfinite(v) && std::fabs(v) < 2147483647.0
                    ? static_cast<int>(rounding::roundHalfEven(v, 0))
                    : 0;
                QByteArray text;
                if (id >= 0 && id <= 4096) {
                    if (static_cast<size_t>(id) >= lidKnown.size()) {
                        lidKnown.resize(static_cast<size_t>(id) + 1, 0);
                        lidTexts.resize(static_cast<size_t>(id) + 1);
                    }
                    if (!lidKnown[static_cast<size_t>(id)]) {
                        lidTexts[static_cast<size_t>(id)] = ansi::encode(set.ZusLoggerKanal1Text(id));
                        lidKnown[static_cast<size_t>(id)] = 1;
                    }
                    text = lidTexts[static_cast<size_t>(id)];
                } else {
                    text = ansi::encode(set.ZusLoggerKanal1Text(id));
                }
                // Bare, as spreadsheets expect; quoted only when the text would
                // otherwise split the line or the column.
                if (text.contains(D) || text.contains('"') || text.contains('\r') || text.contains('\n'))
                    p = w.quotedBytes(p, text);
                else
                    p = w.bytes(p, text);
            }
            std::memcpy(p, e, eLength);
            p += eLength;
            p = w.next(p);
            if (!w.ok()) {
                this->p = p;
                return false;
            }
        }
        this->p = p;
        return true;
    }

    FileError finish()
    {
        p = w.flush(p);
        if (w.ok())
            return {};
        if (auto* f = qobject_cast<QFileDevice*>(&out))
            return FileError::fromDevice(*f);
        return FileError::accessError(out.errorString());
    }
};

CsvPieceWriter::CsvPieceWriter(const MeasurementDataSet& set, const ExportSettings& settings,
                               const ExportContext& ctx, QIODevice& out)
    : s_(std::make_unique<State>(set, settings, ctx, out))
{
}

CsvPieceWriter::~CsvPieceWriter() = default;

bool CsvPieceWriter::records(int64_t first, int64_t count, const double* values, const double* times)
{
    return s_->putRecords(first, count, values, [times, first](int64_t r) { return times[r - first]; });
}

FileError CsvPieceWriter::finish()
{
    return s_->finish();
}

FileError exportCsv(const MeasurementDataSet& set, const ExportSettings& settings, const ExportContext& ctx,
                    QIODevice& out)
{
    CsvPieceWriter::State s(set, settings, ctx, out);
    // Record by record: a cyclic set then needs no list of its times.
    s.putRecords(0, set.P_Daten_Datensaetze(), set.valueData(),
                 [&set](int64_t r) { return set.Daten_T(static_cast<int32_t>(r + 1)); });
    return s.finish();
}

QByteArray exportCsvBytes(const MeasurementDataSet& set, const ExportSettings& settings, const ExportContext& ctx)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    exportCsv(set, settings, ctx, buf);
    buf.close();
    return bytes;
}

} // namespace kxdata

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

#include <cmath>
#include <cstdio>
#include <cstring>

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
// Decimal digits of n (n >= 0) at the end of `end`, returning their start.
inline char* digitsBefore(char* end, unsigned long long n)
{
    do {
        *--end = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}
} // namespace

void appendExportNumber(QByteArray& out, double v, char decimalPoint)
{
    const double r = rounding::roundHalfEven(v, 6);
    const double a = std::fabs(r);
    char buf[48];
    if (a < 9.0e12) {
        const auto scaled = static_cast<unsigned long long>(std::llround(a * 1e6));
        unsigned long long frac = scaled % 1000000;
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
        p = digitsBefore(p, scaled / 1000000);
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

class CsvWriter {
public:
    explicit CsvWriter(QIODevice& out) : out_(out) {}

    void raw(const QByteArray& b) { buf_ += b; }
    void raw(const char* s) { buf_ += s; }
    void ch(char c) { buf_ += c; }
    // A text field in quotes; quotes inside are doubled so readers keep the
    // field whole.
    void quoted(const QString& text) { quotedBytes(ansi::encode(text)); }
    void quotedBytes(const QByteArray& b)
    {
        buf_ += '"';
        if (b.contains('"')) {
            QByteArray d = b;
            d.replace("\"", "\"\"");
            buf_ += d;
        } else {
            buf_ += b;
        }
        buf_ += '"';
    }
    QByteArray& buffer() { return buf_; }

    bool maybeFlush()
    {
        if (buf_.size() < kFlushAt)
            return true;
        return flush();
    }
    bool flush()
    {
        const char* p = buf_.constData();
        qint64 left = buf_.size();
        while (left > 0) {
            const qint64 n = out_.write(p, left);
            if (n <= 0)
                return false;
            p += n;
            left -= n;
        }
        buf_.resize(0);
        return true;
    }

private:
    static constexpr qsizetype kFlushAt = 1 << 20;
    QIODevice& out_;
    QByteArray buf_;
};

// "YYYY-MM-DD HH:MM:SS"; the date part is kept while records share a day.
class IsoWriter {
public:
    void append(QByteArray& out, double day)
    {
        int64_t days;
        int second;
        if (!RecordTimeText::split(day, days, second))
            return;
        if (days != day_) {
            day_ = days;
            const QDate d = daynumber::epoch().addDays(days);
            std::snprintf(date_, sizeof date_, "%04d-%02d-%02d ", d.year(), d.month(), d.day());
        }
        char t[8];
        const int h = second / 3600, m = second / 60 % 60, sec = second % 60;
        t[0] = static_cast<char>('0' + h / 10);
        t[1] = static_cast<char>('0' + h % 10);
        t[2] = ':';
        t[3] = static_cast<char>('0' + m / 10);
        t[4] = static_cast<char>('0' + m % 10);
        t[5] = ':';
        t[6] = static_cast<char>('0' + sec / 10);
        t[7] = static_cast<char>('0' + sec % 10);
        out.append(date_, static_cast<qsizetype>(std::strlen(date_)));
        out.append(t, 8);
    }

private:
    int64_t day_ = INT64_MIN;
    char date_[40] = {};
};

} // namespace

FileError exportCsv(const MeasurementDataSet& set, const ExportSettings& settings, const ExportContext& ctx,
                    QIODevice& out)
{
    const QByteArray D = settings.divider();
    const QByteArray E = settings.endOfLineText();
    const char dp = settings.decimalChar();
    const auto mode = settings.dateMode();
    auto T = [&](int n) { return ctx.text ? ctx.text(n) : QString(); };
    // The exported channels are the measurement channels; the L-Id channel,
    // when present, is the last data channel and comes after them.
    const int channels = set.measurementChannelCount();
    const bool withLid = set.ZusLoggerKanaele == 1 && set.DatenKanalzahl() >= 1;
    const int lidChannel = set.DatenKanalzahl();
    const QByteArray valueWord = ansi::encode(T(1911) + QLatin1Char(' '));

    CsvWriter w(out);
    auto fail = [&]() -> FileError {
        if (auto* f = qobject_cast<QFileDevice*>(&out))
            return FileError::fromDevice(*f);
        return FileError::accessError(out.errorString());
    };

    w.quoted(T(1960) + ctx.productName + QLatin1Char(' ') + ctx.versionText);
    w.raw(E);
    w.quoted(T(1961) + ctx.caption);
    w.raw(E);
    w.raw(E);
    w.quoted(T(1900));
    w.raw(E);
    for (int i = 1; i <= channels; ++i) {
        w.raw(D);
        w.quotedBytes(valueWord + QByteArray::number(i));
        w.raw(D);
        w.quoted(set.DatenMessart(i));
        w.raw(D);
        w.quoted(set.DatenEinheit(i));
        w.raw("\r\n");
    }
    const QString comment = set.Kommentar;
    if (!comment.isEmpty()) {
        w.raw(E);
        w.quoted(T(1932));
        w.raw(E);
        // One line per CR LF; an empty line ends the splitting and the rest
        // goes out as one field.
        QString rest = comment;
        while (!rest.isEmpty()) {
            const qsizetype cr = rest.indexOf(QLatin1Char('\r'));
            w.raw(D);
            if (cr > 0) {
                w.quoted(rest.left(cr));
                w.raw(E);
                rest = rest.mid(cr + 2);
            } else {
                w.quoted(rest);
                w.raw(E);
                break;
            }
        }
    }
    w.raw(E);
    w.raw(E);
    w.quoted(T(1931));
    w.raw(E);

    w.quoted(T(1908));
    w.raw(D);
    w.quoted(T(1909));
    if (mode == ExportSettings::DateMode::Text) {
        w.raw(D);
        w.quoted(T(1910));
    }
    for (int i = 1; i <= channels; ++i) {
        w.raw(D);
        w.quotedBytes(valueWord + QByteArray::number(i));
    }
    if (withLid) {
        w.raw(D);
        w.quoted(T(1956));
    }
    w.raw(E);

    RecordTimeText times(ctx.formats);
    IsoWriter iso;
    const int32_t n = set.P_Daten_Datensaetze();
    const int k = set.DatenKanalzahl();
    const double* tData = set.timeData();
    const double* values = set.valueData();
    char numBuf[24];
    for (int32_t r = 0; r < n; ++r) {
        QByteArray& b = w.buffer();
        char* const numEnd = numBuf + sizeof numBuf;
        char* p = numEnd;
        *--p = ' ';
        p = digitsBefore(p, static_cast<unsigned long long>(r) + 1);
        *--p = ' ';
        b.append(p, numEnd - p);
        const double t = tData[r];
        switch (mode) {
        case ExportSettings::DateMode::Text:
            b += D;
            w.quotedBytes(times.shortDateBytes(t));
            b += D;
            w.quotedBytes(times.longTimeBytes(t));
            break;
        case ExportSettings::DateMode::SingleColumn:
            b += D;
            b += '"';
            iso.append(b, t);
            b += '"';
            break;
        case ExportSettings::DateMode::Number:
            b += D;
            appendExportNumber(b, t, dp);
            break;
        }
        const double* row = values + static_cast<size_t>(r) * static_cast<size_t>(k);
        for (int c = 0; c < channels; ++c) {
            const double v = row[c];
            b += D;
            if (isErrorMarker(v))
                w.quoted(ValueErrorText(v));
            else
                appendExportNumber(b, v, dp);
        }
        if (withLid) {
            b += D;
            const double v = row[lidChannel - 1];
            const int id = std::isfinite(v) && std::fabs(v) < 2147483647.0
                ? static_cast<int>(rounding::roundHalfEven(v, 0))
                : 0;
            const QByteArray text = ansi::encode(set.ZusLoggerKanal1Text(id));
            // Bare, as spreadsheets expect; quoted only when the text would
            // otherwise split the line or the column.
            if (text.contains(D) || text.contains('"') || text.contains('\r') || text.contains('\n'))
                w.quotedBytes(text);
            else
                b += text;
        }
        b += E;
        if (!w.maybeFlush())
            return fail();
    }
    if (!w.flush())
        return fail();
    return {};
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

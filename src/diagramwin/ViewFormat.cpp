#include "diagramwin/ViewFormat.h"

#include "platform/AnsiCodec.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <QDateTime>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace viewfile {

using profile::PrivateProfile;

namespace {

const QString kMdi = QStringLiteral("MDI");

QString deviceSection(int n)
{
    return QStringLiteral("QDM%1").arg(n);
}

QString diagramSection(int m)
{
    return QStringLiteral("Diagramm%1").arg(m);
}

QString twipsText(int twips)
{
    return QString::number(twips);
}

void writePlacement(PrivateProfile& f, const QString& section, const Placement& p)
{
    f.writeString(section, QStringLiteral("Top"), twipsText(p.top));
    f.writeString(section, QStringLiteral("Left"), twipsText(p.left));
    f.writeString(section, QStringLiteral("Width"), twipsText(p.width));
    f.writeString(section, QStringLiteral("Height"), twipsText(p.height));
}

Placement readPlacement(const PrivateProfile& f, const QString& section, int def)
{
    Placement p;
    p.top = f.readInt(section, QStringLiteral("Top"), def);
    p.left = f.readInt(section, QStringLiteral("Left"), def);
    p.width = f.readInt(section, QStringLiteral("Width"), def);
    p.height = f.readInt(section, QStringLiteral("Height"), def);
    return p;
}

// "section,channel" or "section,channel,kind".
SeriesRef parseSeries(const QString& text)
{
    SeriesRef s;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    s.section = static_cast<int>(std::clamp<double>(std::trunc(leadingNumber(comma < 0 ? text : text.left(comma))),
                                                    -1e6, 1e6));
    if (comma < 0) {
        s.restorable = false;
        return s;
    }
    const QString rest = text.mid(comma + 1);
    if (rest.contains(QLatin1Char(','))) {
        s.restorable = false;
        s.channel = profile::leadingInteger(rest).value_or(0);
        s.kind = profile::leadingInteger(rest.mid(rest.indexOf(QLatin1Char(',')) + 1)).value_or(0);
        return s;
    }
    s.channel = static_cast<int>(std::clamp<double>(std::trunc(leadingNumber(rest)), -1e6, 1e6));
    return s;
}

// "Pfad" is single-byte text in the code page; a name it cannot hold also
// goes, percent-encoded UTF-8, into this key, which is read first. Other
// readers of the format ignore it.
const QString kPathKey = QStringLiteral("Pfad");
const QString kLosslessPathKey = QStringLiteral("PfadUtf8");

bool survivesCodePage(const QString& path)
{
    return ansi::decode(ansi::encode(path)) == path;
}

QString readPath(const PrivateProfile& f, const QString& section)
{
    const QString single = f.readString(section, kPathKey);
    const std::optional<QString> lossless = f.longValue(section, kLosslessPathKey);
    if (!lossless)
        return single;
    const QString decoded = QUrl::fromPercentEncoding(lossless->toLatin1());
    // A hand-edited "Pfad" that no longer matches wins over the stale key.
    const bool control = std::any_of(decoded.cbegin(), decoded.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (decoded.isEmpty() || control || decoded.contains(QChar::ReplacementCharacter)
        || ansi::decode(ansi::encode(decoded)).left(PrivateProfile::kReadBuffer - 1) != single)
        return single;
    return decoded;
}

} // namespace

double leadingNumber(const QString& text)
{
    // Blanks, a sign, digits, one decimal point and digits; like the basic
    // Val() the decimal point is always ".".
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= '0' && c <= '9')
            digits = true;
        else if (c == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

bool versionReadable(const QString& version)
{
    return !version.trimmed().isEmpty() && leadingNumber(version) <= kVersion;
}

std::optional<long long> wholeNumber(const QString& text)
{
    bool ok = false;
    const long long v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("-1") : QStringLiteral("0");
}

bool flagValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return leadingNumber(t) != 0;
}

QString dateText(double day)
{
    return regional::generalDateText(day, regional::formats());
}

std::optional<double> parseDate(const QString& text)
{
    const RegionalFormats& rf = regional::formats();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QString datePart = space < 0 ? t : t.left(space);
    const QString timePart = space < 0 ? QString() : t.mid(space + 1).trimmed();
    QDate d = QDate::fromString(datePart, rf.shortDateFormat);
    QTime tm(0, 0);
    if (!timePart.isEmpty())
        tm = regional::parseTimeText(timePart, rf).value_or(QTime());
    if (!d.isValid()) {
        // The time alone stands for a time on day 0.
        if (const std::optional<QTime> only = regional::parseTimeText(t, rf))
            return daynumber::fromDateTime(QDateTime(daynumber::epoch(), *only));
    }
    if (!d.isValid() || !tm.isValid()) {
        // Hand-written files may use the ISO form.
        QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
        if (!iso.isValid())
            iso = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!iso.isValid())
            return std::nullopt;
        return daynumber::fromDateTime(iso);
    }
    return daynumber::fromDateTime(QDateTime(d, tm));
}

QString numberText(double value)
{
    QString t = QString::number(value, 'g', 15);
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}

std::optional<double> parseNumber(const QString& text)
{
    QString t = text.trimmed();
    const QChar sep = regional::formats().decimalSeparator;
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

View read(const PrivateProfile& f, int currentPort)
{
    View v;
    MainSection& m = v.main;
    m.version = f.readString(kMdi, QStringLiteral("Version"));
    m.state = f.readInt(kMdi, QStringLiteral("State"), 0);
    m.placement = readPlacement(f, kMdi, kMainNotPresent);
    m.deviceCount = std::clamp(f.readInt(kMdi, QStringLiteral("QDMZahl"), 0), 0, kMaxDeviceSections);
    m.port = f.readInt(kMdi, QStringLiteral("Port"), currentPort);
    m.diagramCount = std::clamp(f.readInt(kMdi, QStringLiteral("DiagrammZahl"), 0), 0, kMaxDiagramSections);

    for (int n = 1; n <= m.deviceCount; ++n) {
        const QString s = deviceSection(n);
        DeviceSection d;
        d.address = f.readInt(s, QStringLiteral("Schnittstelle"), 0);
        d.path = readPath(f, s);
        d.index = f.readInt(s, QStringLiteral("Index"), 0);
        d.tab = f.readInt(s, QStringLiteral("Tab"), -1);
        d.records = f.readInt(s, QStringLiteral("Daten"), -1);
        d.placement = readPlacement(f, s, kNotPresent);
        v.devices.push_back(std::move(d));
    }

    for (int mm = 1; mm <= m.diagramCount; ++mm) {
        const QString s = diagramSection(mm);
        DiagramSection d;
        d.state = f.readInt(s, QStringLiteral("State"), kNotPresent);
        d.placement = readPlacement(f, s, kNotPresent);
        d.toolbar = f.readString(s, QStringLiteral("Toolbar"), QStringLiteral("-1"));
        for (int k = 1; k <= kMaxSeriesKeys; ++k) {
            const std::optional<QString> kurve = f.value(s, QStringLiteral("Kurve%1").arg(k));
            if (!kurve)
                break;
            d.series.push_back(parseSeries(*kurve));
        }
        d.xmin = f.value(s, QStringLiteral("Xmin"));
        d.xmax = f.value(s, QStringLiteral("Xmax"));
        for (int g = 1; g <= 2; ++g) {
            GroupZoom z{f.value(s, QStringLiteral("Ymin%1").arg(g)), f.value(s, QStringLiteral("Ymax%1").arg(g))};
            if (z.ymin || z.ymax)
                d.zoom[g] = z;
        }
        d.name = f.value(s, QStringLiteral("Name"));
        d.cursor = f.value(s, QStringLiteral("Cursor"));
        d.legend = f.value(s, QStringLiteral("Legende"));
        d.symbols = f.value(s, QStringLiteral("Symbole"));
        const std::optional<long long> count = wholeNumber(f.readString(s, QStringLiteral("Lcount")));
        if (count && *count > 0 && *count <= kMaxLabels) {
            for (int i = 1; i <= *count; ++i) {
                const std::optional<QString> text = f.value(s, QStringLiteral("Ltext%1").arg(i));
                const auto group = wholeNumber(f.readString(s, QStringLiteral("Lgroup%1").arg(i)));
                const auto series = wholeNumber(f.readString(s, QStringLiteral("Lseries%1").arg(i)));
                const auto point = wholeNumber(f.readString(s, QStringLiteral("Lpoint%1").arg(i)));
                // A label with a part missing, or numbers beyond their 16- and
                // 32-bit fields, is skipped.
                if (!text || !group || !series || !point || *group < -32768 || *group > 32767 ||
                    *series < -32768 || *series > 32767 || *point < INT32_MIN || *point > INT32_MAX)
                    continue;
                d.labels.push_back(Label{*text, static_cast<int>(*group), static_cast<int>(*series),
                                         static_cast<int>(*point)});
            }
        }
        d.measure = readMeasure(f, s);
        v.diagrams.push_back(std::move(d));
    }
    return v;
}

void write(const View& v, PrivateProfile& f)
{
    const MainSection& m = v.main;
    f.writeString(kMdi, QStringLiteral("Version"), m.version);
    f.writeString(kMdi, QStringLiteral("State"), QString::number(m.state));
    if (m.state == 0)
        writePlacement(f, kMdi, m.placement);

    const int devices = std::min<int>(static_cast<int>(v.devices.size()), kMaxDeviceSections);
    for (int n = 1; n <= devices; ++n) {
        const DeviceSection& d = v.devices[static_cast<size_t>(n - 1)];
        const QString s = deviceSection(n);
        if (d.address != 0)
            f.writeString(s, QStringLiteral("Schnittstelle"), QString::number(d.address));
        else
            f.writeString(s, kPathKey, d.path);
        if (d.address == 0 && !survivesCodePage(d.path))
            f.writeString(s, kLosslessPathKey, QString::fromLatin1(QUrl::toPercentEncoding(d.path, "/\\:")));
        f.writeString(s, QStringLiteral("Index"), QString::number(d.index));
        f.writeString(s, QStringLiteral("Tab"), QString::number(d.tab));
        f.writeString(s, QStringLiteral("Daten"), QString::number(d.records));
        writePlacement(f, s, d.placement);
    }
    f.writeString(kMdi, QStringLiteral("QDMZahl"), QString::number(devices));
    f.writeString(kMdi, QStringLiteral("Port"), QString::number(m.port));

    const int diagrams = std::min<int>(static_cast<int>(v.diagrams.size()), kMaxDiagramSections);
    for (int mm = 1; mm <= diagrams; ++mm) {
        const DiagramSection& d = v.diagrams[static_cast<size_t>(mm - 1)];
        const QString s = diagramSection(mm);
        f.writeString(s, QStringLiteral("State"), QString::number(d.state));
        writePlacement(f, s, d.placement);
        f.writeString(s, QStringLiteral("Toolbar"), d.toolbar);
        int k = 0;
        for (const SeriesRef& r : d.series) {
            if (k >= kMaxSeriesKeys)
                break;
            QString text = QString::number(r.section) + QLatin1Char(',') + QString::number(r.channel);
            if (r.kind != 0)
                text += QLatin1Char(',') + QString::number(r.kind);
            f.writeString(s, QStringLiteral("Kurve%1").arg(++k), text);
        }
        if (d.xmin)
            f.writeString(s, QStringLiteral("Xmin"), *d.xmin);
        if (d.xmax)
            f.writeString(s, QStringLiteral("Xmax"), *d.xmax);
        for (const auto& [g, z] : d.zoom) {
            if (z.ymin)
                f.writeString(s, QStringLiteral("Ymin%1").arg(g), *z.ymin);
            if (z.ymax)
                f.writeString(s, QStringLiteral("Ymax%1").arg(g), *z.ymax);
        }
        if (d.name)
            f.writeString(s, QStringLiteral("Name"), *d.name);
        if (d.cursor)
            f.writeString(s, QStringLiteral("Cursor"), *d.cursor);
        if (d.legend)
            f.writeString(s, QStringLiteral("Legende"), *d.legend);
        if (d.symbols)
            f.writeString(s, QStringLiteral("Symbole"), *d.symbols);
        const int labels = std::min<int>(static_cast<int>(d.labels.size()), kMaxLabels);
        f.writeString(s, QStringLiteral("Lcount"), QString::number(labels));
        for (int i = 1; i <= labels; ++i) {
            const Label& l = d.labels[static_cast<size_t>(i - 1)];
            f.writeString(s, QStringLiteral("Ltext%1").arg(i), l.text);
            f.writeString(s, QStringLiteral("Lgroup%1").arg(i), QString::number(l.group));
            f.writeString(s, QStringLiteral("Lseries%1").arg(i), QString::number(l.series));
            f.writeString(s, QStringLiteral("Lpoint%1").arg(i), QString::number(l.point));
        }
        if (d.measure)
            writeMeasure(f, s, *d.measure);
    }
    f.writeString(kMdi, QStringLiteral("DiagrammZahl"), QString::number(diagrams));
}

} // namespace viewfile

#include "platform/PrivateProfile.h"

#include "platform/AnsiCodec.h"

#include <QFile>
#include <QSaveFile>
#include <limits>

namespace profile {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The section name of a header line "[name]", or empty optional.
std::optional<QString> headerName(const QString& raw)
{
    const QString t = trimBlanks(raw);
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimBlanks(t.mid(1, close - 1));
}

// The lower-case key of a "key=value" line, or empty.
QString lineKey(const QString& raw)
{
    const qsizetype eq = raw.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return QString();
    const QString key = trimBlanks(raw.left(eq));
    if (key.startsWith(QLatin1Char(';')))
        return QString();
    return key.toLower();
}

} // namespace

std::optional<int> leadingInteger(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= n || text[i].unicode() < '0' || text[i].unicode() > '9')
        return std::nullopt;
    constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    long long v = 0;
    for (; i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i)
        if (v < kLimit)
            v = v * 10 + (text[i].unicode() - '0');
    if (negative)
        v = -v;
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

bool PrivateProfile::load(const QString& path, IoError* error)
{
    *this = PrivateProfile();
    QFile f(path);
    auto fail = [&](int code, const QString& text) {
        if (error)
            *error = IoError{code, text};
        return false;
    };
    if (!f.open(QIODevice::ReadOnly))
        return fail(f.error(), f.errorString());
    if (f.size() > kMaxFileBytes)
        return fail(QFileDevice::ResourceError, QStringLiteral("File too large"));
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return fail(f.error(), f.errorString());
    if (bytes.size() > kMaxFileBytes)
        return fail(QFileDevice::ResourceError, QStringLiteral("File too large"));
    parse(ansi::decode(bytes));
    return true;
}

PrivateProfile PrivateProfile::fromBytes(const QByteArray& bytes)
{
    PrivateProfile p;
    p.parse(ansi::decode(bytes));
    return p;
}

void PrivateProfile::parse(const QString& text)
{
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        const QString raw = text.mid(pos, end - pos);
        if (end < n && text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == QLatin1Char('\n'))
            ++end;
        pos = end + 1;

        if (const std::optional<QString> name = headerName(raw)) {
            Section s;
            s.name = *name;
            sections_.push_back(std::move(s));
            continue;
        }
        Line line{raw, lineKey(raw)};
        if (sections_.empty()) {
            preamble_.push_back(std::move(line));
            continue;
        }
        Section& s = sections_.back();
        if (!line.key.isEmpty() && !s.keys.contains(line.key))
            s.keys.insert(line.key, static_cast<int>(s.lines.size()));
        s.lines.push_back(std::move(line));
    }
    // Of doubled section names the first one is read.
    sectionIndex_.clear();
    for (int i = static_cast<int>(sections_.size()) - 1; i >= 0; --i)
        sectionIndex_.insert(sections_[static_cast<size_t>(i)].name.toLower(), i);
}

const PrivateProfile::Section* PrivateProfile::find(const QString& section) const
{
    const auto it = sectionIndex_.constFind(section.toLower());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[static_cast<size_t>(*it)];
}

QString PrivateProfile::lineValue(const QString& raw, qsizetype limit)
{
    QString v = trimBlanks(raw.mid(raw.indexOf(QLatin1Char('=')) + 1));
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v.left(limit);
}

bool PrivateProfile::hasSection(const QString& section) const
{
    return find(section) != nullptr;
}

bool PrivateProfile::hasKey(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    return s && s->keys.contains(key.toLower());
}

std::optional<QString> PrivateProfile::value(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keys.constFind(key.toLower());
    if (it == s->keys.constEnd())
        return std::nullopt;
    return lineValue(s->lines[static_cast<size_t>(*it)].raw, kReadBuffer - 1);
}

std::optional<QString> PrivateProfile::longValue(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keys.constFind(key.toLower());
    if (it == s->keys.constEnd())
        return std::nullopt;
    return lineValue(s->lines[static_cast<size_t>(*it)].raw, -1);
}

QString PrivateProfile::readString(const QString& section, const QString& key, const QString& def) const
{
    return value(section, key).value_or(def.left(kReadBuffer - 1));
}

int PrivateProfile::readInt(const QString& section, const QString& key, int def) const
{
    const std::optional<QString> v = value(section, key);
    if (!v)
        return def;
    return leadingInteger(*v).value_or(def);
}

void PrivateProfile::writeString(const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool enclosed = v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
                          && v.back() == v.front();
    if (enclosed || (!v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()))))
        v = QLatin1Char('"') + v + QLatin1Char('"');
    const QString raw = key + QLatin1Char('=') + v;
    const QString lowerKey = key.toLower();

    const auto sit = sectionIndex_.constFind(section.toLower());
    int si = 0;
    if (sit == sectionIndex_.constEnd()) {
        si = static_cast<int>(sections_.size());
        Section s;
        s.name = section;
        sections_.push_back(std::move(s));
        sectionIndex_.insert(section.toLower(), si);
    } else {
        si = *sit;
    }
    Section& s = sections_[static_cast<size_t>(si)];
    const auto kit = s.keys.constFind(lowerKey);
    if (kit != s.keys.constEnd()) {
        s.lines[static_cast<size_t>(*kit)].raw = raw;
        return;
    }
    // A new key goes after the last key line, before trailing blank lines.
    size_t at = s.lines.size();
    while (at > 0 && trimBlanks(s.lines[at - 1].raw).isEmpty())
        --at;
    if (at == s.lines.size()) {
        s.keys.insert(lowerKey, static_cast<int>(s.lines.size()));
        s.lines.push_back(Line{raw, lowerKey});
        return;
    }
    s.lines.insert(s.lines.begin() + static_cast<std::ptrdiff_t>(at), Line{raw, lowerKey});
    s.keys.clear();
    for (int i = 0; i < static_cast<int>(s.lines.size()); ++i) {
        const QString& k = s.lines[static_cast<size_t>(i)].key;
        if (!k.isEmpty() && !s.keys.contains(k))
            s.keys.insert(k, i);
    }
}

QByteArray PrivateProfile::toBytes() const
{
    QString out;
    const QLatin1String eol("\r\n");
    for (const Line& l : preamble_)
        out += l.raw + eol;
    for (const Section& s : sections_) {
        out += QLatin1Char('[') + s.name + QLatin1Char(']') + eol;
        for (const Line& l : s.lines)
            out += l.raw + eol;
    }
    return ansi::encode(out);
}

bool PrivateProfile::save(const QString& path, IoError* error) const
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: a failure would leave
    // the user's previous file half overwritten.
    file.setDirectWriteFallback(false);
    auto fail = [&] {
        if (error)
            *error = IoError{file.error(), file.errorString()};
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    const QByteArray bytes = toBytes();
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail();
    if (!file.commit()) {
        if (error)
            *error = IoError{file.error(), file.errorString()};
        return false;
    }
    return true;
}

} // namespace profile

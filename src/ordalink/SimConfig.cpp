// Reading the instrument description (JSON) into a simulated bus. The format
// is described in docs/demo-bus.md. Every problem is reported with the file,
// the place in the document (a path such as instruments[2].channels[0].range)
// and what is wrong; nothing is guessed.

#include "ordalink/LibraryTexts.h"
#include "ordalink/Ordalink.h"
#include "ordalink/SimBus.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <set>

// Resources of a static library must be registered by hand.
static void initDemoResources() { Q_INIT_RESOURCE(ordalink_demo); }

namespace ordalink::sim {

namespace {

// Day numbers count whole days with the time of day as a fraction, so seconds convert through this
// constant: 3600 s becomes 1/24 day.
constexpr double kSecondsPerDay = 86400.0;

// Obj::fail throws this, and only loadSimBus catches it. loadSimBus joins place and problem into
// one error text and reports an empty place as the top level.
struct Failure {
    QString place;
    QString problem;
};

// Names a JSON value for the "found …" part of error messages, for example "expected a number,
// found the text \"abc\"". A missing key is undefined and falls to the default branch, "nothing".
QString describe(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return QStringLiteral("the number %1").arg(v.toDouble());
    case QJsonValue::String: return QStringLiteral("the text \"%1\"").arg(v.toString());
    case QJsonValue::Array: return QStringLiteral("a list");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("nothing");
    }
}

// One object being read, with its place in the document. Reading a field
// marks it as known; unknown fields are reported (they are usually typos).
class Obj {
public:
    // A non-object throws at once, so o_ is assigned only when the value is an object. The place
    // is kept for every later message about this object's fields.
    Obj(const QJsonValue& v, QString place) : place_(std::move(place))
    {
        if (!v.isObject())
            fail(place_, QStringLiteral("expected an object, found %1").arg(describe(v)));
        o_ = v.toObject();
    }

    // Builds the dotted path of a field. An empty place (the document root) gives the bare key;
    // instruments[0] with key address gives instruments[0].address.
    QString at(const QString& key) const
    {
        return place_.isEmpty() ? key : place_ + '.' + key;
    }
    const QString& place() const { return place_; }
    // Only looks, unlike raw(): it does not mark the key as read. A field tested with has() alone
    // is still reported by done() unless a reader fetches it later.
    bool has(const QString& key) const { return o_.contains(key); }
    // Every typed reader goes through here, and that is how done() tells fields that were read
    // from unknown ones.
    QJsonValue raw(const QString& key)
    {
        seen_.insert(key);
        return o_.value(key);
    }

    [[noreturn]] static void fail(const QString& place, const QString& problem)
    {
        throw Failure{place, problem};
    }

    // A missing field gives def, or fails when required. The bounds are inclusive. A present value
    // must be a finite number.
    double number(const QString& key, double def, double lo, double hi, bool required = false)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined()) {
            if (required)
                fail(at(key), QStringLiteral("is missing"));
            return def;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            fail(at(key), QStringLiteral("expected a number, found %1").arg(describe(v)));
        const double d = v.toDouble();
        if (d < lo || d > hi)
            fail(at(key), QStringLiteral("%1 is outside %2 to %3").arg(d).arg(lo).arg(hi));
        return d;
    }

    // Delegates the checks to wholeNumber. The default is returned unchecked, which is how
    // defaults of -1 (reportedChannels, selector, deliver) coexist with lower bounds of 0.
    int64_t integer(const QString& key, int64_t def, int64_t lo, int64_t hi, bool required = false)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined()) {
            if (required)
                fail(at(key), QStringLiteral("is missing"));
            return def;
        }
        return wholeNumber(v, at(key), lo, hi);
    }

    // Static, so list items that have no field name can be checked with their own place. 2 passes,
    // while 2.5 and the text "2" fail. The range check runs on the double before the cast, so the
    // cast only sees values inside lo..hi.
    static int64_t wholeNumber(const QJsonValue& v, const QString& place, int64_t lo, int64_t hi)
    {
        if (!v.isDouble() || v.toDouble() != std::floor(v.toDouble()))
            fail(place, QStringLiteral("expected a whole number, found %1").arg(describe(v)));
        const double d = v.toDouble();
        if (d < double(lo) || d > double(hi))
            fail(place, QStringLiteral("%1 is outside %2 to %3").arg(d).arg(lo).arg(hi));
        return int64_t(d);
    }

    // There is no required flag: a missing field always gives def.
    bool boolean(const QString& key, bool def)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(at(key), QStringLiteral("expected true or false, found %1").arg(describe(v)));
        return v.toBool();
    }

    // An empty allowed list accepts any text. Otherwise the match is exact, so "Wrap" fails
    // against stop and wrap.
    QString text(const QString& key, const QString& def, const QStringList& allowed = {})
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined())
            return def;
        if (!v.isString())
            fail(at(key), QStringLiteral("expected a text, found %1").arg(describe(v)));
        const QString s = v.toString();
        if (!allowed.isEmpty() && !allowed.contains(s))
            fail(at(key), QStringLiteral("\"%1\" is not one of %2").arg(s, allowed.join(", ")));
        return s;
    }

    // A missing list and an empty one both return an empty array. Callers that must tell them
    // apart also check has(), as pair() does.
    QJsonArray list(const QString& key, bool required = false)
    {
        const QJsonValue v = raw(key);
        if (v.isUndefined()) {
            if (required)
                fail(at(key), QStringLiteral("is missing"));
            return {};
        }
        if (!v.isArray())
            fail(at(key), QStringLiteral("expected a list, found %1").arg(describe(v)));
        return v.toArray();
    }

    // Call when all fields were read.
    void done() const
    {
        // Each key never passed to raw() fails, and the first such key in the object's order is
        // reported. Any field read only on some paths must therefore have been read by then, or it
        // counts as unknown.
        for (auto it = o_.begin(); it != o_.end(); ++it)
            if (!seen_.count(it.key()))
                fail(at(it.key()), QStringLiteral("unknown field"));
    }

private:
    QJsonObject o_;
    QString place_;
    std::set<QString> seen_;
};

// Appends a list index to a place: item("instruments", 2) gives instruments[2], and nested calls
// give values[1][4].
QString item(const QString& place, int i) { return QStringLiteral("%1[%2]").arg(place).arg(i); }

// Times: "2024-05-06T08:00:00" (instrument wall-clock time) or an offset
// from the clock's start such as "-3h", "-90min", "-2d", "+30s".
double parseTime(const QJsonValue& v, const QString& place, double clockStart)
{
    // Relative offsets are tried first; anything else must parse as an ISO date-time. Example:
    // "-90min" gives n = -90 and secs = -5400, so the result is clockStart - 0.0625 days.
    if (!v.isString())
        Obj::fail(place, QStringLiteral("expected a time text, found %1").arg(describe(v)));
    const QString s = v.toString().trimmed();
    // The sign is mandatory, so "3h" does not match here. It goes on to the ISO parser and fails
    // there unless it happens to parse as a date-time.
    static const QRegularExpression rel(QStringLiteral("^([+-]\\d+(?:\\.\\d+)?)\\s*(d|h|min|s)$"));
    const auto m = rel.match(s);
    if (m.hasMatch()) {
        const double n = m.captured(1).toDouble();
        const QString u = m.captured(2);
        const double secs = u == "d" ? n * 86400 : u == "h" ? n * 3600 : u == "min" ? n * 60 : n;
        return clockStart + secs / kSecondsPerDay;
    }
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        Obj::fail(place, QStringLiteral("\"%1\" is not a time (use 2024-05-06T08:00:00 or an "
                                        "offset such as -3h, -90min, -2d)").arg(s));
    // Converts to the bus clock's day scale: whole days since the epoch plus the time of day as a
    // fraction. A time at 12:00:00 gives its date's day number plus 0.5.
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Accepts a hex text with a 0x prefix, a decimal text, or a JSON whole number. Each must fit 32
// bits and is stored bit for bit, so values from 0x80000000 upward become negative int32.
int32_t parseIdentity(const QJsonValue& v, const QString& place)
{
    if (v.isString()) {
        QString s = v.toString().trimmed();
        bool ok = false;
        uint64_t n = 0;
        if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            n = s.mid(2).toULongLong(&ok, 16);
        else
            n = s.toULongLong(&ok, 10);
        if (!ok || n > 0xFFFFFFFFull)
            Obj::fail(place, QStringLiteral("\"%1\" is not a 32-bit identity number "
                                            "(write it as \"0x33700A15\")").arg(s));
        return int32_t(uint32_t(n));
    }
    return int32_t(uint32_t(Obj::wholeNumber(v, place, 0, 0xFFFFFFFFll)));
}

// list() runs before has(), so the key is marked as read even when it is absent. The order of low
// and high is not checked here; callers that need an order check it themselves.
std::pair<double, double> pair(Obj& o, const QString& key, std::pair<double, double> def)
{
    const QJsonArray a = o.list(key);
    if (!o.has(key))
        return def;
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        Obj::fail(o.at(key), QStringLiteral("expected two numbers [low, high]"));
    return {a[0].toDouble(), a[1].toDouble()};
}

// Must run after the channel's range is set, because the default limitRange is that range with its
// ends put in order. The has* flags record which settings the JSON gives at all.
void readAlarm(Obj& o, Channel& c)
{
    Alarm& a = c.alarm;
    a.present = true;
    // hasSwitch comes from presence alone; on defaults to true either way.
    a.hasSwitch = o.has("on");
    a.on = o.boolean("on", true);
    const bool hasMin = o.has("min"), hasMax = o.has("max");
    // Giving exactly one of min and max is an error, reported at the one that is missing.
    if (hasMin != hasMax)
        Obj::fail(o.at(hasMin ? "max" : "min"),
                  QStringLiteral("is missing (an alarm has both limits or none)"));
    a.hasLimits = hasMin;
    const double lo = std::min(c.rangeMin, c.rangeMax), hi = std::max(c.rangeMin, c.rangeMax);
    const auto range = pair(o, "limitRange", {lo, hi});
    if (range.first > range.second)
        Obj::fail(o.at("limitRange"), QStringLiteral("the low end lies above the high end"));
    a.limitLow = range.first;
    a.limitHigh = range.second;
    // Both default to 0 when absent. They are only checked against each other and against
    // limitRange when limits were given.
    a.min = o.number("min", 0, -1e300, 1e300);
    a.max = o.number("max", 0, -1e300, 1e300);
    if (a.hasLimits) {
        if (a.min > a.max)
            Obj::fail(o.at("min"), QStringLiteral("the lower limit %1 lies above the upper limit %2")
                                       .arg(a.min).arg(a.max));
        // Example: limitRange [0, 50] with min 10 and max 60 fails, since 60 lies above 50.
        if (a.min < a.limitLow || a.max > a.limitHigh)
            Obj::fail(o.at("limitRange"),
                      QStringLiteral("the limits %1 and %2 lie outside what the instrument accepts")
                          .arg(a.min).arg(a.max));
    }
    a.hasDelay = o.has("delay");
    // delayMax is read first because it bounds delay: a delay of 120 against the default delayMax
    // of 99 fails.
    a.delayMax = int(o.integer("delayMax", 99, 0, 100000));
    a.delay = int(o.integer("delay", 0, 0, a.delayMax));
    a.hasHorn = o.has("horn");
    a.horn = o.boolean("horn", false);
    // Each entry marks one setting as fixed. A non-text entry converts to an empty text and so
    // fails, with its type described.
    const QJsonArray fixed = o.list("fixed");
    for (int i = 0; i < fixed.size(); ++i) {
        const QString f = fixed[i].toString();
        if (f == "switch") a.switchFixed = true;
        else if (f == "limits") a.limitsFixed = true;
        else if (f == "delay") a.delayFixed = true;
        else if (f == "horn") a.hornFixed = true;
        else
            Obj::fail(item(o.at("fixed"), i),
                      QStringLiteral("expected \"switch\", \"limits\", \"delay\" or \"horn\", found %1")
                          .arg(describe(fixed[i])));
    }
    o.done();
}

// The range defaults to [0, 100], and the signal's base value defaults to the middle of the range
// (50 for that default). The alarm is read last because its default limits derive from the range.
Channel readChannel(Obj& o)
{
    Channel c;
    c.desc.kind = int(o.integer("kind", 0, 0, 4095));
    c.desc.unit = int(o.integer("unit", 0, 0, 4095));
    c.desc.decimals = int(o.integer("decimals", 1, 0, 6));
    const auto range = pair(o, "range", {0, 100});
    c.rangeMin = range.first;
    c.rangeMax = range.second;
    // First bounded to -32768..0, then narrowed to the three statuses the header lists for codes
    // 200/201.
    c.rangeStatus = int16_t(o.integer("rangeStatus", 0, -32768, 0));
    if (c.rangeStatus != 0 && c.rangeStatus != kValueWarning && c.rangeStatus != kNotSupported)
        Obj::fail(o.at("rangeStatus"), QStringLiteral("expected 0, -36 or -38"));
    c.valueStatus = int16_t(o.integer("valueStatus", 0, -32768, 0));
    c.signal.base = o.number("value", (c.rangeMin + c.rangeMax) / 2, -1e300, 1e300);
    c.signal.swing = o.number("swing", 0, 0, 1e300);
    c.signal.periodSeconds = o.number("period", 3600, 1, 1e12);
    c.signal.phase = o.number("phase", 0, -1e6, 1e6);
    c.signal.noise = o.number("noise", 0, 0, 1e300);
    if (o.has("errorValue")) {
        const double e = o.number("errorValue", 0, -1e300, 1e300);
        // Only values strictly above 99999999 pass: 99999999 fails and 100000000 is accepted.
        if (!(e > 99999999.0))
            Obj::fail(o.at("errorValue"),
                      QStringLiteral("%1 is not an error-coded value (above 99999999)").arg(e));
        c.errorValue = e;
    }
    if (o.has("alarm")) {
        Obj a(o.raw("alarm"), o.at("alarm"));
        readAlarm(a, c);
    }
    o.done();
    return c;
}

// Holds a recording until all of them are read, because the start of one without an explicit start
// depends on the recordings after it. place keeps its path for errors raised in the later passes.
struct PendingRecording {
    Recording r;
    bool hasStart = false;
    QString place;
};

// Creates banks 0, 1 and 2, each 256 zero words. Bank 0 word 2 takes the interval in days. Bank 2
// takes the history: word 1 is the entry count, and from word 2 onward each entry takes 8 words.
void readCalibration(Obj& o, Instrument& inst, double clockStart)
{
    Calibration& cal = inst.calibration;
    cal.present = true;
    for (int b : {0, 1, 2})
        cal.banks[b] = std::vector<uint16_t>(256, 0);
    cal.maxIntervalDays = int(o.integer("maxIntervalDays", 366, 0, 0xFFFF));
    // intervalDays is bounded by maxIntervalDays, so maxIntervalDays must be read first.
    cal.banks[0][2] = uint16_t(o.integer("intervalDays", 180, 0, cal.maxIntervalDays));

    struct Entry {
        double date;
        std::array<uint16_t, 6> words;
    };
    std::vector<Entry> entries;
    const QJsonArray history = o.list("history");
    const int64_t generate = o.integer("generate", 0, 0, 0xFFFF);
    // history and generate exclude each other. An empty history together with generate is
    // accepted.
    if (!history.isEmpty() && generate > 0)
        Obj::fail(o.at("generate"), QStringLiteral("give either \"history\" or \"generate\""));
    // (256 - 2) / 8 is 31 in integer arithmetic, so 31 entries take words 2 to 249.
    constexpr int kFit = (256 - 2) / 8; // entries that fit the 256-word bank
    if (history.size() > kFit)
        Obj::fail(o.at("history"), QStringLiteral("%1 entries do not fit the 256-word bank "
                                                  "(at most %2)").arg(history.size()).arg(kFit));
    for (int i = 0; i < history.size(); ++i) {
        Obj e(history[i], item(o.at("history"), i));
        Entry en;
        // The date goes straight to parseTime, so a missing date fails there with "expected a time
        // text, found nothing".
        en.date = parseTime(e.raw("date"), e.at("date"), clockStart);
        const QJsonArray w = e.list("words", true);
        if (w.size() != 6)
            Obj::fail(e.at("words"), QStringLiteral("expected six words (w3 to w8), found %1")
                                         .arg(w.size()));
        for (int k = 0; k < 6; ++k)
            en.words[size_t(k)] = uint16_t(Obj::wholeNumber(w[k], item(e.at("words"), k), 0, 0xFFFF));
        e.done();
        entries.push_back(en);
    }
    // The top 12 bits of the identity choose which set of generated words is used below.
    const int group = int((uint32_t(inst.identity) >> 20) & 0xFFF);
    for (int64_t i = 0; i < generate; ++i) {
        // Plausible entries for the instrument's group, a calibration every
        // 30 days back from the clock's start, newest first.
        Entry en;
        // Entry 0 lies at 09:30 on the clock's start day, entry 1 thirty days earlier, and so on.
        // k cycles from 0 to 6, so the words repeat every seven entries.
        en.date = std::floor(clockStart) - 30.0 * double(i) + 9.5 / 24;
        const uint16_t k = uint16_t(i % 7);
        switch (group) {
        case 0x344: case 0x345: case 0x373: case 0x944: case 0x945:
        case 0x346: case 0x347: case 0x946: case 0x947:
            en.words = {0, 0, 1, uint16_t(4750 + 10 * k), uint16_t(1413 + k), 4};
            break;
        case 0x355: case 0x955: case 0x360: case 0x960: case 0x357: case 0x957: case 0x362:
        case 0x962:
            en.words = {0, 0, uint16_t(k), uint16_t(980 + k), uint16_t(1010 - k), uint16_t(95 - k)};
            break;
        default:
            // For k = 0 the first word is 65536 - 40 = 65496; for k = 6 it is 65256.
            en.words = {0, 0, uint16_t(65536 - 40 * (k + 1)), uint16_t(58200 - 50 * k),
                        uint16_t(57800 - 40 * k), uint16_t(98 - k)};
        }
        entries.push_back(en);
    }
    // entryCount changes only the count in word 1. The entries written are still those read or
    // generated, at most 31. With generate above 31, word 1 still defaults to the full generated
    // count.
    const int64_t count = o.integer("entryCount", int64_t(entries.size()), 0, 0xFFFF);
    std::vector<uint16_t>& bank = cal.banks[2];
    bank[1] = uint16_t(count);
    static const QDateTime base(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    for (size_t i = 0; i < entries.size() && i < size_t(kFit); ++i) {
        // w1/w2: seconds since 1 January 2000 as low and high word.
        const double secs = std::round((entries[i].date - 36526.0) * kSecondsPerDay);
        // A 32-bit count of seconds from 2000 reaches into 2136. A date outside that span fails,
        // naming the 1-based entry.
        if (secs < 0 || secs > 4294967295.0)
            Obj::fail(o.place(), QStringLiteral("history entry %1 lies before 2000 or after 2136")
                                     .arg(i + 1));
        const uint32_t s = uint32_t(secs);
        // Entry i starts at word 2 + 8i: two time words, then the six given words.
        const size_t w = 2 + 8 * i;
        bank[w] = uint16_t(s & 0xFFFF);
        bank[w + 1] = uint16_t(s >> 16);
        for (size_t k = 0; k < 6; ++k)
            bank[w + 2 + k] = entries[i].words[k];
    }
    o.done();
}

// Reads in a fixed order: switch and mode, capacity and intervals, L-Ids, cyclic recordings, then
// manual records. Later checks depend on fields read earlier, such as interval against
// intervalRange and recordings against capacity.
void readLogger(Obj& o, Instrument& inst, double clockStart)
{
    Logger& L = inst.logger;
    L.present = true;
    L.on = o.boolean("on", true);
    L.cyclic = o.text("mode", "cyclic", {"cyclic", "manual"}) == "cyclic";
    L.multi = o.boolean("multi", false);
    // The default is 10 for a multi-recording logger and 1 otherwise. A single-recording logger
    // given any other number fails.
    L.maxRecordings = int(o.integer("maxRecordings", L.multi ? 10 : 1, 1, 1000));
    if (!L.multi && L.maxRecordings != 1)
        Obj::fail(o.at("maxRecordings"), QStringLiteral("only a multi-recording logger "
                                                        "(\"multi\": true) holds several"));
    L.capacity = o.integer("capacity", 16000, 1, 2000000000);
    const auto iv = pair(o, "intervalRange", {1, 86400});
    // intervalRange must be whole seconds with 1 <= shortest <= longest. interval must then lie
    // inside it and, when intervals is given, also be one of those.
    if (iv.first < 1 || iv.second < iv.first || iv.first != std::floor(iv.first) ||
        iv.second != std::floor(iv.second))
        Obj::fail(o.at("intervalRange"), QStringLiteral("expected whole seconds [shortest, longest]"));
    L.intervalMin = int(iv.first);
    L.intervalMax = int(iv.second);
    const QJsonArray allowed = o.list("intervals");
    for (int i = 0; i < allowed.size(); ++i)
        L.intervals.push_back(int(Obj::wholeNumber(allowed[i], item(o.at("intervals"), i), 1,
                                                   86400 * 7)));
    L.interval = int(o.integer("interval", 60, 1, 86400 * 7));
    if (L.interval < L.intervalMin || L.interval > L.intervalMax ||
        (!L.intervals.empty() &&
         std::find(L.intervals.begin(), L.intervals.end(), L.interval) == L.intervals.end()))
        Obj::fail(o.at("interval"), QStringLiteral("%1 s is not an interval the logger accepts")
                                        .arg(L.interval));
    const QString whenFull = o.text("whenFull", "stop", {"stop", "wrap"});
    L.wrap = whenFull == "wrap";
    // wrap and multi exclude each other; whenFull is read before this check so the check can see
    // it.
    if (L.wrap && L.multi)
        Obj::fail(o.at("whenFull"), QStringLiteral("a multi-recording logger cannot wrap"));

    // L-Ids.
    if (o.has("lids")) {
        Obj l(o.raw("lids"), o.at("lids"));
        L.lidLength = int(l.integer("length", 0, 1, 1000, true));
        const QJsonArray texts = l.list("texts", true);
        if (texts.isEmpty())
            Obj::fail(l.at("texts"), QStringLiteral("an L-Id list needs at least one text"));
        for (int i = 0; i < texts.size(); ++i) {
            if (!texts[i].isString())
                Obj::fail(item(l.at("texts"), i),
                          QStringLiteral("expected a text, found %1").arg(describe(texts[i])));
            // Texts are stored as Latin-1 bytes, and the length check counts those bytes.
            const QByteArray b = texts[i].toString().toLatin1();
            if (b.size() > L.lidLength)
                Obj::fail(item(l.at("texts"), i), QStringLiteral("longer than %1 characters")
                                                      .arg(L.lidLength));
            L.lids.push_back(b);
        }
        // Each text takes length bytes whatever its own size: 40 texts of length 25 take exactly
        // 1000 bytes and pass, while 41 fail.
        if (int64_t(L.lids.size()) * L.lidLength > 1000)
            Obj::fail(l.place(), QStringLiteral("the L-Id texts take %1 bytes; the instrument "
                                                "holds at most 1000").arg(L.lids.size() * L.lidLength));
        l.done();
    }

    // Cyclic recordings.
    const QJsonArray recs = o.list("recordings");
    if (!recs.isEmpty() && !L.cyclic)
        Obj::fail(o.at("recordings"), QStringLiteral("a logger in manual mode holds no cyclic "
                                                     "recordings (use \"manualRecords\")"));
    if (int(recs.size()) > L.maxRecordings)
        Obj::fail(o.at("recordings"), QStringLiteral("%1 recordings, but the logger holds at most %2")
                                          .arg(recs.size()).arg(L.maxRecordings));
    std::vector<PendingRecording> pending;
    int64_t total = 0;
    for (int i = 0; i < recs.size(); ++i) {
        Obj r(recs[i], item(o.at("recordings"), i));
        PendingRecording p;
        p.place = r.place();
        // Defaults to the logger's interval. Only the 1 s to 7-day bound applies here.
        p.r.interval = int(r.integer("interval", L.interval, 1, 86400 * 7));
        p.r.running = r.boolean("running", false);
        // Only the last recording in the list may run. With the backward pass below, that makes
        // the running recording the newest.
        if (p.r.running && i != recs.size() - 1)
            Obj::fail(r.at("running"), QStringLiteral("only the newest (last) recording can run"));
        if (p.r.running && !L.on)
            Obj::fail(r.at("running"), QStringLiteral("the logger is switched off"));
        const QJsonArray values = r.list("values");
        if (!values.isEmpty()) {
            // values holds one list per channel, every list as long as channel 1's. A recording
            // with values cannot run, and a records field, if present, must equal that length.
            if (values.size() != int(inst.channels.size()))
                Obj::fail(r.at("values"), QStringLiteral("expected one list per channel (%1), found %2")
                                              .arg(inst.channels.size()).arg(values.size()));
            for (int c = 0; c < values.size(); ++c) {
                if (!values[c].isArray())
                    Obj::fail(item(r.at("values"), c), QStringLiteral("expected a list of numbers"));
                std::vector<double> v;
                const QJsonArray col = values[c].toArray();
                for (int k = 0; k < col.size(); ++k) {
                    if (!col[k].isDouble())
                        Obj::fail(item(item(r.at("values"), c), k),
                                  QStringLiteral("expected a number, found %1").arg(describe(col[k])));
                    v.push_back(col[k].toDouble());
                }
                if (c > 0 && v.size() != p.r.values[0].size())
                    Obj::fail(item(r.at("values"), c),
                              QStringLiteral("%1 values, channel 1 has %2").arg(v.size())
                                  .arg(p.r.values[0].size()));
                p.r.values.push_back(std::move(v));
            }
            if (p.r.values[0].empty())
                Obj::fail(r.at("values"), QStringLiteral("a recording holds at least one record"));
            if (p.r.running)
                Obj::fail(r.at("running"), QStringLiteral("a recording with given values cannot run"));
            if (r.has("records") && r.integer("records", 0, 1, 2000000000) != int64_t(p.r.values[0].size()))
                Obj::fail(r.at("records"), QStringLiteral("does not match the number of values"));
            p.r.taken = int64_t(p.r.values[0].size());
        } else {
            // A running recording with a start counts its records from it.
            p.r.taken = r.integer("records", 1, 1, 2000000000, !(p.r.running && r.has("start")));
        }
        // A given start fixes firstSim. Without one, firstSim is set in the backward pass below.
        p.hasStart = r.has("start");
        if (p.hasStart)
            p.r.firstSim = parseTime(r.raw("start"), r.at("start"), clockStart);
        // Descriptions default to the instrument's channels. A channels list overrides decimals,
        // unit and kind per channel and must have one entry per channel.
        const QJsonArray descs = r.list("channels");
        for (const Channel& c : inst.channels)
            p.r.channels.push_back(c.desc);
        if (!descs.isEmpty() && descs.size() != int(inst.channels.size()))
            Obj::fail(r.at("channels"), QStringLiteral("expected one description per channel (%1)")
                                            .arg(inst.channels.size()));
        for (int c = 0; c < descs.size(); ++c) {
            Obj d(descs[c], item(r.at("channels"), c));
            ChannelDesc& cd = p.r.channels[size_t(c)];
            cd.decimals = int(d.integer("decimals", cd.decimals, 0, 6));
            cd.unit = int(d.integer("unit", cd.unit, 0, 4095));
            cd.kind = int(d.integer("kind", cd.kind, 0, 4095));
            d.done();
        }
        // The seed depends on identity and list position: identity 1 gives 7920 for i = 0 and
        // 112649 for i = 1.
        p.r.seed = uint64_t(inst.identity) * 7919u + uint64_t(i) * 104729u + 1;
        total += p.r.taken;
        // total sums the records of all recordings read so far. Exceeding capacity is allowed only
        // for a running recording on a wrapping logger.
        if (total > L.capacity) {
            if (!(L.wrap && p.r.running))
                Obj::fail(r.at("records"), QStringLiteral("the recordings hold %1 records, the "
                                                          "memory only %2").arg(total).arg(L.capacity));
        }
        r.done();
        pending.push_back(std::move(p));
    }
    // Recordings without a start lie back to back before the clock's start:
    // a running one ends now, stopped ones end an hour before the next.
    double nextStart = clockStart;
    // Walks from newest to oldest, so each recording can be placed before the start of the one
    // after it. Example: interval 60 and 61 records give a span of 3600 / 86400 = 1/24 day. A
    // running one without a start then has its first record an hour before clockStart and its last
    // at clockStart.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        Recording& r = it->r;
        const double span = double(r.taken - 1) * r.interval / kSecondsPerDay;
        if (!it->hasStart)
            r.firstSim = r.running ? clockStart - span : nextStart - 1.0 / 24 - span;
        // nextStart also follows explicit starts, so a stopped recording without a start ends an
        // hour before the next recording's given start.
        nextStart = r.firstSim;
    }
    int64_t before = 0;
    for (PendingRecording& p : pending) {
        Recording& r = p.r;
        // firstClock is the bus time shifted by the instrument's offset, which is the time the
        // instrument reports.
        r.firstClock = r.firstSim + inst.clockOffset;
        r.wrap = L.wrap && r.running;
        // A running recording may fill what the earlier recordings leave free: capacity 16000 with
        // 15000 earlier records gives a limit of 1000. Stopped ones get limit 0, so their count()
        // is simply taken.
        if (r.running)
            r.limit = L.capacity - before;
        else
            r.limit = 0;
        // Without wrap, a running recording needs at least one free place, so taken must stay
        // below its limit.
        if (r.running && !L.wrap && r.taken >= r.limit)
            Obj::fail(p.place, QStringLiteral("a running recording needs free memory"));
        before += r.taken;
        L.recordings.push_back(r);
    }
    // The newest recording starts out selected; the value is -1 when there are none.
    L.selected = L.recordings.empty() ? -1 : int(L.recordings.size()) - 1;

    // Manual records.
    const QJsonValue manual = o.raw("manualRecords");
    if (!manual.isUndefined()) {
        const QString place = o.at("manualRecords");
        if (L.cyclic)
            Obj::fail(place, QStringLiteral("manual records need \"mode\": \"manual\""));
        if (manual.isDouble()) {
            const int64_t n = Obj::wholeNumber(manual, place, 0, L.capacity);
            // Key presses every 17 minutes up to the clock's start, the
            // L-Ids taken in turn (0 = none, when the logger has none).
            for (int64_t k = 0; k < n; ++k) {
                // Example n = 3: key presses at 51, 34 and 17 minutes before clockStart. The
                // newest record lies 17 minutes before the start, not on it.
                const double t = clockStart - double(n - k) * 17 * 60 / kSecondsPerDay;
                ManualRecord m;
                // Values come from the live signal at bus time t. The stored time is the
                // instrument's, shifted by clockOffset.
                m.time = t + inst.clockOffset;
                for (int ch = 0; ch < int(inst.channels.size()); ++ch)
                    m.values.push_back(inst.liveValue(ch, t));
                // L-Ids cycle 1, 2, …, size, then 1 again: with three texts, the fourth record (k
                // = 3) gets 1.
                m.lid = L.lids.empty() ? 0 : int(k % int64_t(L.lids.size())) + 1;
                L.manual.push_back(std::move(m));
            }
        } else if (manual.isArray()) {
            const QJsonArray a = manual.toArray();
            if (a.size() > L.capacity)
                Obj::fail(place, QStringLiteral("more records than the memory holds"));
            for (int k = 0; k < a.size(); ++k) {
                Obj m(a[k], item(place, k));
                ManualRecord rec;
                // Listed times are converted like generated ones: parsed on the bus scale, then
                // shifted by clockOffset.
                rec.time = parseTime(m.raw("time"), m.at("time"), clockStart) + inst.clockOffset;
                const QJsonArray v = m.list("values", true);
                if (v.size() != int(inst.channels.size()))
                    Obj::fail(m.at("values"), QStringLiteral("expected %1 values (one per channel)")
                                                  .arg(inst.channels.size()));
                for (int c = 0; c < v.size(); ++c) {
                    if (!v[c].isDouble())
                        Obj::fail(item(m.at("values"), c),
                                  QStringLiteral("expected a number, found %1").arg(describe(v[c])));
                    rec.values.push_back(v[c].toDouble());
                }
                rec.lid = int(m.integer("lid", 0, 0, 65535));
                m.done();
                L.manual.push_back(std::move(rec));
            }
        } else {
            Obj::fail(place, QStringLiteral("expected a number of records or a list of records, "
                                            "found %1").arg(describe(manual)));
        }
    }
    // Because of short-circuiting, "ready" is read only for a switched-on logger in manual mode.
    // In any other case the field stays unread, and done() reports it as an unknown field.
    L.manualReady = !L.cyclic && L.on && o.boolean("ready", true);
    // L.used() counts the records held. A switched-off logger must hold none.
    if (!L.on && L.used() > 0)
        Obj::fail(o.at("on"), QStringLiteral("a switched-off logger holds no records"));
    o.done();
}

// address and identity are required; identity is checked with has() first because parseIdentity
// has no missing case. The logger and calibration are read after the channels, since the logger
// reads channel descriptions and live values.
std::unique_ptr<Instrument> readInstrument(Obj& o, double clockStart)
{
    auto inst = std::make_unique<Instrument>();
    inst->name = o.text("name", QString());
    inst->base = int16_t(o.integer("address", 0, 0, 32767, true));
    if (!o.has("identity"))
        Obj::fail(o.at("identity"), QStringLiteral("is missing"));
    inst->identity = parseIdentity(o.raw("identity"), o.at("identity"));
    inst->programNumber = int32_t(o.integer("program", 100, -2147483647, 2147483647));
    inst->version10 = o.number("version", 10, -1e9, 1e9);
    inst->reportedChannels = int(o.integer("reportedChannels", -1, 0, 1000));
    inst->hasClock = o.boolean("clock", true);
    // clockOffset is given in seconds and stored in days: 3600 becomes 1/24.
    inst->clockOffset = o.number("clockOffset", 0, -1e10, 1e10) / kSecondsPerDay;
    inst->unplugged = o.boolean("unplugged", false);
    // Only -23 and -22 are accepted.
    inst->unpluggedStatus = int16_t(o.integer("unpluggedStatus", -23, -23, -22));

    const QJsonArray chans = o.list("channels", true);
    if (chans.isEmpty() || chans.size() > 16)
        Obj::fail(o.at("channels"), QStringLiteral("expected 1 to 16 channels, found %1")
                                        .arg(chans.size()));
    // Base 32760 with 8 channels ends at 32767 and passes; with 9 channels it fails.
    if (inst->base + chans.size() - 1 > 32767)
        Obj::fail(o.at("channels"), QStringLiteral("the channels would pass address 32767"));
    for (int i = 0; i < chans.size(); ++i) {
        Obj c(chans[i], item(o.at("channels"), i));
        inst->channels.push_back(readChannel(c));
    }
    if (o.has("logger")) {
        Obj l(o.raw("logger"), o.at("logger"));
        readLogger(l, *inst, clockStart);
    }
    if (o.has("calibration")) {
        Obj c(o.raw("calibration"), o.at("calibration"));
        readCalibration(c, *inst, clockStart);
    }
    const QJsonArray forced = o.list("forceStatus");
    for (int i = 0; i < forced.size(); ++i) {
        Obj f(forced[i], item(o.at("forceStatus"), i));
        ForcedStatus fs;
        // code and status are required, and status must be negative.
        fs.code = int(f.integer("code", 0, 0, 32767, true));
        fs.status = int16_t(f.integer("status", 0, -32768, -1, true));
        const int64_t ch = f.integer("channel", 0, 0, int64_t(inst->channels.size()));
        // channel counts from 1 and maps to an address: channel 2 on base 10 gives 11. A channel
        // of 0, or none, gives -1, which means every address.
        fs.address = ch > 0 ? inst->base + int(ch) - 1 : -1;
        fs.times = int(f.integer("times", 0, 0, 1000000));
        fs.selector = int(f.integer("selector", -1, 0, 511));
        f.done();
        inst->forced.push_back(fs);
    }
    const QJsonArray faults = o.list("blockFaults");
    for (int i = 0; i < faults.size(); ++i) {
        Obj f(faults[i], item(o.at("blockFaults"), i));
        BlockFault bf;
        // Attempts are numbered from 1 and counted over all block reads of the instrument.
        bf.from = f.integer("attempt", 1, 1, int64_t(1) << 40, true);
        bf.count = f.integer("count", 1, 1, int64_t(1) << 40);
        bf.status = int16_t(f.integer("status", 0, -32768, -1));
        bf.deliver = int(f.integer("deliver", -1, 0, 255));
        // Exactly one of a non-zero status and a deliver of 0 or more must be given. Giving both,
        // or neither, fails.
        if ((bf.status != 0) == (bf.deliver >= 0))
            Obj::fail(f.place(), QStringLiteral("give either \"status\" (a failing read) or "
                                                "\"deliver\" (a short read)"));
        f.done();
        inst->blockFaults.push_back(bf);
    }
    o.done();
    return inst;
}

// Reads top-level settings first, then the clock, then the instruments. The order matters because
// relative times inside the instruments resolve against clockStart.
std::unique_ptr<SimBus> readBus(const QJsonValue& root)
{
    Obj o(root, QString());
    auto bus = std::make_unique<SimBus>();
    bus->libraryVersion = int16_t(o.integer("libraryVersion", 0x0219, 0, 32767));
    const QJsonArray ports = o.list("ports");
    // A given ports list replaces the default {1, 2} completely, even when it is empty. It holds
    // at most kPortListSize entries, each from 1 to 256.
    if (o.has("ports")) {
        bus->ports.clear();
        if (ports.size() > kPortListSize)
            Obj::fail(o.at("ports"), QStringLiteral("more than %1 ports").arg(kPortListSize));
        for (int i = 0; i < ports.size(); ++i)
            bus->ports.push_back(int16_t(Obj::wholeNumber(ports[i], item(o.at("ports"), i), 1, 256)));
    }
    bus->lineSetting = int(o.integer("lineSetting", 1, 1, 2));
    bus->latencyMs = int(o.integer("latencyMs", 0, 0, 60000));
    bus->searchStatus = int16_t(o.integer("searchStatus", 0, -32768, 0));

    // Without clock.start, clockStart is the bus clock's reading at load, so relative instrument
    // times count from load time. A relative clock.start such as "-2d" also counts from that
    // reading.
    double clockStart = bus->clock().now();
    if (o.has("clock")) {
        Obj c(o.raw("clock"), o.at("clock"));
        // Freeze first, so that a frozen clock stands exactly at its start.
        bus->clock().setRunning(c.boolean("running", true));
        if (c.has("start")) {
            clockStart = parseTime(c.raw("start"), c.at("start"), clockStart);
            bus->clock().set(clockStart);
        }
        c.done();
    }

    const QJsonArray list = o.list("instruments", true);
    for (int i = 0; i < list.size(); ++i) {
        Obj io(list[i], item(QStringLiteral("instruments"), i));
        auto inst = readInstrument(io, clockStart);
        // Two address ranges overlap when each starts at or before the other's end. An instrument
        // at 1 with 4 channels (1 to 4) and one at 3 collide.
        for (const auto& other : bus->instruments())
            if (inst->base <= other->lastAddress() && other->base <= inst->lastAddress())
                Obj::fail(io.at("address"),
                          QStringLiteral("addresses %1 to %2 overlap those of %3 (%4 to %5)")
                              .arg(inst->base).arg(inst->lastAddress())
                              .arg(other->name.isEmpty() ? QStringLiteral("another instrument")
                                                         : "\"" + other->name + "\"")
                              .arg(other->base).arg(other->lastAddress()));
        bus->instruments().push_back(std::move(inst));
    }
    o.done();
    return bus;
}

// Turns the parser's byte offset into a 1-based line and column. Columns count bytes, so a
// multi-byte UTF-8 character advances more than one column.
QPair<int, int> lineColumn(const QByteArray& text, int offset)
{
    int line = 1, col = 1;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

} // namespace

// Parse errors and content errors both end as one error text that starts with source, and the
// function returns null. A null error pointer is allowed.
std::unique_ptr<SimBus> loadSimBus(const QByteArray& json, const QString& source, QString* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        const auto lc = lineColumn(json, pe.offset);
        if (error)
            *error = QStringLiteral("%1: line %2, column %3: %4")
                         .arg(source).arg(lc.first).arg(lc.second).arg(pe.errorString());
        return nullptr;
    }
    try {
        // An array root is passed on, so readBus fails with "top level: expected an object, found
        // a list".
        const QJsonValue root = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        return readBus(root);
    } catch (const Failure& f) {
        if (error)
            *error = QStringLiteral("%1: %2: %3")
                         .arg(source, f.place.isEmpty() ? QStringLiteral("top level") : f.place,
                              f.problem);
        return nullptr;
    }
}

// The resource is registered before it is opened. An unreadable resource gives an empty array,
// which loadSimBus then reports as a parse error.
QByteArray builtInJson()
{
    initDemoResources();
    QFile f(QStringLiteral(":/ordalink/default-instruments.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

std::unique_ptr<SimBus> builtInSimBus()
{
    QString error;
    auto bus = loadSimBus(builtInJson(), QStringLiteral("built-in instrument set"), &error);
    // Q_ASSERT_X stops only debug builds. In a release build a failed load returns null here.
    Q_ASSERT_X(bus, "builtInSimBus", qPrintable(error));
    return bus;
}

} // namespace ordalink::sim

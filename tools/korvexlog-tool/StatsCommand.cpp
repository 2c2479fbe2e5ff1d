// korvexlog-tool stats FILE.bmd [--records A:B | --from TIME --to TIME]
//                     [--activation-energy KJ] [--json]
//
// Prints, per data channel (not the L-Id channel), the figures the diagram's
// measuring cursors show for the same records: number of values, gaps
// (error-marked values), minimum and maximum with their times, mean,
// standard deviation and, for temperature channels (°C, °F, K), the mean
// kinetic temperature. Records are numbered from 1, both ends included;
// TIME is "YYYY-MM-DDTHH:MM:SS" (or a blank for the T) or a day number, and
// --from/--to take the records whose time lies between them. Without a
// selection every record counts. The figures come from the control's own
// statistics code.

#include "StatsCommand.h"

#include "data/BmdFile.h"
#include "data/RecordTimeText.h"
#include "diagram/MeasureStatistics.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kxdata;
using namespace plotvane;

namespace {

const char kStatsUsage[] =
    "usage: korvexlog-tool stats FILE.bmd [--records A:B | --from TIME --to TIME]\n"
    "                            [--activation-energy KJ] [--json]\n"
    "       TIME: YYYY-MM-DDTHH:MM:SS or a day number; records count from 1, both ends included\n";

int statsUsage()
{
    std::fputs(kStatsUsage, stderr);
    return 2;
}

void statsError(const QString& text)
{
    std::fprintf(stderr, "korvexlog-tool: %s\n", text.toLocal8Bit().constData());
}

std::optional<double> parseTime(const QString& text)
{
    QString s = text.trimmed();
    s.replace(QLatin1Char(' '), QLatin1Char('T'));
    const QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return daynumber::fromDateTime(dt);
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

QString number(double v)
{
    return QString::number(v, 'g', 12);
}

QString duration(double days)
{
    // Whole seconds; a day number's resolution is far below a second.
    qint64 s = qRound64(days * 86400.0);
    const bool negative = s < 0;
    s = std::abs(s);
    QString t = QStringLiteral("%1:%2:%3")
                    .arg(s / 3600)
                    .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                    .arg(s % 60, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + t : t;
}

} // namespace

int statsCommand(const QStringList& args)
{
    if (args.isEmpty())
        return statsUsage();
    const QString path = args[0];
    bool json = false;
    double kj = DefaultActivationEnergy;
    std::optional<int32_t> firstRecord, lastRecord;
    std::optional<double> from, to;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString opt = args[i];
        if (opt == "--json") {
            json = true;
            continue;
        }
        if (i + 1 >= args.size())
            return statsUsage();
        const QString v = args[++i];
        if (opt == "--records") {
            const QStringList p = v.split(QLatin1Char(':'));
            bool ok1 = false, ok2 = false;
            if (p.size() != 2)
                return statsUsage();
            firstRecord = p[0].toInt(&ok1);
            lastRecord = p[1].toInt(&ok2);
            if (!ok1 || !ok2 || *firstRecord < 1 || *lastRecord < *firstRecord)
                return statsUsage();
        } else if (opt == "--from" && (from = parseTime(v))) {
        } else if (opt == "--to" && (to = parseTime(v))) {
        } else if (opt == "--activation-energy") {
            bool ok = false;
            kj = v.toDouble(&ok);
            if (!ok || !(kj > 0) || !std::isfinite(kj))
                return statsUsage();
        } else {
            return statsUsage();
        }
    }
    if (firstRecord && (from || to))
        return statsUsage();
    if (from.has_value() != to.has_value())
        return statsUsage();

    MeasurementDataSet set;
    const BmdReadResult res = loadBmd(path, set);
    if (res.status == BmdReadResult::UnknownFormat) {
        statsError(QStringLiteral("%1: not a measurement data file or a newer format version").arg(path));
        return 1;
    }
    if (res.status != BmdReadResult::Ok) {
        statsError(QStringLiteral("%1: %2 (error %3)").arg(path, res.error.description).arg(res.error.number));
        return 1;
    }

    // The selection as 0-based indices first..last; empty when last < first.
    const int64_t n = set.P_Daten_Datensaetze();
    const double* t = set.timeData();
    int64_t first = 0, last = n - 1;
    if (firstRecord) {
        first = *firstRecord - 1;
        last = std::min<int64_t>(*lastRecord, n) - 1;
    } else if (from) {
        double a = *from, b = *to;
        if (a > b)
            std::swap(a, b);
        first = std::lower_bound(t, t + n, a) - t;
        last = (std::upper_bound(t, t + n, b) - t) - 1;
    }
    if (last < first) {
        statsError(QStringLiteral("%1: no records in the selection (the file holds %2)").arg(path).arg(n));
        return 1;
    }

    RecordTimeText times(regional::formats());
    const auto iso = [&](double day) { return times.isoText(day).replace(QLatin1Char(' '), QLatin1Char('T')); };
    const int k = set.DatenKanalzahl();
    std::vector<double> y(static_cast<size_t>(n));

    QJsonObject o;
    o["file"] = QFileInfo(path).absoluteFilePath();
    o["firstRecord"] = static_cast<qint64>(first + 1);
    o["lastRecord"] = static_cast<qint64>(last + 1);
    o["from"] = iso(t[first]);
    o["to"] = iso(t[last]);
    o["durationSeconds"] = qRound64((t[last] - t[first]) * 86400.0);
    o["activationEnergy"] = kj;
    QString text = QStringLiteral("%1\nrecords %2 to %3: %4 to %5 (%6)\n")
                       .arg(QFileInfo(path).absoluteFilePath())
                       .arg(first + 1)
                       .arg(last + 1)
                       .arg(iso(t[first]), iso(t[last]), duration(t[last] - t[first]));
    QJsonArray channels;
    for (int c = 1; c <= k; ++c) {
        if (set.isLidChannel(c))
            continue;
        // Error-marked values are gaps, as in a diagram of the channel.
        const double* v = set.valueData();
        for (int64_t r = 0; r < n; ++r) {
            const double value = v[r * k + (c - 1)];
            y[static_cast<size_t>(r)] = isErrorMarker(value) ? 1e308 : value;
        }
        StatsOptions opts;
        opts.temperature = temperatureUnit(set.DatenEinheit(c));
        opts.activationEnergyKJ = kj;
        const RangeFigures f = walkRange(t, y.data(), first, last, opts);

        QJsonObject ch;
        ch["channel"] = c;
        ch["kind"] = set.DatenMessart(c);
        ch["unit"] = set.DatenEinheit(c);
        ch["count"] = static_cast<qint64>(f.count);
        ch["gaps"] = static_cast<qint64>(f.gaps);
        text += QStringLiteral("channel %1: %2 [%3]\n  values %4, gaps %5\n")
                    .arg(c)
                    .arg(set.DatenMessart(c), set.DatenEinheit(c))
                    .arg(f.count)
                    .arg(f.gaps);
        if (f.hasValues()) {
            ch["minimum"] = QJsonObject{{"value", f.min}, {"record", static_cast<qint64>(f.minIndex + 1)},
                                        {"time", iso(f.minTime)}};
            ch["maximum"] = QJsonObject{{"value", f.max}, {"record", static_cast<qint64>(f.maxIndex + 1)},
                                        {"time", iso(f.maxTime)}};
            ch["mean"] = f.mean;
            ch["standardDeviation"] = f.standardDeviation;
            text += QStringLiteral("  minimum %1 at %2 (record %3)\n  maximum %4 at %5 (record %6)\n"
                                   "  mean %7\n  standard deviation %8\n")
                        .arg(number(f.min), iso(f.minTime))
                        .arg(f.minIndex + 1)
                        .arg(number(f.max), iso(f.maxTime))
                        .arg(f.maxIndex + 1)
                        .arg(number(f.mean), number(f.standardDeviation));
        }
        if (f.meanKinetic) {
            ch["meanKineticTemperature"] = *f.meanKinetic;
            text += QStringLiteral("  mean kinetic temperature %1 %2 (%3 kJ/mol)\n")
                        .arg(number(*f.meanKinetic), set.DatenEinheit(c), number(kj));
        } else {
            ch["meanKineticTemperature"] = QJsonValue::Null;
        }
        channels.append(ch);
    }
    o["channels"] = channels;
    if (json)
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    else
        std::fputs(text.toUtf8().constData(), stdout);
    return 0;
}

// korvexlog-tool record: an instrument on the bus recorded on the PC, as the
// program's "Record on PC" does it (the same recorder, journal and file
// writer), for scripts and machines without a display.
//
//   korvexlog-tool record --bus=demo|demo:FILE.json|serial:DEVICE --address A
//       --interval S --out FILE.bmd [--records N | --duration D]
//       reads every channel of the instrument at base address A every S
//       seconds and prints one line per record: its number, the PC time and
//       the values (the library's text for an error-coded value). Ends
//       after N records or when D has passed (S and D take s, m, h or d), or
//       on SIGINT/SIGTERM, and writes FILE.bmd. A journal beside it
//       (FILE.bmd.kvjournal) holds every record until then.
//   korvexlog-tool record --recover JOURNAL --out FILE.bmd
//       writes every complete record of a journal left by a killed run.
//
// Exit status: 0 the file was written, 1 the instrument or a file failed,
// 2 wrong usage.

#include "RecordCommand.h"

#include "data/BmdFile.h"
#include "devicelink/BusHelpers.h"
#include "devicewindow/InstrumentInfo.h"
#include "ordalink/Ordalink.h"
#include "platform/DayNumber.h"
#include "recording/PcRecorder.h"
#include "recording/RecordTimer.h"
#include "recording/RecordingFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <optional>

namespace {

volatile std::sig_atomic_t stopSignal = 0;
void onStopSignal(int sig)
{
    stopSignal = sig;
}

const char kRecordUsage[] =
    "usage: korvexlog-tool record --bus=demo|demo:FILE.json|serial:DEVICE --address A --interval S\n"
    "                             --out FILE.bmd [--records N | --duration D]\n"
    "       korvexlog-tool record --recover JOURNAL --out FILE.bmd\n"
    "S and D are seconds, or a number followed by s, m, h or d (10m, 2h).\n";

int recordUsage()
{
    std::fputs(kRecordUsage, stderr);
    return 2;
}

void say(FILE* to, const QString& text)
{
    std::fprintf(to, "%s\n", text.toLocal8Bit().constData());
    std::fflush(to);
}

void fail(const QString& text)
{
    say(stderr, QStringLiteral("korvexlog-tool: ") + text);
}

// "90", "90s", "10m", "2h", "1d" as seconds.
std::optional<int64_t> parseSeconds(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    int64_t unit = 1;
    QString digits = text;
    const QChar last = text.back().toLower();
    if (!last.isDigit()) {
        digits.chop(1);
        if (last == QLatin1Char('s'))
            unit = 1;
        else if (last == QLatin1Char('m'))
            unit = 60;
        else if (last == QLatin1Char('h'))
            unit = 3600;
        else if (last == QLatin1Char('d'))
            unit = 86400;
        else
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n <= 0 || n > 100LL * 365 * 86400 / unit)
        return std::nullopt;
    return n * unit;
}

QString isoTime(double day)
{
    return daynumber::toDateTimeUtc(day).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString valueText(double v)
{
    if (buslink::isErrorMarker(v))
        return QLatin1Char('"') + buslink::ValueErrorText(v).trimmed() + QLatin1Char('"');
    return QString::number(v, 'g', 12);
}

int recover(const QString& journal, const QString& out)
{
    const recording::Recovery r = recording::recoverJournal(journal, out);
    switch (r.read.status) {
    case recording::JournalReadResult::NotAJournal:
        fail(QStringLiteral("%1: not a recording journal").arg(journal));
        return 1;
    case recording::JournalReadResult::Failed:
        fail(QStringLiteral("%1: %2 (error %3)").arg(journal, r.read.error.description).arg(r.read.error.number));
        return 1;
    case recording::JournalReadResult::Ok:
        break;
    }
    if (r.read.records == 0) {
        fail(QStringLiteral("%1: the recording has no complete record; nothing written").arg(journal));
        return 1;
    }
    if (r.error) {
        fail(QStringLiteral("%1: %2 (error %3); the journal is kept").arg(out, r.error.description).arg(r.error.number));
        return 1;
    }
    say(stdout, QStringLiteral("recovered %1 records into %2").arg(r.read.records).arg(out));
    return 0;
}

} // namespace

int recordCommand(const QStringList& args)
{
    QString busOption, out, recoverFrom;
    std::optional<int64_t> interval, duration;
    int32_t address = 0, records = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kRecordUsage, stdout);
            return 0;
        }
        if (a.startsWith(QLatin1String("--bus="))) {
            busOption = a.mid(6);
            continue;
        }
        if (i + 1 >= args.size())
            return recordUsage();
        const QString v = args[++i];
        bool ok = true;
        if (a == QLatin1String("--bus"))
            busOption = v;
        else if (a == QLatin1String("--address"))
            address = v.toInt(&ok);
        else if (a == QLatin1String("--interval"))
            ok = (interval = parseSeconds(v)).has_value();
        else if (a == QLatin1String("--duration"))
            ok = (duration = parseSeconds(v)).has_value();
        else if (a == QLatin1String("--records"))
            ok = (records = v.toInt(&ok)) > 0 && ok;
        else if (a == QLatin1String("--out"))
            out = v;
        else if (a == QLatin1String("--recover"))
            recoverFrom = v;
        else
            return recordUsage();
        if (!ok)
            return recordUsage();
    }
    if (out.isEmpty())
        return recordUsage();
    if (!recoverFrom.isEmpty())
        return recover(recoverFrom, out);
    if (busOption.isEmpty() || address < 1 || address > 32767 || !interval || (records > 0 && duration))
        return recordUsage();
    if (*interval < recording::kMinIntervalSeconds || *interval > recording::kMaxIntervalSeconds) {
        fail(QStringLiteral("the interval must lie between 1 s and 24 h"));
        return 2;
    }

    QString error;
    std::unique_ptr<ordalink::Bus> bus = ordalink::createBus(busOption, &error);
    if (!bus) {
        fail(error);
        return 2;
    }
    ordalink::install(std::move(bus));
    int16_t ports[ordalink::kPortListSize] = {};
    int16_t portCount = 0;
    ordalink::bus().SearchForComPorts(ports, portCount);
    const int16_t port = portCount > 0 ? ports[0] : 1;
    const int16_t opened = buslink::OpenInterface(port);
    if (opened < 0) {
        fail(buslink::BusStatusText(opened));
        return 1;
    }

    const auto base = static_cast<int16_t>(address);
    kxdata::MeasurementDataSet set;
    if (!devicewindow::describeInstrument(base, set, &error)) {
        fail(QStringLiteral("address %1: %2").arg(base).arg(error));
        return 1;
    }
    if (kxdata::FileError e = recording::prepareRecordingSet(set, static_cast<int32_t>(*interval))) {
        fail(QStringLiteral("address %1: %2").arg(base).arg(e.description));
        return 1;
    }

    recording::RecordOptions o;
    o.base = base;
    o.intervalSeconds = static_cast<int32_t>(*interval);
    o.maxRecords = records;
    o.maxDurationSeconds = duration.value_or(0);
    o.target = QFileInfo(out).absoluteFilePath();
    o.caption = QStringLiteral("%1 (%2)").arg(set.P_LoggerTyp).arg(base);
    recording::PcRecorder rec(set, o);
    if (kxdata::FileError e = rec.start()) {
        fail(QStringLiteral("%1: %2 (error %3)").arg(rec.options().journal, e.description).arg(e.number));
        return 1;
    }
    recording::registerJournal(rec.options().journal);

    int exitCode = 0;
    bool finished = false;
    auto finish = [&](const kxdata::FileError& e) {
        if (finished)
            return;
        finished = true;
        if (e) {
            fail(QStringLiteral("%1: %2 (error %3); every record is kept in %4")
                     .arg(out, e.description)
                     .arg(e.number)
                     .arg(rec.options().journal));
            exitCode = 1;
        } else {
            recording::unregisterJournal(rec.options().journal);
            say(stderr, QStringLiteral("%1 records written to %2").arg(rec.records()).arg(out));
        }
        QCoreApplication::exit(exitCode);
    };

    QObject::connect(&rec, &recording::PcRecorder::recorded, [&](int32_t n) {
        QStringList line{QString::number(n), isoTime(set.Daten_T(n))};
        for (int c = 1; c <= set.DatenKanalzahl(); ++c)
            line << valueText(set.Daten_Y(c, n));
        say(stdout, line.join(QLatin1Char('\t')));
    });
    QObject::connect(&rec, &recording::PcRecorder::stateChanged, [&] {
        if (rec.state() == recording::PcRecorder::State::Waiting)
            say(stderr, QStringLiteral("waiting: the instrument at address %1 does not answer").arg(base));
        if (rec.state() == recording::PcRecorder::State::Failed && rec.failedOnJournal()) {
            fail(QStringLiteral("%1: %2 (error %3); recording stopped")
                     .arg(rec.options().journal, rec.failure().description)
                     .arg(rec.failure().number));
            // The records are still in memory: the file may yet take them.
            QTimer::singleShot(0, &rec, [&] { finish(rec.stop()); });
        }
    });
    QObject::connect(&rec, &recording::PcRecorder::ended, finish);

    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    QTimer signalWatch;
    QObject::connect(&signalWatch, &QTimer::timeout, [&] {
        if (stopSignal == 0)
            return;
        signalWatch.stop();
        finish(rec.stop());
    });
    signalWatch.start(50);

    recording::RecordTimer timer(&rec);
    timer.start();
    if (!rec.running()) { // ended or failed at the first tick
        finish(rec.stop());
        return exitCode;
    }
    return QCoreApplication::exec();
}

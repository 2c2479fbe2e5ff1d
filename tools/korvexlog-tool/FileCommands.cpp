#include "FileCommands.h"

#include "ToolCommon.h"

#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/RecordTimeText.h"
#include "platform/PathText.h"
#include "platform/RegionalFormats.h"
#include "shell/ProgramVersion.h"
#include "shell/Texts.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <memory>

using namespace kxdata;

namespace tool {

namespace {

QString isoTime(RecordTimeText& times, double day)
{
    return times.isoText(day).replace(QLatin1Char(' '), QLatin1Char('T'));
}

} // namespace

// Reads only what it prints: the header, the comment, the L-Id texts and
// the first and last timestamps, not the records.
int info(const QString& path)
{
    BmdInfo summary;
    const BmdReadResult res = loadBmdInfo(path, summary);
    if (!checkRead(path, res))
        return 1;
    const MeasurementDataSet& set = summary.set;
    RecordTimeText times(regional::formats());
    QJsonObject o;
    o["file"] = QFileInfo(path).absoluteFilePath();
    o["magic"] = res.magic;
    o["withLid"] = res.withLid;
    o["version"] = res.version;
    o["instrumentChannels"] = set.GeraeteKanalzahl();
    o["instrumentId"] = set.GeraeteID;
    o["instrumentIdHex"] = QStringLiteral("%1").arg(static_cast<uint32_t>(set.GeraeteID), 8, 16, QLatin1Char('0')).toUpper();
    o["instrumentType"] = set.P_LoggerTyp;
    o["dataChannels"] = set.DatenKanalzahl();
    o["records"] = summary.records;
    o["cyclic"] = set.DatenZyklisch != 0;
    o["intervalSeconds"] = set.DatenZykluszeit;
    const double first = summary.first;
    const double last = summary.last;
    o["first"] = QJsonObject{{"iso", isoTime(times, first)}, {"dayNumber", first}};
    o["last"] = QJsonObject{{"iso", isoTime(times, last)}, {"dayNumber", last}};
    QJsonArray channels;
    for (int c = 1; c <= set.DatenKanalzahl(); ++c) {
        QJsonObject ch;
        ch["channel"] = c;
        ch["lid"] = set.isLidChannel(c);
        ch["unitCode"] = set.channel(c).DatenEinheitCode;
        ch["unitText"] = set.DatenEinheit(c);
        ch["kindText"] = set.DatenMessart(c);
        channels.append(ch);
    }
    o["channels"] = channels;
    QJsonArray instrument;
    for (int i = 1; i <= set.GeraeteKanalzahl(); ++i) {
        const InstrumentChannel& ic = set.instrumentChannel(i);
        instrument.append(QJsonObject{{"channel", i},
                                      {"unitCode", ic.KanalEinheitCode},
                                      {"unitText", ic.KanalEinheit},
                                      {"kindCode", ic.KanalMessartCode},
                                      {"kindText", ic.KanalMessart},
                                      {"decimals", ic.KanalDezimalstellen},
                                      {"rangeMin", ic.KanalBereichMin},
                                      {"rangeMax", ic.KanalBereichMax}});
    }
    o["instrumentChannelList"] = instrument;
    o["comment"] = set.Kommentar;
    QJsonArray lids;
    for (const QString& t : set.LoggerLIDTexte)
        lids.append(t);
    o["lidTexts"] = lids;
    std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    return 0;
}

int csv(const QStringList& args)
{
    if (args.size() < 2)
        return usage();
    const QString in = args[0];
    const QString out = args[1];
    ExportSettings st = ExportSettings::defaults(regional::formats().decimalSeparator);
    QString language = QStringLiteral("ENG");
    const std::map<QString, int16_t> dividers{{"comma", 0}, {"tab", 1}, {"semicolon", 2}, {"space", 3}};
    const std::map<QString, int16_t> eols{{"none", 0}, {"cr", 1}, {"lf", 2}, {"crlf", 3}};
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString opt = args[i];
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        if (opt == "--divider" && dividers.count(v)) {
            st.columnDivider = dividers.at(v);
        } else if (opt == "--decimal" && (v == "comma" || v == "point")) {
            st.decimalPoint = v == "comma" ? 1 : 2;
        } else if (opt == "--eol" && eols.count(v)) {
            st.endOfLine = eols.at(v);
        } else if (opt == "--date" && (v == "number" || v == "text" || v == "iso")) {
            st.dateFormat = v == "text" ? -1 : 0;
            st.dateFormatUnix = v == "iso" ? -1 : 0;
        } else if (opt == "--language" && texts::isLanguageCode(v)) {
            language = v;
        } else {
            return usage();
        }
    }
    texts::setLanguageOffset(texts::offsetForLanguageCode(language));

    // The records go from the file to the CSV a piece at a time, so a file
    // of any size is exported in a few megabytes of memory; the output is
    // opened once the file's description has been read and checked.
    const QString caption = ShortenPath(QFileInfo(in).absoluteFilePath(), 100);
    const ExportContext ctx = ExportContext::forProgram(caption);
    QSaveFile file(out);
    file.setDirectWriteFallback(false);
    MeasurementDataSet set;
    std::unique_ptr<CsvPieceWriter> writer;
    bool openFailed = false;
    auto start = [&] {
        openFailed = !file.open(QIODevice::WriteOnly);
        if (!openFailed)
            writer = std::make_unique<CsvPieceWriter>(set, st, ctx, file);
        return !openFailed;
    };
    const BmdReadResult res =
        loadBmdPieces(in, set, [&](int64_t first, int64_t count, const double* values, const double* times) {
            return (writer || start()) && writer->records(first, count, values, times);
        });
    if (!checkRead(in, res))
        return 1; // an output begun is dropped with `file`
    if (!writer && !openFailed)
        start();
    if (openFailed) {
        error(QStringLiteral("%1: %2").arg(out, file.errorString()));
        return 1;
    }
    const FileError e = writer->finish();
    if (e) {
        file.cancelWriting();
        error(QStringLiteral("%1: %2").arg(out, e.description));
        return 1;
    }
    if (!file.commit()) {
        error(QStringLiteral("%1: %2").arg(out, file.errorString()));
        return 1;
    }
    return 0;
}

std::optional<int> runFileCommand(const QString& command, const QStringList& args)
{
    if (command.isEmpty())
        return usage();
    if ((command == "--help" || command == "-h") && args.isEmpty())
        return help();
    if (command == "--version" && args.isEmpty()) {
        printProgramVersion("korvexlog-tool");
        return 0;
    }
    if (command == "info" && args.size() == 1)
        return info(args[0]);
    if (command == "csv")
        return csv(args);
    return std::nullopt;
}

} // namespace tool

// korvexlog-tool: batch work on measurement data files.
//
//   korvexlog-tool info FILE.bmd
//       prints a JSON summary of the file.
//   korvexlog-tool csv FILE.bmd OUT.csv [--divider comma|tab|semicolon|space]
//       [--decimal comma|point] [--eol none|cr|lf|crlf] [--date number|text|iso]
//       [--language DEU|ENG|CZH|SPA|FRA]
//       writes the bytes the program's export writes for a window opened on
//       FILE.bmd with these settings. Options not given take the export's
//       defaults (semicolon, the decimal point of the user's locale, CR LF,
//       day numbers) and English texts. The window caption is the file's
//       absolute path shortened as the program shortens captions.
//
// Unit, kind and error texts come from the bus library's helpers (the demo
// bus's texts). Exit status: 0 success, 1 a file could not be read or
// written, 2 wrong usage.

#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataTexts.h"
#include "data/RecordTimeText.h"
#include "platform/PathText.h"
#include "platform/RegionalFormats.h"
#include "shell/ProgramVersion.h"
#include "shell/Texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <map>

using namespace kxdata;

namespace {

const char kUsage[] =
    "usage: korvexlog-tool info FILE.bmd\n"
    "       korvexlog-tool csv FILE.bmd OUT.csv [--divider comma|tab|semicolon|space]\n"
    "                          [--decimal comma|point] [--eol none|cr|lf|crlf]\n"
    "                          [--date number|text|iso] [--language DEU|ENG|CZH|SPA|FRA]\n"
    "       korvexlog-tool --help | --version\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int help()
{
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "Works on KorvexLog measurement data files (.bmd) with the program's own reader\n"
               "and exporter.\n"
               "  info   prints a JSON summary: channels, records, first and last time, comment,\n"
               "         L-Id texts\n"
               "  csv    writes the CSV export the program writes for the file; options not\n"
               "         given take the export's defaults (semicolon, the locale's decimal\n"
               "         separator, CR LF, day numbers) and English texts\n"
               "\n"
               "Exit status: 0 success, 1 a file could not be read or written, 2 wrong usage.\n",
               stdout);
    return 0;
}

void error(const QString& text)
{
    std::fprintf(stderr, "korvexlog-tool: %s\n", text.toLocal8Bit().constData());
}

bool load(const QString& path, MeasurementDataSet& set, BmdReadResult& res)
{
    res = loadBmd(path, set);
    if (res.status == BmdReadResult::UnknownFormat) {
        error(QStringLiteral("%1: not a measurement data file or a newer format version").arg(path));
        return false;
    }
    if (res.status != BmdReadResult::Ok) {
        error(QStringLiteral("%1: %2 (error %3)").arg(path, res.error.description).arg(res.error.number));
        return false;
    }
    return true;
}

QString isoTime(RecordTimeText& times, double day)
{
    return times.isoText(day).replace(QLatin1Char(' '), QLatin1Char('T'));
}

int info(const QString& path)
{
    MeasurementDataSet set;
    BmdReadResult res;
    if (!load(path, set, res))
        return 1;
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
    o["records"] = set.P_Daten_Datensaetze();
    o["cyclic"] = set.DatenZyklisch != 0;
    o["intervalSeconds"] = set.DatenZykluszeit;
    const double first = set.Daten_T(1);
    const double last = set.Daten_T(set.P_Daten_Datensaetze());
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
        } else if (opt == "--language" && QStringList{"DEU", "ENG", "CZH", "SPA", "FRA"}.contains(v)) {
            language = v;
        } else {
            return usage();
        }
    }
    texts::setLanguageOffset(texts::offsetForLanguageCode(language));

    MeasurementDataSet set;
    BmdReadResult res;
    if (!load(in, set, res))
        return 1;
    const QString caption = ShortenPath(QFileInfo(in).absoluteFilePath(), 100);
    QSaveFile file(out);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        error(QStringLiteral("%1: %2").arg(out, file.errorString()));
        return 1;
    }
    const FileError e = exportCsv(set, st, ExportContext::forProgram(caption), file);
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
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
    return usage();
}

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
//   korvexlog-tool print FILE.bmd OUT.pdf [--report table|diagram]
//       [--records FIRST:LAST] [--orientation portrait|landscape]
//       [--margins TOP,BOTTOM,LEFT,RIGHT] [--no-printdate] [--no-comment]
//       [--no-info] [--no-path] [--language DEU|ENG|CZH|SPA|FRA]
//       prints the program's table report (or a diagram report of every
//       data channel) of a window opened on FILE.bmd into a PDF on A4, with
//       the print dialog's default choices unless told otherwise. Records
//       are numbered from 1, both ends included. Margins the dialog would
//       refuse are refused with its texts, and no PDF is written. A range
//       that holds no record (e.g. 600:700 of 500 records) is said on stderr;
//       the PDF holds the table's heading rows alone, and the status is 0.
//
// Unit, kind and error texts come from the bus library's helpers (the demo
// bus's texts). Exit status: 0 success (also for an empty record range,
// with its warning), 1 a file could not be read or written, 2 wrong usage.

#include "RecordCommand.h"
#include "StatsCommand.h"

#include "data/BmdFile.h"
#include "data/CsvExport.h"
#include "data/DataTexts.h"
#include "data/RecordTimeText.h"
#include "devicewindow/LiveValues.h"
#include "diagram/Diagram.h"
#include "platform/PathText.h"
#include "platform/HeadlessUi.h"
#include "print/PrintJob.h"
#include "print/PrintSettings.h"
#include "print/ReportLayout.h"
#include "platform/RegionalFormats.h"
#include "shell/ProgramVersion.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <memory>

using namespace kxdata;

namespace {

const char kUsage[] =
    "usage: korvexlog-tool info FILE.bmd\n"
    "       korvexlog-tool csv FILE.bmd OUT.csv [--divider comma|tab|semicolon|space]\n"
    "                          [--decimal comma|point] [--eol none|cr|lf|crlf]\n"
    "                          [--date number|text|iso] [--language DEU|ENG|CZH|SPA|FRA]\n"
    "       korvexlog-tool print FILE.bmd OUT.pdf [--report table|diagram] [--records FIRST:LAST]\n"
    "                          [--orientation portrait|landscape] [--margins TOP,BOTTOM,LEFT,RIGHT]\n"
    "                          [--no-printdate] [--no-comment] [--no-info] [--no-path]\n"
    "                          [--language DEU|ENG|CZH|SPA|FRA]\n"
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
               "  print  writes the program's table report (or a diagram of every data channel)\n"
               "         as a PDF on A4 with the print dialog's defaults; records are numbered\n"
               "         from 1, both ends included; a range that holds no record is said on\n"
               "         stderr and prints the heading rows alone\n"
               "\n"
               "Exit status: 0 success (also for a record range that holds no record), 1 a file\n"
               "could not be read or written, margins refused or a report that does not fit the\n"
               "page (no PDF is left behind), 2 wrong usage.\n",
               stdout);
    return 0;
}

void error(const QString& text)
{
    std::fprintf(stderr, "korvexlog-tool: %s\n", text.toLocal8Bit().constData());
}

bool checkRead(const QString& path, const BmdReadResult& res)
{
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

bool load(const QString& path, MeasurementDataSet& set, BmdReadResult& res)
{
    res = loadBmd(path, set);
    return checkRead(path, res);
}

QString isoTime(RecordTimeText& times, double day)
{
    return times.isoText(day).replace(QLatin1Char(' '), QLatin1Char('T'));
}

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

// Messages of the program's code go to standard error; nothing waits for
// a person.
class ConsoleUi : public ui::HeadlessUi {
public:
    ui::Answer message(QWidget*, const QString& text, ui::Icon, const QString&, ui::Buttons) override
    {
        error(text);
        return ui::Answer::Ok;
    }
};

// A diagram of every data channel of the set (not the L-Id channel), as the
// program plots a channel: error-marked values become holes.
void fillDiagram(Diagram& d, const MeasurementDataSet& set, const QString& caption)
{
    const int32_t n = set.P_Daten_Datensaetze();
    QList<double> x(n);
    for (int32_t r = 1; r <= n; ++r)
        x[r - 1] = set.Daten_T(r);
    const bool batched = d.IsBatched();
    d.setIsBatched(true);
    for (int c = 1; c <= set.DatenKanalzahl(); ++c) {
        if (set.isLidChannel(c))
            continue;
        QList<double> y(n);
        for (int32_t r = 1; r <= n; ++r) {
            const double v = set.Daten_Y(c, r);
            y[r - 1] = isErrorMarker(v) ? 1e308 : v;
        }
        d.SeriesAdd(caption, 0, 1, static_cast<short>(c), n, QVariant::fromValue(x), QVariant::fromValue(y),
                    set.DatenEinheit(c), set.DatenMessart(c), false, 0, 0);
    }
    d.ZoomAll();
    d.setIsBatched(batched);
}

bool parseRecords(const QString& v, int32_t& first, int32_t& last)
{
    const QStringList parts = v.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    first = parts[0].toInt(&ok1);
    last = parts[1].toInt(&ok2);
    // LAST = FIRST - 1 asks for an empty table.
    return ok1 && ok2 && first >= 1 && last >= first - 1;
}

int printReport(const QStringList& args)
{
    if (args.size() < 2)
        return usage();
    const QString in = args[0];
    const QString out = args[1];
    print::PrintSettings st; // the dialog's defaults
    print::ReportOptions options;
    QString language = QStringLiteral("ENG");
    bool diagram = false;
    bool allRecords = true;
    int32_t first = 1, last = 0;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString opt = args[i];
        if (opt == "--no-printdate") {
            options.printDate = false;
            continue;
        }
        if (opt == "--no-comment") {
            options.remark = false;
            continue;
        }
        if (opt == "--no-info") {
            options.info = false;
            continue;
        }
        if (opt == "--no-path") {
            options.path = false;
            continue;
        }
        if (i + 1 >= args.size())
            return usage();
        const QString v = args[++i];
        if (opt == "--report" && (v == "table" || v == "diagram")) {
            diagram = v == "diagram";
        } else if (opt == "--records" && parseRecords(v, first, last)) {
            allRecords = false;
        } else if (opt == "--orientation" && (v == "portrait" || v == "landscape")) {
            st.orientation = v == "portrait" ? 1 : 2;
        } else if (opt == "--margins" && v.split(QLatin1Char(',')).size() == 4) {
            const QStringList m = v.split(QLatin1Char(','));
            st.spaceTop = m[0];
            st.spaceBottom = m[1];
            st.spaceLeft = m[2];
            st.spaceRight = m[3];
        } else if (opt == "--language" && texts::isLanguageCode(v)) {
            language = v;
        } else {
            return usage();
        }
    }
    texts::setLanguageOffset(texts::offsetForLanguageCode(language));
    ConsoleUi console;
    ui::install(&console);
    struct Restore {
        ~Restore() { ui::install(nullptr); }
    } restore;

    MeasurementDataSet set;
    BmdReadResult res;
    if (!load(in, set, res))
        return 1;
    set.ZahlenformateBestimmen();

    const QPageLayout::Orientation orientation =
        st.orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    std::unique_ptr<print::PrintJob> job = print::PrintJob::forPdf(out, orientation);
    const QString margins[4] = {st.spaceTop, st.spaceBottom, st.spaceLeft, st.spaceRight};
    const print::MarginCheck check = print::RaenderPruefen(job->pageSizeMm(), margins);
    if (!check.ok) {
        error(texts::T(check.text));
        return 1;
    }

    const QString path = QFileInfo(in).absoluteFilePath();
    print::ReportResult result;
    if (!diagram) {
        print::ReportWindow w;
        w.MyName = ShortenPath(path, 100);
        w.P_DatenDatei = true;
        w.DatenKommentar = set.DatenKommentar();
        w.P_LoggerID = set.GeraeteID;
        w.P_LoggerTyp = set.P_LoggerTyp;
        w.DatenAnzeigebereich = devicewindow::DatenAnzeigebereich(set);
        if (allRecords) {
            first = 1;
            last = set.P_Daten_Datensaetze();
        }
        last = std::min(last, set.P_Daten_Datensaetze());
        if (first > last)
            error(QStringLiteral("--records %1: the range holds no record (the file has %2); the table is printed "
                                 "without record rows")
                      .arg(args[args.indexOf(QStringLiteral("--records")) + 1])
                      .arg(set.P_Daten_Datensaetze()));
        result = print::printTable(*job, check.frame, options, w, set, first, last);
    } else {
        if (!allRecords)
            error(QStringLiteral("--records applies to the table report; the diagram shows every record"));
        Diagram control;
        control.resize(1200, 800);
        control.SetLanguage(static_cast<short>(texts::languageOffset()));
        control.setTimeZoneDeactivated(true);
        const QString caption = ShortenPath(path, 100);
        fillDiagram(control, set, caption);
        control.setTitel(QFileInfo(in).fileName());
        print::DiagramReportSource source;
        source.window.MyName = control.Titel();
        source.window.deviceWindow = false;
        source.diagram = &control;
        source.sourceWindow = [&](int) -> std::optional<print::DiagramSourceBlock> {
            print::DiagramSourceBlock b;
            b.P_DatenDatei = true;
            b.caption = caption;
            b.lbl_Typ = set.typeLabel();
            b.DatenAnzeigebereich = devicewindow::DatenAnzeigebereich(set);
            b.DatenKommentar = set.DatenKommentar();
            return b;
        };
        options.path = false;
        result = print::printDiagram(*job, check.frame, options, source);
    }
    if (result.error)
        error(QStringLiteral("%1: error %2: %3").arg(out).arg(result.error.number).arg(result.error.description));
    if (!result.ok) {
        error(texts::T(diagram ? 1725 : 1726));
        return 1;
    }
    return 0;
}

} // namespace

int readoutCommand(const QStringList& args);

int main(int argc, char** argv)
{
    // The print command draws with the program's fonts and may host a
    // diagram control: it needs the GUI classes, but no screen.
    const bool gui = argc > 1 && qstrcmp(argv[1], "print") == 0;
    if (gui && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app;
    if (gui)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if ((command == "--help" || command == "-h") && args.isEmpty())
        return help();
    if (command == "--version" && args.isEmpty()) {
        printProgramVersion("korvexlog-tool");
        return 0;
    }
    if (command == "print")
        return printReport(args);
    if (command == "record")
        return recordCommand(args);
    if (command == "readout")
        return readoutCommand(args); // ReadoutCommand.cpp
    if (command == "info" && args.size() == 1)
        return info(args[0]);
    if (command == "csv")
        return csv(args);
    if (command == "stats")
        return statsCommand(args);
    return usage();
}

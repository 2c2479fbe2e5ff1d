#include "ToolCommon.h"

#include <cstdio>

using namespace kxdata;

namespace tool {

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
    "       korvexlog-tool stats FILE.bmd [--records A:B | --from TIME --to TIME]\n"
    "                          [--activation-energy KJ] [--json]\n"
    "       korvexlog-tool record --bus=BUS --address A --interval S --out FILE.bmd\n"
    "                          [--records N | --duration D]\n"
    "       korvexlog-tool record --recover JOURNAL --out FILE.bmd\n"
    "       korvexlog-tool readout --bus=BUS --out DIR [OPTION]...\n"
    "       korvexlog-tool --help | --version\n";

} // namespace

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

int help()
{
    std::fputs(kUsage, stdout);
    std::fputs("\n"
               "Works on KorvexLog measurement data files (.bmd) and the instruments on the bus\n"
               "with the program's own code.\n"
               "  info   prints a JSON summary: channels, records, first and last time, comment,\n"
               "         L-Id texts\n"
               "  csv    writes the CSV export the program writes for the file; options not\n"
               "         given take the export's defaults (semicolon, the locale's decimal\n"
               "         separator, CR LF, day numbers) and English texts\n"
               "  print  writes the program's table report (or a diagram of every data channel)\n"
               "         as a PDF on A4 with the print dialog's defaults; records are numbered\n"
               "         from 1, both ends included; a range that holds no record is said on\n"
               "         stderr and prints the heading rows alone\n"
               "  stats  prints per channel the measuring cursors' figures for all records or a\n"
               "         part: values, gaps, minimum and maximum with their times, mean,\n"
               "         standard deviation, mean kinetic temperature of temperature channels\n"
               "  record records an instrument on the bus on the PC into FILE.bmd (BUS: demo,\n"
               "         demo:FILE.json or serial:DEVICE); --recover writes the file from the\n"
               "         journal of a recording that was cut off\n"
               "  readout reads the loggers on the bus into DIR, one verified file per\n"
               "         recording; korvexlog-tool readout --help tells its options\n"
               "See korvexlog-tool(1) for every option.\n"
               "\n"
               "Exit status: 0 success (also for a record range that holds no record), 1 a file\n"
               "could not be read or written, margins refused, a report that does not fit the\n"
               "page (no PDF is left behind) or an instrument that failed, 2 wrong usage.\n",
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

} // namespace tool

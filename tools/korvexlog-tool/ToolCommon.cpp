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

} // namespace tool

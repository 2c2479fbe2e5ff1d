#pragma once
// Export of a measurement data set as delimited text for spreadsheets:
// settings in, bytes out. The texts of the file come in through an
// ExportContext so the program and the command-line tool write the same bytes.

#include "data/FileError.h"
#include "data/MeasurementDataSet.h"
#include "platform/RegionalFormats.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace kxdata {

struct ExportSettings {
    // Values as the settings store keeps them (section "Exportsettings").
    int16_t columnDivider = 2;  // 0 ",", 1 tab, 2 ";", 3 " "
    int16_t decimalPoint = 2;   // 1 ",", 2 "."
    int16_t endOfLine = 3;      // bit 0 CR, bit 1 LF
    int16_t dateFormat = 1;     // -1: date and time as texts in two columns
    int16_t dateFormatUnix = 0; // -1: one column "YYYY-MM-DD HH:MM:SS"

    enum class DateMode { Text, SingleColumn, Number };
    DateMode dateMode() const;
    QByteArray divider() const;
    QByteArray endOfLineText() const;
    char decimalChar() const { return decimalPoint == 1 ? ',' : '.'; }

    // The defaults, the decimal point after the system's separator.
    static ExportSettings defaults(QChar systemDecimalSeparator);
};

struct ExportContext {
    QString caption;       // the window caption
    QString productName = QStringLiteral("KorvexLog");
    QString versionText;   // "V3.60"
    RegionalFormats formats;
    // Text n of the string table in the current language.
    std::function<QString(int)> text;

    // The program's context: string table, regional formats, version text.
    static ExportContext forProgram(const QString& caption);
};

// The program's version text as exports carry it: "V", major, ".", minor and
// revision run together (3.6.0 gives V3.60).
QString programVersionText();

// v rounded to 6 decimals: a sign position (blank or "-"), the integer
// digits and, for a fraction, the decimal point and its digits without
// trailing zeros.
QByteArray ExportNumberText(double v, char decimalPoint);
void appendExportNumber(QByteArray& out, double v, char decimalPoint);

// Writes the whole export to `out`.
FileError exportCsv(const MeasurementDataSet& set, const ExportSettings& settings, const ExportContext& ctx,
                    QIODevice& out);
QByteArray exportCsvBytes(const MeasurementDataSet& set, const ExportSettings& settings,
                          const ExportContext& ctx);

} // namespace kxdata

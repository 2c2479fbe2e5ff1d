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
#include <memory>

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

// The same export for records that come a piece at a time (readBmdPieces),
// so that a file need not be held whole to be exported: `set` gives the
// channels, texts and comment (it need hold no records), the header goes
// out at once, each records() call adds its records' lines. The bytes are
// those exportCsv writes for the set with the records.
class CsvPieceWriter {
public:
    CsvPieceWriter(const MeasurementDataSet& set, const ExportSettings& settings, const ExportContext& ctx,
                   QIODevice& out);
    ~CsvPieceWriter();
    CsvPieceWriter(const CsvPieceWriter&) = delete;
    CsvPieceWriter& operator=(const CsvPieceWriter&) = delete;

    // Records first + 1 .. first + count in order: `values` holds k values
    // per record (as the set holds them), `times` their times. False when
    // writing failed (finish() says why).
    bool records(int64_t first, int64_t count, const double* values, const double* times);
    // Writes out what is left; the error of the first failed write.
    FileError finish();

private:
    struct State;
    friend FileError exportCsv(const MeasurementDataSet&, const ExportSettings&, const ExportContext&, QIODevice&);
    std::unique_ptr<State> s_;
};
QByteArray exportCsvBytes(const MeasurementDataSet& set, const ExportSettings& settings,
                          const ExportContext& ctx);

} // namespace kxdata

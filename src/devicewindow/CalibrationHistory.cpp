#include "devicewindow/CalibrationHistory.h"

#include "data/AtomicFile.h"
#include "devicelink/BusHelpers.h"
#include "data/FileDialogs.h"
#include "data/FileError.h"
#include "logger/LoggerState.h"
#include "ordalink/Ordalink.h"
#include "platform/AnsiCodec.h"
#include "platform/RegionalFormats.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

using texts::T;

namespace devicewindow {

namespace {

constexpr int16_t kCalibrationMemory = 248;
constexpr double kSelectBank = 256;
constexpr int32_t kSettingsBank = 0, kHistoryBank = 2;
constexpr double kIntervalWord = 2, kEntryCountWord = 1;

int16_t transmit(int16_t base, double selector, int32_t& lv)
{
    int16_t unused = 0;
    double d = selector;
    return ordalink::bus().OLTransmit(base, kCalibrationMemory, unused, &d, lv);
}

// `value` with `decimals` decimals and the user's decimal separator.
QString fixed(double value, int decimals)
{
    double r = rounding::roundHalfEven(value, decimals);
    if (r == 0.0)
        r = 0.0; // no "-0.000"
    QString t = QString::number(r, 'f', decimals);
    const QChar sep = regional::formats().decimalSeparator;
    if (decimals > 0 && sep != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sep);
    return t;
}

QString padded(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

QString conductivityCell(int mode, double raw)
{
    switch (mode) {
    case 0: return fixed(raw * 10, 3);
    case 1: return fixed(raw, 4);
    case 2: return fixed(raw * 0.1, 5);
    case 3: return fixed(raw * 0.01, 6);
    default: return QString();
    }
}

QString calibrationValueCell(int rangeCode, double w)
{
    const QString mS = QStringLiteral(" mS/cm");
    const QString uS = QStringLiteral(" µS/cm");
    switch (rangeCode) {
    case 0: return fixed(w * 10, 1) + mS;
    case 1: return fixed(w, 0) + mS;
    case 2: return fixed(w * 0.1, 1) + mS;
    case 3: return fixed(w * 0.01, 2) + mS;
    case 4: return fixed(w, 0) + uS;
    case 5: return fixed(w * 0.1, 1) + uS;
    case 6: return fixed(w * 0.01, 2) + uS;
    case 7: return fixed(w * 0.001, 3) + uS;
    default: return QString();
    }
}

struct BusyPointer {
    BusyPointer() { ui::services().setBusyPointer(true); }
    ~BusyPointer() { ui::services().setBusyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

void errPoint(QWidget* parent, int16_t status, const QString& title)
{
    ui::message(parent, QStringLiteral("Fehler ") + QString::number(status) + QStringLiteral(" bei ErrPoint 1"),
                ui::Icon::Critical, title);
}

} // namespace

int calibrationSignedWord(uint16_t w)
{
    // 16001, not 32768: the instrument's own boundary.
    return w < 16001 ? int(w) : int(w) - 65536;
}

QStringList calibrationValueCells(CalibrationGroup group, const CalibrationWords& w)
{
    const double w6 = w[5], w7 = w[6];
    const int w8 = w[7];
    switch (group) {
    case CalibrationGroup::CellConstant:
    case CalibrationGroup::CellCorrection: {
        const double raw = group == CalibrationGroup::CellCorrection ? w6 / 1000.0 : w6 / 10000.0;
        QString cell = conductivityCell(w[4], raw);
        if (group == CalibrationGroup::CellConstant && !cell.isEmpty())
            cell += QStringLiteral(" 1/cm");
        return {cell, calibrationValueCell(w8, w7)};
    }
    case CalibrationGroup::DissolvedOxygen:
    case CalibrationGroup::Oxygen:
        return {fixed(calibrationSignedWord(w[4]), 0), fixed(w6 / 1000.0, 3), fixed(w7 / 1000.0, 3),
                padded(w8, 3) + QStringLiteral(" %")};
    default:
        return {fixed(calibrationSignedWord(w[4]) / 20.0, 2) + QStringLiteral(" mV"),
                fixed(-(w6 / 1000.0), 3) + QStringLiteral(" mV/pH"),
                fixed(-(w7 / 1000.0), 3) + QStringLiteral(" mV/pH"), padded(w8, 3) + QStringLiteral(" %")};
    }
}

int calibrationIntervalMaximum(int32_t identity)
{
    switch (identityCode(identity)) {
    case 0x344: case 0x345: case 0x373: case 0x945:
        return 730;
    default:
        return 366;
    }
}

std::optional<int32_t> calibrationIntervalValue(const QString& text, int32_t identity)
{
    double v = 0;
    if (!ParseNumberText(text, &v) || v < 0 || v != std::floor(v) || v > calibrationIntervalMaximum(identity))
        return std::nullopt;
    return static_cast<int32_t>(v);
}

CalibrationHistory::Outcome CalibrationHistory::load(int16_t base, int32_t identity,
                                                     const std::function<void(int)>& progress, QWidget* parent)
{
    const QString title = QStringLiteral("KalData_laden");
    int32_t lv = kSettingsBank;
    int16_t s = transmit(base, kSelectBank, lv);
    if (s >= 0) {
        lv = 0;
        s = transmit(base, kIntervalWord, lv);
    }
    if (s < 0) {
        errPoint(parent, s, title);
        return Outcome::Failed;
    }
    KalIntervall = lv;
    lv = kHistoryBank;
    s = transmit(base, kSelectBank, lv);
    if (s >= 0) {
        lv = 0;
        s = transmit(base, kEntryCountWord, lv);
    }
    if (s < 0) {
        // A count that could not be read is no empty history.
        errPoint(parent, s, title);
        return Outcome::IntervalOnly;
    }
    reportedEntries = lv;
    KalEintraege = std::clamp(reportedEntries, 0, kCalibrationHistoryMax);
    rows.clear();
    entriesRead = 0;
    const CalibrationGroup group = calibrationGroup(identity);
    int whole = 0;
    for (int i = 1; i <= KalEintraege; ++i) {
        CalibrationWords w{};
        bool complete = true;
        int16_t lost = 0;
        for (int k = 0; k < 8; ++k) {
            lv = 0;
            s = transmit(base, 8.0 * (i - 1) + 2 + k, lv);
            if (s < 0) {
                complete = false;
                QString text = QStringLiteral("Fehler ") + QString::number(s) + QStringLiteral(" bei ") +
                               QString::number(i);
                if (buslink::isConnectionLost(s)) {
                    // No more asking: one box for the rest, not one per word.
                    lost = s;
                    text += QLatin1Char('\n') + T(1632) + QLatin1Char(' ') + QString::number(i) +
                            (i < KalEintraege ? QStringLiteral(" - ") + QString::number(KalEintraege) : QString());
                }
                ui::message(parent, text, ui::Icon::None, T(1000));
                if (lost)
                    break;
                continue;
            }
            w[static_cast<size_t>(k)] = static_cast<uint16_t>(lv & 0xFFFF);
        }
        if (lost)
            break;
        if (progress)
            progress(i * 100 / kCalibrationHistoryMax);
        // An entry with a word missing would show made-up values as if the
        // instrument had been calibrated so.
        if (!complete)
            continue;
        double day = 0;
        const bool dated = ordalink::bus().ConvertIntsToDate(w[1], w[0], day) == 0;
        QStringList row{padded(i, 2), dated ? logger::AllgemeinesDatumText(day) : QString()};
        row += calibrationValueCells(group, w);
        rows.push_back(row);
        ++whole;
    }
    entriesRead = whole;
    if (reportedEntries > kCalibrationHistoryMax)
        ui::message(parent, T(1990) + QLatin1Char(' ') + QString::number(reportedEntries), ui::Icon::Information,
                    T(1000));
    return Outcome::Read;
}

int16_t CalibrationHistory::saveInterval(int16_t base, QWidget* parent)
{
    BusyPointer busy;
    int32_t lv = kSettingsBank;
    int16_t s = transmit(base, kSelectBank, lv);
    if (s >= 0) {
        lv = KalIntervall;
        s = transmit(base, kSelectBank + kIntervalWord, lv);
    }
    if (s < 0) {
        errPoint(parent, s, QStringLiteral("KalData_speichern"));
        return s;
    }
    KalIntervall = lv;
    return s;
}

QByteArray CalibrationHistory::fileContent(const QStringList& headings, const QString& programName,
                                           const QString& typeLabel, const QDateTime& now) const
{
    const QLocale& locale = regional::formats().locale;
    const QString eol = QStringLiteral("\r\n");
    QString text;
    text += programName + eol;
    text += locale.toString(now.date(), QLocale::LongFormat) + eol;
    text += locale.toString(now.time(), QLocale::ShortFormat) + eol;
    text += T(1971) + eol;
    text += typeLabel + eol;
    auto addRow = [&](const QStringList& cells) {
        for (int c = 0; c < headings.size(); ++c)
            text += (c < cells.size() ? cells[c] : QString()) + QLatin1Char('\t');
        text += eol;
    };
    addRow(headings);
    for (const QStringList& row : rows)
        addRow(row);
    return ansi::encode(text);
}

int CalibrationHistory::pHHistorieSpeichern(const QString& path, const QStringList& headings,
                                            const QString& typeLabel, QWidget* parent) const
{
    BusyPointer busy;
    const QByteArray content = fileContent(headings, programFileName(), typeLabel, QDateTime::currentDateTime());
    const kxdata::FileError e = kxdata::writeFileAtomically(path, [&](QIODevice& out) -> kxdata::FileError {
        if (out.write(content) == content.size())
            return {};
        if (auto* f = qobject_cast<QFileDevice*>(&out))
            return kxdata::FileError::fromDevice(*f);
        return kxdata::FileError::accessError(out.errorString());
    });
    if (e) {
        ui::message(parent, kxdata::errorMessageText(e), ui::Icon::Critical, T(1006));
        return e.number;
    }
    return 0;
}

int CalibrationHistory::pHHistorieSpeichernUnter(const QStringList& headings, const QString& typeLabel,
                                                 QWidget* parent) const
{
    ui::FileDialogRequest req;
    req.title = T(1006);
    req.filter = kxdata::qtFileFilter(T(1407));
    req.defaultSuffix = QStringLiteral("txt");
    const std::optional<QString> chosen = ui::services().saveFileName(parent, req);
    if (!chosen)
        return 2;
    return pHHistorieSpeichern(*chosen, headings, typeLabel, parent);
}

QString programFileName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("korvexlog") : name;
}

} // namespace devicewindow

#pragma once
// The calibration history of pH, conductivity and oxygen instruments: the
// calibration interval (bank 0, word 2 of the calibration memory) and the
// entries of the history (bank 2: word 1 the number of entries, then eight
// words per entry), decoded by the instrument's group into the rows of the
// calibration tab, and saved as a tab-separated text file.
//
// Code 248 reaches the calibration memory: a selector of 0 to 255 reads that
// word of the selected bank, 256 selects a bank, 256 + n writes word n. The
// entry count comes from the instrument; past entry 16 the word addresses
// would run into the selectors that switch banks and write the memory, so at
// most 16 entries are ever read.

#include "devicewindow/InstrumentInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace devicewindow {

constexpr int kCalibrationHistoryMax = 16;

// One entry's eight words w1 .. w8 (index 0 = w1).
using CalibrationWords = std::array<uint16_t, 8>;

// A signed history word: words of 16001 and more stand for w - 65536.
int calibrationSignedWord(uint16_t w);

// Columns 2 onwards of an entry's row for the instrument's group (four for
// pH and oxygen, two for conductivity); a mode or range code the program does
// not know leaves its cell empty.
QStringList calibrationValueCells(CalibrationGroup group, const CalibrationWords& w);

// The longest calibration interval in days the instrument takes.
int calibrationIntervalMaximum(int32_t identity);
// The interval as typed when it can be stored: a whole number of days from 0
// to the maximum.
std::optional<int32_t> calibrationIntervalValue(const QString& text, int32_t identity);

class CalibrationHistory {
public:
    enum class Outcome {
        Failed,      // selecting a bank or reading the interval failed (reported)
        IntervalOnly, // the interval was read, then the history's bank failed
        Read,        // interval and history read (the history may be empty)
    };

    // Reads interval and history from the instrument at `base`. Failures of
    // single words are reported and the read goes on. `progress` gets the
    // percentage after each entry.
    Outcome load(int16_t base, int32_t identity, const std::function<void(int)>& progress, QWidget* parent);
    // Writes `KalIntervall` to the instrument; on success it holds the value
    // the instrument stored. Returns the status (failures are reported).
    int16_t saveInterval(int16_t base, QWidget* parent);

    int32_t KalIntervall = 0;
    // Entries read (at most 16) and what the instrument reported.
    int32_t KalEintraege = 0;
    int32_t reportedEntries = 0;
    // Entries whose eight words were all read: the rows shown.
    int32_t entriesRead = 0;
    // One row per entry: number, date, then the group's value cells.
    std::vector<QStringList> rows;

    // The text file: program name, today's long date, the time, the title
    // (text 1971) and the type label, then the headings and each row with a
    // tab after every cell; CR LF line ends, single-byte text.
    QByteArray fileContent(const QStringList& headings, const QString& programName, const QString& typeLabel,
                           const QDateTime& now) const;
    // Saves the file (replacing an old one only after a complete write).
    // Returns 0 or the error number; errors are reported.
    int pHHistorieSpeichern(const QString& path, const QStringList& headings, const QString& typeLabel,
                            QWidget* parent) const;
    // Asks for the file, then saves it: the result of pHHistorieSpeichern, or
    // 2 when the dialog was cancelled.
    int pHHistorieSpeichernUnter(const QStringList& headings, const QString& typeLabel, QWidget* parent) const;
};

// The program's file name without extension (line 1 of the history file).
QString programFileName();

} // namespace devicewindow

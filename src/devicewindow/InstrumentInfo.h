#pragma once
// Reading an instrument's identity and channel description, and what the
// identity number decides about the device window (calibration tab and its
// headings, the type label).

#include "data/MeasurementDataSet.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace devicewindow {

// The program holds at most this many instrument channels (the data file's
// limit).
constexpr int kMaxInstrumentChannels = kxdata::kMaxInstrumentChannels;

// The top twelve bits of the identity number.
int identityCode(int32_t identity);

enum class CalibrationGroup { None, PH, CellConstant, CellCorrection, DissolvedOxygen, Oxygen };
// None: the instrument shows no calibration tab.
CalibrationGroup calibrationGroup(int32_t identity);

struct CalibrationColumn {
    QString heading;
    int widthTwips = 0;
};
struct CalibrationLayout {
    QString tabCaption;
    QList<CalibrationColumn> columns;
    int frameWidthTwips = 0; // 0: the frame keeps its designed width
};
// Tab caption and grid headings for the identity; the default (pH) layout
// for every identity outside the conductivity and oxygen groups.
CalibrationLayout calibrationLayout(int32_t identity);

// Type name, " #", the identity as eight upper-case hex digits, " V" and the
// program version (version 23 reads 2.3).
QString typeLabelText(const QString& typeName, int32_t identity, double version10);

// Channel count (command 208). Only status 0 with a count the program can
// hold is accepted; 0 counts as 1.
struct ChannelCount {
    int16_t status = 0;
    int32_t reported = 0;
    int count = 0;   // accepted count, 1 .. kMaxInstrumentChannels
    bool ok = false;
};
ChannelCount acceptChannelCount(int16_t status, int32_t reported);
ChannelCount readChannelCount(int16_t base);
// What a refused count shows: the bus status text, or text 1745 and the
// reported count when the instrument answered with a count out of range.
QString channelCountFailureText(const ChannelCount& c);

struct InstrumentInfo {
    double P_ProgVersion = 0;
    int32_t ProgNummer = 0;
    int32_t GeraeteID = 0;
    QString P_LoggerTyp;
    std::vector<kxdata::InstrumentChannel> channels;
};

// Program version, per-channel description (channel i at base + i - 1) and
// identity. Returns 0, or the status of the request that failed; `info`
// holds what was read up to then.
int16_t readInstrumentInfo(int16_t base, int channelCount, InstrumentInfo& info);

// Channel count, identity and channel description of the instrument at
// `base` into `set`'s instrument description, as a device window reads them
// at its load (for work without a window). False with `failure` holding the
// text to show when the instrument could not be read.
bool describeInstrument(int16_t base, kxdata::MeasurementDataSet& set, QString* failure);

} // namespace devicewindow

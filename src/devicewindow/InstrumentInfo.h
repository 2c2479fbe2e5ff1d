#pragma once
// What the identity number decides about the device window (calibration tab
// and its headings, the type label); the identity reading itself comes from
// the logger folder.

#include "logger/InstrumentIdentity.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace devicewindow {

// The identity reading itself lives with the logger, which reads
// instruments without a window too.
using logger::kMaxInstrumentChannels;
using logger::ChannelCount;
using logger::acceptChannelCount;
using logger::readChannelCount;
using logger::channelCountFailureText;
using logger::InstrumentInfo;
using logger::readInstrumentInfo;
using logger::applyInstrumentInfo;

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

// Channel count, identity and channel description of the instrument at
// `base` into `set`'s instrument description, as a device window reads them
// at its load (for work without a window). False with `failure` holding the
// text to show when the instrument could not be read.
bool describeInstrument(int16_t base, kxdata::MeasurementDataSet& set, QString* failure);

} // namespace devicewindow

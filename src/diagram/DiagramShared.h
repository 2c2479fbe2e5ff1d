#pragma once
// State shared by every Diagram of the process: grid settings and the curve
// style table. (The language offset lives with the string table, the time
// zone state with the time-zone module.)

#include "diagram/PlotvaneExport.h"

#include <QtGlobal>

namespace plotvane {

// Colours are integers with red in the lowest byte, then green, then blue.
inline constexpr quint32 rgbCode(int r, int g, int b)
{
    return quint32(r & 0xff) | (quint32(g & 0xff) << 8) | (quint32(b & 0xff) << 16);
}

inline constexpr int MaxSeriesPerGroup = 15;

struct CurveStyle {
    int linePattern = 2;   // 1 no line, 2 solid, 3 long dash, 4 dotted, 5 short dash, 6 short-long-short, 7 dash-dot
    quint32 lineColor = 0;
    int lineWidth = 1;     // pixels
    int symbolShape = 1;   // 1 none, 2..16
    quint32 symbolColor = 0;
    int symbolSize = 5;
};

// The initial style of a slot (group 1..2, slot 1..15).
PLOTVANE_EXPORT CurveStyle defaultCurveStyle(int group, int slot);

struct GridSettings {
    bool tAuto = true;
    bool y1Auto = true;
    bool y2Auto = true;
    double tCount = 1; // manual time step count
    int tUnit = 0;     // 0 minute, 1 hour, 2 day, 3 month of 30 days
    double y1Interval = 1;
    double y2Interval = 1;
    quint32 tColor = rgbCode(128, 128, 128);
    quint32 yColor = rgbCode(128, 128, 128);
    int tPattern = 2;
    int yPattern = 2;
    int tWidth = 1;
    int yWidth = 1;
};

struct SharedState {
    GridSettings grid;
    // Curve style table: [group - 1][slot - 1].
    CurveStyle curves[2][MaxSeriesPerGroup];
};

PLOTVANE_EXPORT SharedState& shared();

} // namespace plotvane

#pragma once
// The control's keys in the per-user settings store (application "Plotvane"):
// the three switches, the saved symbol shapes, the curve style table, the
// grid lines and intervals, and the fixed period. One module reads and writes
// them; the control decides what goes in and what the values do.

#include "diagram/DiagramShared.h"
#include "diagram/PlotvaneExport.h"

#include <QString>
#include <memory>

class QSettings;

namespace plotvane {

struct DisplaySettings {
    bool cursor = true;
    bool legend = false;
    bool symbols = false;
    // Shapes remembered while symbols are off: [group - 1][slot - 1].
    int savedShapes[2][MaxSeriesPerGroup];
    CurveStyle curves[2][MaxSeriesPerGroup];
    // Grid line styles: index 0 time axis ("_X"), 1 left axis ("_Y").
    struct Line {
        int pattern = 2;
        quint32 color = rgbCode(128, 128, 128);
        int width = 1;
    } gridLines[2];
    int timeGridUnit = 0;
    double timeGridCount = 1;
    double leftInterval = 1;
    double rightInterval = 1;
    int rangeUnit = 0;
    int rangeCount = 1;
    // Measuring: the activation energy of the mean kinetic temperature
    // (kJ/mol) and the read-out panel's height in pixels (0: not yet set).
    double activationEnergy = 83.144;
    int measurePanelHeight = 0;

    DisplaySettings();
};

// The store: $XDG_CONFIG_HOME/KorvexLog/Plotvane.ini.
PLOTVANE_EXPORT std::unique_ptr<QSettings> openDisplayStore();

// Key name + group digit + slot in two digits: ("Color", 2, 15) -> "Color215".
PLOTVANE_EXPORT QString slotKey(const char* name, int group, int slot);

// Reads every key; a missing key keeps the value `defaults` holds, and so
// does a value that is no number. Numbers are read with either decimal
// separator. A "Buttons" value that is no number reads as off.
PLOTVANE_EXPORT DisplaySettings readDisplaySettings(QSettings& store, const DisplaySettings& defaults);
// Writes every key; the "Shape" keys only when `writeShapes`.
PLOTVANE_EXPORT void writeDisplaySettings(QSettings& store, const DisplaySettings& s, bool writeShapes);

} // namespace plotvane

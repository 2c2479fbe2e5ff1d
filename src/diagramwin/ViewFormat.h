#pragma once
// The view file (.kvf) as data: what the sections "MDI", "QDM"n and
// "Diagramm"m hold, read from and written to a private-profile file. No
// windows here: AnsichtSpeichern gathers a View from the open windows and
// writes it, AnsichtLaden reads one and rebuilds the windows from it.
//
// Reading bounds everything a hand-edited or damaged file could inflate:
// section counts, series keys and labels have fixed ceilings, and numbers
// outside the 16- or 32-bit fields they fill are refused.

#include "diagramwin/ViewMeasure.h"
#include "platform/PrivateProfile.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace viewfile {

inline const QString kVersionText = QStringLiteral("1.1");
constexpr double kVersion = 1.1;
// Defaults of keys that are not present.
constexpr int kNotPresent = -32000;
constexpr int kMainNotPresent = -9999;
// Ceilings: device windows numbered in a view (the registry's limit), diagram
// sections, series of one diagram (two axes of 15), labels of one diagram.
constexpr int kMaxDeviceSections = 239;
constexpr int kMaxDiagramSections = 239;
constexpr int kMaxSeriesKeys = 30;
constexpr int kMaxLabels = 99;

// Position and size in twips; kNotPresent where the file has none.
struct Placement {
    int top = kNotPresent;
    int left = kNotPresent;
    int width = kNotPresent;
    int height = kNotPresent;
};

struct MainSection {
    QString version = kVersionText;
    int state = 0; // 0 normal, 1 minimised, 2 maximised
    Placement placement; // written only for state 0; kMainNotPresent when read without
    int deviceCount = 0;  // QDMZahl
    int port = 0;
    int diagramCount = 0; // DiagrammZahl
};

struct DeviceSection {
    int address = 0; // Schnittstelle; 0 for a file window
    QString path;    // Pfad; empty for an instrument window
    int index = 0;
    int tab = -1;
    int records = -1; // Daten
    Placement placement;
};

struct SeriesRef {
    int section = 0; // device section number, 0 when the source is gone
    int channel = 0;
    int kind = 0;    // source form kind; series of another kind are not restored
    bool restorable = true; // false when read with a third field
};

struct Label {
    QString text;
    int group = 0;
    int series = 0;
    int point = 0;
};

struct GroupZoom {
    std::optional<QString> ymin;
    std::optional<QString> ymax;
};

struct DiagramSection {
    int state = kNotPresent;
    Placement placement;
    QString toolbar = QStringLiteral("-1");
    std::vector<SeriesRef> series;
    std::optional<QString> xmin, xmax;
    std::map<int, GroupZoom> zoom; // by group 1, 2
    std::optional<QString> name;
    std::optional<QString> cursor, legend, symbols; // "-1" / "0"
    std::vector<Label> labels;
    std::optional<MeasureKeys> measure; // none in views written before measuring
};

struct View {
    MainSection main;
    std::vector<DeviceSection> devices;   // section n is devices[n - 1]
    std::vector<DiagramSection> diagrams; // section m is diagrams[m - 1]
};

// "Version": readable when present, not empty and its leading number is not
// above 1.1.
bool versionReadable(const QString& version);
// The leading decimal number of a text ("1.1abc" -> 1.1), 0 when none.
double leadingNumber(const QString& text);
// A numeric text as a whole number (blanks around allowed); empty otherwise.
std::optional<long long> wholeNumber(const QString& text);

// "-1" / "0" as the view writes flags, and back (non-zero is true).
QString flagText(bool on);
bool flagValue(const QString& text);

// Zoom values as the user's locale writes them: the general date-time text
// and a double with the user's decimal separator.
QString dateText(double day);
std::optional<double> parseDate(const QString& text);
QString numberText(double value);
std::optional<double> parseNumber(const QString& text);

// Reads the whole view; section counts are bounded by the ceilings above.
// `currentPort` is the default of "Port".
View read(const profile::PrivateProfile& file, int currentPort);
void write(const View& view, profile::PrivateProfile& file);

} // namespace viewfile

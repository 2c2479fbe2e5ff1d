#pragma once
// The logger snapshot a device window keeps of its instrument, the texts of
// its logger panel, and the requests that read it from the bus.
//
// A device window embeds one LoggerState, calls LeseLoggerzustand at load, on
// the clock refresh cadence and after every logger command, and copies
// `panel` into its labels (lbl_LoggerZustand(1), lbl_LoggerZustand(2),
// lbl_Aufzeichnungen, lbl_Datensaetze, lbl_Start, lbl_Stopp) and the
// visibility flags into the recordings labels, tab 1 and grd_Aufzeichnungen.
//
// Flags are 16-bit values, -1 true and 0 false, as everywhere in the program.

#include <QString>
#include <cstdint>
#include <vector>

class QWidget;

namespace logger {

// What the logger panel shows after a state read.
struct LoggerPanelTexts {
    QString Zustand;       // lbl_LoggerZustand(1): state line
    QString Modus;         // lbl_LoggerZustand(2): mode line
    QString Aufzeichnungen; // lbl_Aufzeichnungen: "3 (7 frei)"
    QString Datensaetze;   // lbl_Datensaetze: "120 (max. 16000)", "0 (500 frei)", "---"
    QString Start = QStringLiteral("---"); // lbl_Start
    QString Stopp = QStringLiteral("---"); // lbl_Stopp
    // lbl_cAufzeichnungen and lbl_Aufzeichnungen.
    bool AufzeichnungenLabelsVisible = false;
    // Tab 1 of `Register` and grd_Aufzeichnungen. A failed state read leaves
    // both as they were: `TabVisibilityValid` is then false.
    bool TabVisibilityValid = false;
    bool AufzeichnungenTabVisible = false;
    bool AufzeichnungenGridVisible = false;
};

// One row of grd_Aufzeichnungen (recording i-1 in row i); all texts empty
// when the recording could not be read.
struct AufzeichnungsZeile {
    QString Nr;          // "01"
    QString Datensaetze; // record count
    QString Von;         // time of the first record
    QString Bis;         // time of the last record
    QString Intervall;   // CycleTimeText of the interval
    bool gelesen = false;
};

// Upper bound of the recordings count a multi-recording logger may report;
// larger or negative answers are taken as this bound or 0.
constexpr int16_t kMaxAufzeichnungen = 999;

struct LoggerState {
    int16_t IsLogger = 0;
    int16_t LoggerEingeschaltet = 0;
    int16_t LoggerZyklisch = 0;
    int32_t LoggerZykluszeit = 0;      // seconds
    int16_t LoggerMehrfach = 0;
    int16_t Aufzeichnungen = 0;        // recordings stored in a multi-recording logger
    int16_t IsAktiv = 0;
    int32_t Info_Datensaetze = 0;
    int32_t LoggerKapazitaet = 0;
    int32_t LoggerFrei = 0;
    int32_t LoggerStatus = 0;          // last answer to the status request
    double AufzeichnungStart = 0;      // day numbers; 0 = none read yet
    double AufzeichnungStopp = 0;
    int16_t AufzeichnungslisteGueltig = 0;
    int16_t AufzeichnungGelesen = 0;
    int16_t GeleseneAufzeichnung = 0;
    int16_t LeseLaeuft = 0;

    LoggerPanelTexts panel;
    // The recordings list as last filled (rows 1.. of grd_Aufzeichnungen).
    std::vector<AufzeichnungsZeile> Aufzeichnungsliste;

    // The read-only properties other windows and dialogs use.
    bool isLogger() const { return IsLogger != 0; }
    bool LoggerDeaktiviert() const { return IsLogger != 0 && LoggerEingeschaltet == 0; }
    int16_t LoggerMehrfachAufzeichnungen() const { return Aufzeichnungen; }
    bool LoggerHasData() const
    {
        return Info_Datensaetze != 0 || (Aufzeichnungen > 0 && LoggerMehrfach != 0);
    }
};

// Reads the logger state of the instrument at `basisadresse` into `state`
// and its panel texts; also refreshes the instrument's channel count.
// Returns Info_Datensaetze after a complete read, 0 after a failure (the
// state line then shows the error prefix and the status).
int32_t LeseLoggerzustand(int16_t basisadresse, LoggerState& state, int16_t& geraeteKanalzahl);

// Reads count, newest time and interval of the recording selected in the
// instrument. A failure is shown in a warning box titled with `caption` and
// " Fileinfo". Returns the bus status of the request.
int16_t LeseLoggerFileInfo(int16_t basisadresse, LoggerState& state, const QString& caption,
                           QWidget* parent = nullptr);

// The record-count text the clock refresh shows: "120 (max.4000)" for a
// single-recording or manual logger, "0 (500 frei)" for a multi-recording one.
QString DatensaetzeText(const LoggerState& state);

// A start or stop time as short date, ", " and long time; "-?-" for 0.
QString LoggerZeitText(double day);
// A day number as the system's general date-time text: short date and long
// time; the date alone at midnight, the time alone below one day.
QString AllgemeinesDatumText(double day);

} // namespace logger

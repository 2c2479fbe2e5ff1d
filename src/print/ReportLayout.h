#pragma once
// The printed reports: the table report of a device window's measurement
// data set and the diagram report of a diagram window, with their shared page
// header and footer. Plain code drawing through a ReportCanvas in
// millimetres, so the same layout goes to a printer, a PDF file or a test's
// recording device.

#include "data/MeasurementDataSet.h"
#include "print/PageSetup.h"
#include "print/ReportCanvas.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Diagram;

namespace print {

// The print options of the dialog.
struct ReportOptions {
    bool printDate = true;
    bool path = true;
    bool remark = true;
    bool info = true;
    bool headerPicture = false;
    QString headerPictureFile;
    bool footerPicture = false;
    QString footerPictureFile;
    QDate printDay = QDate::currentDate();
};

// What the report reads of the window it prints.
struct ReportWindow {
    QString MyName;           // the window caption (a file window: its path)
    bool P_DatenDatei = false; // the window shows a data file
    QString DatenKommentar;
    bool deviceWindow = true; // instrument information on page 1
    int32_t P_LoggerID = 0;
    QString P_LoggerTyp;
    double P_ProgVersion = 0; // ten times the version; 0 when unknown
    QString DatenAnzeigebereich;
};

// A source device window of a diagram, as its block in the diagram report.
struct DiagramSourceBlock {
    bool P_DatenDatei = false;
    QString caption;
    QString lbl_Typ;
    QString DatenAnzeigebereich;
    QString DatenKommentar;
};

struct DiagramReportSource {
    ReportWindow window; // the diagram window
    Diagram* diagram = nullptr;
    // The block of the device window in slot `index`; empty when the slot
    // holds no window any more.
    std::function<std::optional<DiagramSourceBlock>(int index)> sourceWindow;
};

struct ReportError {
    int number = 0;
    QString description;
    explicit operator bool() const { return number != 0; }
};

struct ReportResult {
    bool ok = false;
    // Set when an error stopped the report; a report refused for its layout
    // (no record row fits on a page) has none.
    ReportError error;
    int pages = 0;
};

// Progress 0..100 while a report runs.
using ReportProgress = std::function<void(int percent)>;

// Error numbers of the reports.
constexpr int kErrInvalidPicture = 481;
constexpr int kErrPrinter = 482;

// Wrapped texts keep at most this many lines; the rest is not printed.
constexpr int kMaxWrappedLines = 50;

// Header, footer, page number and text wrapping of one report.
class ReportPageLayout {
public:
    ReportPageLayout(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options);

    // Loads the header and footer pictures that are ticked, named and
    // exist; false (with the error) for a file that is no picture.
    bool loadPictures(ReportError& error);

    struct Bounds {
        float HeaderEndeY = 0;   // where the page body may start
        float FooterAnfangY = 0; // where it must end
    };
    // Header and footer of page `Seite`; with `draw` false only their
    // extent is worked out (a block sharing its page with the previous one).
    Bounds Header(const ReportWindow& window, int Seite, bool draw = true);
    // "Page n" at the bottom right of the printable area.
    void pageNumber(int Seite);

    // TextUmbrechen: the text's lines (split at CR, the LF after it
    // dropped), each broken to the printable width in the current font.
    QStringList TextUmbrechen(const QString& text) const;

    // The window name as the header prints it.
    QString headerName(const ReportWindow& window) const;

    ReportCanvas& canvas() { return canvas_; }
    const PageFrame& frame() const { return frame_; }
    const ReportOptions& options() const { return options_; }

private:
    ReportCanvas& canvas_;
    PageFrame frame_;
    ReportOptions options_;
    QImage headerImage_; // null: no header picture

    QImage footerImage_;
};

// ReportTabelle: records TabellenStartIndex..TabellenStopIndex (1-based) of
// `set`, in blocks of rows side by side across the page, each block with its
// own two heading rows, before a new page begins.
ReportResult ReportTabelle(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options,
                           const ReportWindow& window, const kxdata::MeasurementDataSet& set,
                           int32_t TabellenStartIndex, int32_t TabellenStopIndex,
                           const ReportProgress& progress = {});


// ReportDiagramm: the header, a block for each source window of the
// diagram's series (once per window, in the order first met), and the chart
// drawn by the control into the rest of the page.
ReportResult ReportDiagramm(ReportCanvas& canvas, const PageFrame& frame, const ReportOptions& options,
                            const DiagramReportSource& source, const ReportProgress& progress = {});

// The distinct source windows (QuellModul) of the diagram's series, groups 1
// and 2, in the order first met.
std::vector<int> diagramSourceWindows(const Diagram& diagram);

} // namespace print

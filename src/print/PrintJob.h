#pragma once
// Where a report goes: an installed printer or a PDF file. A job owns the
// paint device and its painter for one report: it starts the document, hands
// out the canvas, and either finishes it or throws it away. A PDF file is
// written to a temporary file beside the target and only replaces the target
// when the report is complete, so a failed or refused report leaves no file
// behind (and no half-overwritten older one).

#include "print/PageSetup.h"
#include "print/ReportCanvas.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace print {

struct ReportError;

class PrintJob {
public:
    virtual ~PrintJob();

    // The installed printers' names, the default one first.
    static QStringList printerNames();
    static QString defaultPrinterName();

    static std::unique_ptr<PrintJob> forPrinter(const QString& name, QPageLayout::Orientation orientation);
    // A4 in the given orientation, no device margins.
    static std::unique_ptr<PrintJob> forPdf(const QString& path, QPageLayout::Orientation orientation);

    // The printable area in millimetres (the page the report lays out on).
    virtual QSizeF pageSizeMm() const = 0;

    // Starts the document; false with the error when the destination
    // cannot be opened.
    bool begin(const QString& documentName, ReportError& error);
    ReportCanvas& canvas() { return *canvas_; }
    // Ends the document; for a PDF file, puts it in place.
    bool finish(ReportError& error);
    // Ends and cancels the document; nothing is kept.
    void abort();

protected:
    PrintJob() = default;
    virtual QPagedPaintDevice* device() = 0;
    virtual bool open(const QString& documentName, ReportError& error) = 0;
    virtual bool close(bool keep, ReportError& error) = 0;
    // Cancels the document on the device while it is still open.
    virtual void cancel() {}

private:
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<ReportCanvas> canvas_;
    bool started_ = false;
};

} // namespace print

namespace kxdata {
class MeasurementDataSet;
}

namespace print {

struct ReportOptions;
struct ReportWindow;
struct DiagramReportSource;
struct ReportResult;

// The document names of the two reports: the product name and "Table" or
// "Diagram".
QString tableDocumentName();
QString diagramDocumentName();

// Runs a report on a job from start to end: the document is kept only when
// the report was printed whole.
ReportResult printTable(PrintJob& job, const PageFrame& frame, const ReportOptions& options,
                        const ReportWindow& window, const kxdata::MeasurementDataSet& set, int32_t first,
                        int32_t last, const std::function<void(int)>& progress = {});
ReportResult printDiagram(PrintJob& job, const PageFrame& frame, const ReportOptions& options,
                          const DiagramReportSource& source, const std::function<void(int)>& progress = {});

} // namespace print

#include "print/PrintJob.h"

#include "print/ReportLayout.h"

#include "shell/Texts.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace print {

namespace {

class PrinterJob : public PrintJob {
public:
    PrinterJob(const QString& name, QPageLayout::Orientation orientation) : printer_(QPrinter::HighResolution)
    {
        printer_.setPrinterName(name);
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setFullPage(false);
        printer_.setPageOrientation(orientation);
    }
    QSizeF pageSizeMm() const override { return printer_.pageRect(QPrinter::Millimeter).size(); }

protected:
    QPagedPaintDevice* device() override { return &printer_; }
    bool open(const QString& documentName, ReportError& error) override
    {
        if (!printer_.isValid()) {
            error = {kErrPrinter, QStringLiteral("Printer not available: %1").arg(printer_.printerName())};
            return false;
        }
        printer_.setDocName(documentName);
        return true;
    }
    void cancel() override { printer_.abort(); }
    bool close(bool, ReportError&) override { return true; }

private:
    QPrinter printer_;
};

class PdfJob : public PrintJob {
public:
    PdfJob(const QString& path, QPageLayout::Orientation orientation) : file_(path)
    {
        layout_ = QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    QSizeF pageSizeMm() const override { return layout_.paintRect(QPageLayout::Millimeter).size(); }

protected:
    QPagedPaintDevice* device() override { return writer_.get(); }
    bool open(const QString& documentName, ReportError& error) override
    {
        file_.setDirectWriteFallback(false);
        if (!file_.open(QIODevice::WriteOnly)) {
            error = {kErrPrinter, QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString())};
            return false;
        }
        writer_ = std::make_unique<QPdfWriter>(&file_);
        writer_->setPageLayout(layout_);
        writer_->setResolution(1200);
        writer_->setTitle(documentName);
        writer_->setCreator(QStringLiteral("KorvexLog"));
        return true;
    }
    bool close(bool keep, ReportError& error) override
    {
        writer_.reset();
        if (!keep) {
            file_.cancelWriting();
            return true;
        }
        if (!file_.commit()) {
            error = {kErrPrinter, QStringLiteral("%1: %2").arg(file_.fileName(), file_.errorString())};
            return false;
        }
        return true;
    }

private:
    QSaveFile file_;
    QPageLayout layout_;
    std::unique_ptr<QPdfWriter> writer_;
};

} // namespace

PrintJob::~PrintJob() = default;

QStringList PrintJob::printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    if (names.removeAll(def) > 0)
        names.prepend(def);
    return names;
}

QString PrintJob::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<PrintJob> PrintJob::forPrinter(const QString& name, QPageLayout::Orientation orientation)
{
    return std::make_unique<PrinterJob>(name, orientation);
}

std::unique_ptr<PrintJob> PrintJob::forPdf(const QString& path, QPageLayout::Orientation orientation)
{
    return std::make_unique<PdfJob>(path, orientation);
}

bool PrintJob::begin(const QString& documentName, ReportError& error)
{
    if (!open(documentName, error))
        return false;
    QPagedPaintDevice* dev = device();
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(dev)) {
        painter_.reset();
        ReportError ignored;
        close(false, ignored);
        error = {kErrPrinter, QStringLiteral("The print job could not be started")};
        return false;
    }
    started_ = true;
    canvas_ = std::make_unique<ReportCanvas>(*painter_, pageSizeMm(), [dev] { return dev->newPage(); });
    return true;
}

bool PrintJob::finish(ReportError& error)
{
    if (!started_)
        return false;
    canvas_.reset();
    painter_->end();
    painter_.reset();
    started_ = false;
    return close(true, error);
}

void PrintJob::abort()
{
    if (!started_)
        return;
    canvas_.reset();
    cancel();
    if (painter_->isActive())
        painter_->end();
    painter_.reset();
    started_ = false;
    ReportError ignored;
    close(false, ignored);
}

} // namespace print

namespace print {

QString tableDocumentName()
{
    return QStringLiteral("KorvexLog ") + texts::T(1950);
}

QString diagramDocumentName()
{
    return QStringLiteral("KorvexLog ") + texts::T(1949);
}

namespace {

template <class Report>
ReportResult runJob(PrintJob& job, const QString& name, Report&& report)
{
    ReportResult res;
    if (!job.begin(name, res.error))
        return res;
    res = report(job.canvas());
    if (!res.ok) {
        job.abort();
        return res;
    }
    if (!job.finish(res.error))
        res.ok = false;
    return res;
}

} // namespace

ReportResult printTable(PrintJob& job, const PageFrame& frame, const ReportOptions& options,
                        const ReportWindow& window, const kxdata::MeasurementDataSet& set, int32_t first,
                        int32_t last, const std::function<void(int)>& progress)
{
    return runJob(job, tableDocumentName(), [&](ReportCanvas& c) {
        return ReportTabelle(c, frame, options, window, set, first, last, progress);
    });
}

ReportResult printDiagram(PrintJob& job, const PageFrame& frame, const ReportOptions& options,
                          const DiagramReportSource& source, const std::function<void(int)>& progress)
{
    return runJob(job, diagramDocumentName(),
                  [&](ReportCanvas& c) { return ReportDiagramm(c, frame, options, source, progress); });
}

} // namespace print

#pragma once
// The print dialog: destination (an installed printer or a PDF file),
// orientation, margins, print options, the record range of a table and the
// header and footer pictures. OK checks the input, prints the report and
// stores the choices; invalid input keeps the dialog open with the focus in
// the box at fault.

#include "print/PageSetup.h"
#include "print/PrintJob.h"
#include "print/PrintSettings.h"
#include "print/ReportLayout.h"
#include "print/TableRange.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

class frm_Print : public QDialog {
    Q_OBJECT
public:
    // Report 1: table report of a device window; 2: diagram report.
    explicit frm_Print(int16_t Report, QWidget* parent = nullptr);
    ~frm_Print() override;

    // The caption: text 1004 ": " and the printed window's caption.
    void setCaptionFor(const QString& windowCaption);

    // What is printed; set before the dialog is shown.
    void setTableSource(const ReportWindow& window, const kxdata::MeasurementDataSet* set);
    // `relayout` lets the diagram window lay itself out again after printing.
    void setDiagramSource(const DiagramReportSource& source, std::function<void()> relayout);

    // Makes the job for a destination (a printer name, or empty for a PDF
    // file at `pdfPath`); tests put a recording job in.
    using JobFactory = std::function<std::unique_ptr<PrintJob>(const QString& printer, const QString& pdfPath,
                                                               QPageLayout::Orientation orientation)>;
    void setJobFactory(JobFactory f) { jobFactory_ = std::move(f); }

    const int16_t Report;
    int32_t TabellenStartIndex = 1;
    int32_t TabellenStopIndex = 0;
    PageFrame frame; // set up by RaenderPruefen

    // The checks of OK; each shows its message and focuses the box at fault.
    bool RaenderPruefen(QSizeF pageMm);
    bool TabellenbereichPruefen();

    // The dialog's choices as stored / as the report takes them.
    PrintSettings chosenSettings() const;
    ReportOptions chosenOptions() const;
    bool pdfChosen() const;
    QPageLayout::Orientation chosenOrientation() const;

    void btn_All_Click();
    void btn_Standard_Click();
    void btn_Ok_Click();

    // After a report that failed the dialog is shown again with the user's
    // choices (another file or printer may do): true once after such an OK.
    bool takeShowAgain();

    // Controls by their names.
    QLabel* lbl_Printer_txt = nullptr;
    QComboBox* cmb_Printer = nullptr;
    QGroupBox* frm_Raender = nullptr;
    QLineEdit* txb_top = nullptr;
    QLineEdit* txb_bottom = nullptr;
    QLineEdit* txb_left = nullptr;
    QLineEdit* txb_right = nullptr;
    QPushButton* btn_Standard = nullptr;
    QGroupBox* frm_Optionen = nullptr;
    QCheckBox* chk_Printdate = nullptr;
    QCheckBox* chk_Remark = nullptr;
    QCheckBox* chk_Info = nullptr;
    QCheckBox* chk_Path = nullptr;
    QGroupBox* frm_Orientation = nullptr;
    QRadioButton* opt_Orientation[3] = {}; // 1 portrait, 2 landscape
    QGroupBox* frm_TabellenBereich = nullptr;
    QLineEdit* txb_ReadStartDate = nullptr;
    QLineEdit* txb_ReadStartTime = nullptr;
    QLineEdit* txb_ReadStopDate = nullptr;
    QLineEdit* txb_ReadStopTime = nullptr;
    QPushButton* btn_All = nullptr;
    QGroupBox* frm_Bilder = nullptr;
    QCheckBox* chk_Kopfbild = nullptr;
    QLineEdit* txb_Kopfbild = nullptr;
    QPushButton* btn_Kopfbild = nullptr;
    QCheckBox* chk_Fussbild = nullptr;
    QLineEdit* txb_Fussbild = nullptr;
    QPushButton* btn_Fussbild = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    void build();
    void load(const PrintSettings& s);
    void choosePicture(bool header);
    void refuse(QWidget* focus, const QString& text, int icon);
    bool printReport(PrintJob& job);

    ReportWindow tableWindow_;
    const kxdata::MeasurementDataSet* tableSet_ = nullptr;
    DiagramReportSource diagram_;
    std::function<void()> relayout_;
    JobFactory jobFactory_;
    bool showAgain_ = false;
};

// The device window's Print command: the table report of `set`.
void showTablePrintDialog(QWidget* parent, const QString& windowCaption, const ReportWindow& window,
                          const kxdata::MeasurementDataSet& set);
// The diagram window's Print command.
void showDiagramPrintDialog(QWidget* parent, const QString& windowCaption, const DiagramReportSource& source,
                  std::function<void()> relayout);

} // namespace print

#pragma once
// The export settings dialog: column divider, decimal point, line end and
// date format, read from and stored to the settings store. The export runs
// only when the dialog was closed with OK.

#include "data/CsvExport.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kxdata {

class frm_ConfigExport : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigExport(QWidget* parent = nullptr);

    // Set when closed with OK.
    bool OkPressed = false;
    // The choices shown, as they would be stored.
    ExportSettings chosenSettings() const;

    QRadioButton* opt_DP[3] = {};   // 1 comma, 2 point
    QRadioButton* opt_TZ[4] = {};   // dividers 0..3
    QCheckBox* chk_ZE_CR = nullptr;
    QCheckBox* chk_ZE_LF = nullptr;
    QRadioButton* opt_Datum[3] = {}; // 0 single column, 1 text, 2 number
    QLabel* lbl_Datum[3] = {};
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    void load(const ExportSettings& s);
    void accept() override;
};

// The Export menu item: shows the dialog captioned text 1005 ": " caption and,
// after OK, writes the export (DateiExportieren).
class IDataWindow;
void mnu_DExport(IDataWindow& window);

} // namespace kxdata

#pragma once
// The read dialog: lists the connected instruments whose logger holds data,
// offers the recordings of multi-recording loggers in a combo box, and reads
// the ticked loggers into their device windows.

#include "logger/LoggerDialogBase.h"

class QComboBox;
class QGridLayout;

namespace logger {

class frm_QDMLoggerLesen : public LoggerDialogBase {
    Q_OBJECT
public:
    explicit frm_QDMLoggerLesen(QWidget* parent = nullptr);

    // cmb_Aufzeichnungen[i] belongs to chk_QDM[i]; hidden unless the logger
    // keeps more than one recording.
    std::vector<QComboBox*> cmb_Aufzeichnungen;
    int choices() const { return auswahl_; }

    void Form_Load();
    // With exactly one connected instrument offering one choice, OK presses
    // itself.
    bool Form_Activate();
    void btn_Ok_Click() override;

protected:
    void addCheckBoxRow(QCheckBox* box, int index) override;

private:
    QGridLayout* grid_ = nullptr;
    int auswahl_ = 0;
};

} // namespace logger

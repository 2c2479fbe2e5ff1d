#pragma once
// The start dialog: starts a cyclic recording at a typed interval or a
// manual recording on the ticked instruments, or switches their loggers
// off, asking before recorded data are lost.

#include "logger/LoggerDialogBase.h"

class QFrame;
class QLineEdit;
class QRadioButton;

namespace logger {

class frm_QDMLoggerStarten : public LoggerDialogBase {
    Q_OBJECT
public:
    explicit frm_QDMLoggerStarten(QWidget* parent = nullptr);

    QFrame* pic_Loggers = nullptr;
    QFrame* pic_Start = nullptr;
    // 0 manual, 1 cyclic, 2 deactivate.
    QRadioButton* opt_Logger[3] = {};
    QLineEdit* txb_Zykluszeit = nullptr;
    QCheckBox* chk_LoPo = nullptr;

    void Form_Load();
    // With exactly one connected instrument, listed, its check box can't be
    // unticked.
    void Form_Activate();
    // Selects option `index` and runs its click handling.
    void opt_Logger_Click(int index);
    void btn_Ok_Click() override;
    void btn_Cancel_Click() override;

protected:
    QWidget* checkBoxParent() override;
    void addCheckBoxRow(QCheckBox* box, int index) override;

private:
    // The last listed instrument decides the initial mode and interval.
    ILoggerWindow* referenz() const;
    int modus() const;
    // The first pass over the ticked instruments; false when a question was
    // not confirmed (the dialog is to be shown again).
    bool ersterDurchgang(int modus);
    bool frage(ILoggerWindow& w, int text, int titleText);

    QVBoxLayout* boxLayout_ = nullptr;
};

} // namespace logger

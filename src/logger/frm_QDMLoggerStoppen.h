#pragma once
// The stop dialog: lists the connected instruments whose logger records and
// stops the ticked ones.

#include "logger/LoggerDialogBase.h"

namespace logger {

class frm_QDMLoggerStoppen : public LoggerDialogBase {
    Q_OBJECT
public:
    explicit frm_QDMLoggerStoppen(QWidget* parent = nullptr);
    void Form_Load();
    // With exactly one connected instrument, listed, OK presses itself.
    bool Form_Activate();
    void btn_Ok_Click() override;
};

// The clear dialog: lists the connected instruments whose logger holds data
// and, after asking, stops and clears the ticked ones.
class frm_QDMLoggerLoeschen : public LoggerDialogBase {
    Q_OBJECT
public:
    explicit frm_QDMLoggerLoeschen(QWidget* parent = nullptr);
    void Form_Load();
    bool Form_Activate();
    void btn_Ok_Click() override;
};

} // namespace logger

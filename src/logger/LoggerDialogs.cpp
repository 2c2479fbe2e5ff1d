#include "logger/LoggerDialogs.h"

#include "logger/frm_QDMLoggerLesen.h"
#include "logger/frm_QDMLoggerStarten.h"
#include "logger/frm_QDMLoggerStoppen.h"

#include <memory>

namespace logger {

namespace {

// Load, then either the dialog presses OK by itself or it is shown modal.
template <class Dialog>
void run(QWidget* parent)
{
    auto dialog = std::make_unique<Dialog>(parent);
    dialog->Form_Load();
    if (!dialog->Form_Activate())
        dialog->runModal();
}

} // namespace

void LoggerLesen(QWidget* parent)
{
    run<frm_QDMLoggerLesen>(parent);
}

void LoggerStoppen(QWidget* parent)
{
    run<frm_QDMLoggerStoppen>(parent);
}

void LoggerLoeschen(QWidget* parent)
{
    run<frm_QDMLoggerLoeschen>(parent);
}

void LoggerStarten(QWidget* parent)
{
    auto dialog = std::make_unique<frm_QDMLoggerStarten>(parent);
    dialog->Form_Load();
    dialog->Form_Activate();
    dialog->runModal();
}

void closeLoggerDialogs()
{
    LoggerDialogBase::closeLoaded();
}

} // namespace logger

// The device window's calls into the logger folder, kept together so the
// window and the logger can change apart.

#include "devicewindow/frm_QDM.h"
#include "logger/LoggerCommands.h"

void frm_QDM::loggerStateAtLoad()
{
    logger::LeseLoggerzustand(*this);
}

void frm_QDM::readLoggerState()
{
    logger::LeseLoggerzustand(*this);
}

void frm_QDM::loggerRecordingsTabClicked()
{
    logger::AufzeichnungslisteFuellen(*this);
    showRecordingsList();
}

void frm_QDM::loggerRecordingDoubleClicked(int row)
{
    logger::AufzeichnungDoppelklick(*this, row);
}

void frm_QDM::loggerStore()
{
    logger::LoggerStore(*this);
}

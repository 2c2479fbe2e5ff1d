#pragma once
// The logger commands of a device window and the recordings list. Each one
// addresses the instrument at the window's base address, reports failures in
// message boxes through the UI services and ends with a fresh state read
// where the instrument's state changed.

#include "logger/LoggerWindow.h"

#include <QString>
#include <cstdint>

namespace logger {

// The state read of the window: LeseLoggerzustand on its base address, its
// channel count brought along, the panel shown. Returns Info_Datensaetze
// (0 after a failure).
int32_t LeseLoggerzustand(ILoggerWindow& w);
int16_t LeseLoggerFileInfo(ILoggerWindow& w);

void LoggerStop(ILoggerWindow& w);
void LoggerClear(ILoggerWindow& w);
void LoggerStore(ILoggerWindow& w);
void LoggerDeactivate(ILoggerWindow& w);

// Fills loggerState().Aufzeichnungsliste from the instrument (when it is not
// valid) and marks the recording last read. Refused while a read-out runs.
void AufzeichnungslisteFuellen(ILoggerWindow& w);

// "Aufzeichnung 02: <first> ... <last>" for recording `index` (0-based), "-"
// when there is no such recording or no instrument.
QString LoggerMehrfachAufzeichnungsElement(ILoggerWindow& w, int index);

// The double click on row `row` of the recordings grid (row 0 = header):
// asks to stop a running recording, offers to save unsaved data and reads
// that recording into the window.
void AufzeichnungDoppelklick(ILoggerWindow& w, int row);

} // namespace logger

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

// The start steps for one instrument: the recording mode (and for cyclic
// mode the interval) set, failures reported with the window caption and
// text 1025 or 1026 as title; an interval the instrument changed (-44) is
// reported with the interval it took. Returns the first negative status of
// the mode and interval requests, or 0 (-44 counts as taken).
int16_t LoggerModusSetzen(ILoggerWindow& w, bool cyclic, int32_t interval, QWidget* parent);
// Starts a cyclic recording (one record of a manual logger); a failure is
// reported titled `title`. Returns the status.
int16_t LoggerAufzeichnungStarten(ILoggerWindow& w, QWidget* parent, const QString& title);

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

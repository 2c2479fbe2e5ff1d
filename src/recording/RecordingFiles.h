#pragma once
// Where recordings keep their files, and finding the journals of
// recordings that never stopped (a crash, a power cut, a killed process).
//
// A recording into a named file keeps its journal beside that file; one
// without a file records into the program's data folder. Either way the
// data folder holds a small reference to each running journal, so the next
// start finds every unfinished one.

#include "data/FileError.h"
#include "recording/RecordJournal.h"

#include <QString>
#include <QStringList>

namespace recording {

// <the program's data folder>/recordings (created when needed).
QString recordingsFolder();
// Tests and the tool may point it elsewhere; empty restores the default.
void setRecordingsFolder(const QString& folder);

// A file in the recordings folder for a recording without a named file:
// the instrument's type name and address and the start time.
QString defaultTargetFor(const QString& typeName, int16_t base, double startDay);

// Notes a running journal in the recordings folder, and forgets it.
kxdata::FileError registerJournal(const QString& journal);
void unregisterJournal(const QString& journal);

// Journals left by recordings that did not stop, oldest first.
QStringList unfinishedJournals();

struct Recovery {
    JournalReadResult read;
    kxdata::FileError error; // writing the .bmd
    bool ok() const { return read.status == JournalReadResult::Ok && read.records > 0 && !error; }
};
// Writes every complete record of `journal` into `out` (in one piece), then
// removes the journal and its reference. On any failure the journal stays.
Recovery recoverJournal(const QString& journal, const QString& out);

} // namespace recording

#pragma once
// At the program's start: recordings on the PC that never stopped (a crash,
// a power cut, a killed program) are offered for recovery one by one. Yes
// writes every complete record into the recording's file (or, when that
// cannot be written, a file the user chooses) and opens it; No keeps the
// journal for the next start.

class QWidget;

namespace devicewindow {

// Returns the number of recordings recovered.
int offerRecordingRecovery(QWidget* parent);

} // namespace devicewindow

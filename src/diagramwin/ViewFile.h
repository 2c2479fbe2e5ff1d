#pragma once
// kvf_Ansichtformat: saving the arrangement of all open windows as a view
// file (.kvf) and rebuilding it later. The File menus of the main, device
// and diagram windows reach these through the shell's openView/saveView
// hooks; a .kvf named on the command line is loaded through loadView.
//
// Loading closes every open window first. A device window holding unsaved
// data asks as usual; when the user keeps it open, the load stops there
// (kLoadStopped) and says so, since the view's windows need the slots.

#include <QString>
#include <cstdint>

class QWidget;
class frm_QDM;

namespace viewfile {

// Results of AnsichtLaden.
constexpr int kLoaded = 0;
constexpr int kUnreadable = -1; // not a view this program can read; nothing changed
constexpr int kLoadStopped = 1; // a window with unsaved data stayed open

// Save dialog, then write. 0 on success, 2 when cancelled, else the error
// number (shown to the user).
int AnsichtSpeichern(QWidget* parent);
// Writes the view of the open windows to `path` (no dialog). 0 or the error
// number; the message is shown.
int AnsichtSchreiben(const QString& path);
// Open dialog, then AnsichtLaden; text 1724 for a file that is no readable
// view. Returns the loader's result, 2 when cancelled.
int AnsichtOeffnen(QWidget* parent);
// Rebuilds the view of `path`. kUnreadable before anything changed, else
// kLoaded or kLoadStopped.
int AnsichtLaden(const QString& path);

// Creates a device window in registry slot `slot` (taken here) with the
// caption and base address (0: a file window, its Filename the caption) and
// shows it; its load runs. Null when the slot is in use or no window could be
// made.
frm_QDM* GeraetefensterAnlegen(int16_t slot, const QString& caption, int16_t address);

// Binds the shell's view hooks to the operations above.
void installViewCommands();

} // namespace viewfile

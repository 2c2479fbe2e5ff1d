#pragma once
// The standard buttons of message and input boxes speak the program's own
// words: the same "Cancel" as every dialog of the program, in its language,
// whether or not the toolkit's translations are installed. The program sets
// the texts when it changes language; an empty text leaves the toolkit's.

#include <QString>

class QMessageBox;

namespace ui {

struct ButtonTexts {
    QString ok, cancel, yes, no, retry, abort, ignore;
};

void setButtonTexts(const ButtonTexts& texts);
const ButtonTexts& buttonTexts();

// Puts the texts on the standard buttons `box` has.
void applyButtonTexts(QMessageBox& box);

} // namespace ui

#pragma once
// Screen readers announce a control by its accessible name. Windows built
// from captions and labels get those texts as names in one pass, so no
// control is left nameless when its caption changes with the language.

class QWidget;

namespace accessible {

// Sets the accessible name of `root` (its window title) and of every child
// that has none yet: buttons, check boxes and option buttons by their text
// (without the "&" of the key), group boxes by their title, boxes and lists
// by the text of the label that names them (its buddy) or their tool tip.
void nameFromCaptions(QWidget* root);

} // namespace accessible

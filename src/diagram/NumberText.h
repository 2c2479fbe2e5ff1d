#pragma once
// Numbers as the control writes and reads them: in its settings store and in
// the boxes of its dialogs, with the user's decimal separator.

#include "diagram/PlotvaneExport.h"

#include <QString>
#include <optional>

namespace plotvane {

// A number written with either decimal separator ("2.5" and "2,5" alike),
// blanks around it allowed; nothing when the text is not a finite number.
// A store written under one regional setting stays readable under another.
PLOTVANE_EXPORT std::optional<double> readNumber(const QString& text);

// The value with all its digits (shortest text that reads back the same),
// with the user's decimal separator.
PLOTVANE_EXPORT QString numberText(double value);

} // namespace plotvane

#pragma once
// The control's own string table. Texts are numbered per language block:
// 1000 German, 2000 English, 3000 Czech, 4000 Spanish, 5000 French. Code
// cites a text by its German-block number; the lookup takes
// number - 1000 + language offset. The offset is shared by every Diagram in
// the process (SetLanguage changes it for all of them).

#include "diagram/PlotvaneExport.h"

#include <QString>

namespace plotvane::texts {

// Text `germanNumber` (1000..1999) in the current language; "" when missing.
PLOTVANE_EXPORT QString T(int germanNumber);
// Entry by absolute number (e.g. 2500); "" when missing.
PLOTVANE_EXPORT QString entry(int absoluteNumber);
PLOTVANE_EXPORT bool hasEntry(int absoluteNumber);

PLOTVANE_EXPORT int languageOffset();
// Offsets other than 1000..5000 in steps of 1000 fall back to English.
PLOTVANE_EXPORT void setLanguageOffset(int offset);

} // namespace plotvane::texts

#pragma once
// The data side's settings: the export choices (section "Exportsettings") and
// the comment template options (section "Options").

#include "data/CsvExport.h"

#include <QString>

namespace kxdata {

// Stored values; missing or unusable ones give the defaults.
ExportSettings readExportSettings();
bool writeExportSettings(const ExportSettings& s);

struct CommentTemplateOptions {
    bool automatic = false; // load after each logger read-out
    bool overwrite = false; // ... also over a comment that is not empty
    QString filename;
};
CommentTemplateOptions readCommentTemplateOptions();
// False when the store could not be written.
bool writeCommentTemplateOptions(const CommentTemplateOptions& o);

} // namespace kxdata

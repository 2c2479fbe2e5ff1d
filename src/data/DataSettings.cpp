#include "data/DataSettings.h"

#include "shell/Settings.h"

namespace kxdata {

namespace {
const QString kDivider = QStringLiteral("Column divider");
const QString kDecimal = QStringLiteral("Decimal Point");
const QString kEol = QStringLiteral("End of line");
const QString kDate = QStringLiteral("Date format");
const QString kDateUnix = QStringLiteral("Date format unix");
const QString kAuto = QStringLiteral("KEY_StandardCommentAutomatic");
const QString kOverwrite = QStringLiteral("KEY_StandardCommentOverwrite");
const QString kTemplate = QStringLiteral("KEY_StandardCommentFilename");

int16_t readSmall(const QString& key, int def)
{
    const int v = settings::readInt(settings::kExportSettings, key, def);
    return (v < -32768 || v > 32767) ? static_cast<int16_t>(def) : static_cast<int16_t>(v);
}
} // namespace

ExportSettings readExportSettings()
{
    ExportSettings s;
    s.columnDivider = readSmall(kDivider, 2);
    if (s.columnDivider < 0 || s.columnDivider > 3)
        s.columnDivider = 2;
    s.decimalPoint = readSmall(kDecimal, settings::defaultDecimalPointChoice());
    s.endOfLine = readSmall(kEol, 3);
    if (s.endOfLine < 0 || s.endOfLine > 3)
        s.endOfLine = 3;
    s.dateFormat = readSmall(kDate, 1);
    s.dateFormatUnix = readSmall(kDateUnix, 0);
    return s;
}

bool writeExportSettings(const ExportSettings& s)
{
    bool ok = settings::writeInt(settings::kExportSettings, kDivider, s.columnDivider);
    ok = settings::writeInt(settings::kExportSettings, kDecimal, s.decimalPoint) && ok;
    ok = settings::writeInt(settings::kExportSettings, kEol, s.endOfLine) && ok;
    ok = settings::writeInt(settings::kExportSettings, kDate, s.dateFormat) && ok;
    ok = settings::writeInt(settings::kExportSettings, kDateUnix, s.dateFormatUnix) && ok;
    return ok;
}

CommentTemplateOptions readCommentTemplateOptions()
{
    CommentTemplateOptions o;
    o.automatic = settings::readBool(settings::kOptions, kAuto, false);
    o.overwrite = settings::readBool(settings::kOptions, kOverwrite, false);
    o.filename = settings::readText(settings::kOptions, kTemplate, QString());
    return o;
}

bool writeCommentTemplateOptions(const CommentTemplateOptions& o)
{
    bool ok = settings::writeBool(settings::kOptions, kAuto, o.automatic);
    ok = settings::writeBool(settings::kOptions, kOverwrite, o.overwrite) && ok;
    ok = settings::writeText(settings::kOptions, kTemplate, o.filename) && ok;
    return ok;
}

} // namespace kxdata

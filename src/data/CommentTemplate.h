#pragma once
// Comment templates: a text file read as comma-separated fields, each field
// becoming one line of the comment.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kxdata {

// The fields of delimited text: commas and line ends separate fields, leading
// blanks are skipped, enclosing double quotes are removed (a comma inside
// quotes stays in the field).
QStringList delimitedFields(const QString& text);

// The comment a template file gives (each field followed by CR LF), or a null
// string when the path is empty or the file doesn't exist or can't be read.
QString commentFromTemplate(const QString& path);

} // namespace kxdata

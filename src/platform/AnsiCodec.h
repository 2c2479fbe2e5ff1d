#pragma once
// Single-byte text as files and the bus library hold it: Windows-1252, and
// Windows-1250 while Czech is the language. Characters that don't fit become
// "?".

#include <QByteArray>
#include <QString>

namespace ansi {

enum class CodePage { Cp1252, Cp1250 };

CodePage current();
void setCurrent(CodePage cp);

QByteArray encode(const QString& text, CodePage cp);
QString decode(const QByteArray& bytes, CodePage cp);
inline QByteArray encode(const QString& text) { return encode(text, current()); }
inline QString decode(const QByteArray& bytes) { return decode(bytes, current()); }

} // namespace ansi

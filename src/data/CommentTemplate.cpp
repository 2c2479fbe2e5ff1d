/*
 * Turns a template file into a comment. The text is split into fields at commas and line ends, and
 * each field becomes one CR LF terminated line. Surrounding quotes are removed from a field, so a
 * quoted comma stays inside it.
 */
#include "data/CommentTemplate.h"

#include "platform/AnsiCodec.h"

#include <QFile>
#include <QFileInfo>

namespace kxdata {

QStringList delimitedFields(const QString& text)
{
    QStringList fields;
    const qsizetype len = text.size();
    qsizetype pos = 0;
    auto isEol = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    while (pos < len) {
        // Blanks and tabs before a field are skipped. A run of them at the end of the text adds no
        // field.
        while (pos < len && (text[pos] == QLatin1Char(' ') || text[pos] == QLatin1Char('\t')))
            ++pos;
        if (pos >= len)
            break;
        QString field;
        if (text[pos] == QLatin1Char('"')) {
            // Without a closing quote, the field runs to the end of the text.
            const qsizetype close = text.indexOf(QLatin1Char('"'), pos + 1);
            const qsizetype end = close < 0 ? len : close;
            field = text.mid(pos + 1, end - pos - 1);
            pos = close < 0 ? len : close + 1;
            // Anything between the closing quote and the next separator is
            // dropped.
            while (pos < len && text[pos] != QLatin1Char(',') && !isEol(text[pos]))
                ++pos;
        } else {
            const qsizetype start = pos;
            // An unquoted field ends at a comma or line end. "a,,b" gives "a", an empty field and
            // "b".
            while (pos < len && text[pos] != QLatin1Char(',') && !isEol(text[pos]))
                ++pos;
            field = text.mid(start, pos - start);
        }
        fields.append(field);
        // One separator is consumed: a comma, a CR LF pair, or a lone CR or LF. For example, `
        // "x,y" z,w\r\nv` gives "x,y", "w" and "v". A trailing comma adds no empty field.
        if (pos < len) {
            if (text[pos] == QLatin1Char(',')) {
                ++pos;
            } else if (text[pos] == QLatin1Char('\r')) {
                ++pos;
                if (pos < len && text[pos] == QLatin1Char('\n'))
                    ++pos;
            } else {
                ++pos;
            }
        }
    }
    return fields;
}

QString commentFromTemplate(const QString& path)
{
    // A null string tells the caller that there is no usable template.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString text = ansi::decode(f.readAll());
    // Starts non-null, so a readable file with no fields gives an empty comment rather than a null
    // one.
    QString comment = QStringLiteral("");
    for (const QString& field : delimitedFields(text))
        comment += field + QStringLiteral("\r\n");
    return comment;
}

} // namespace kxdata

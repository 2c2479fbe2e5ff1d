#include "platform/PathText.h"

#include <vector>

QString ShortenPath(const QString& text, int maxLen)
{
    QString result = text;
    if (text.size() <= maxLen)
        return result;
    // Backslash positions from the end backwards; the first character is not
    // examined, so a leading "\" of a network path stays untouched.
    std::vector<qsizetype> pos;
    for (qsizetype i = text.size() - 1; i >= 1 && pos.size() < 21; --i)
        if (text[i] == QLatin1Char('\\'))
            pos.push_back(i);
    if (pos.size() < 2)
        return result;
    const QString tail = text.mid(pos[0]);
    for (size_t k = 0; k + 1 < pos.size() && result.size() > maxLen; ++k)
        result = text.left(pos[k + 1] + 1) + QLatin1String("...") + tail;
    return result;
}

#include "platform/PathText.h"

#include <vector>

namespace {

// Folder separators of both path styles. A "/" inside square brackets belongs
// to a unit such as [mg/l] in a legend text and is no folder boundary.
std::vector<bool> separatorMask(const QString& text)
{
    std::vector<bool> mask(static_cast<size_t>(text.size()), false);
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(']') && depth > 0)
            --depth;
        else if (c == QLatin1Char('\\') || (c == QLatin1Char('/') && depth == 0))
            mask[static_cast<size_t>(i)] = true;
    }
    return mask;
}

} // namespace

QString ShortenPath(const QString& text, int maxLen)
{
    QString result = text;
    if (text.size() <= maxLen)
        return result;
    // Separator positions from the end backwards, at most 21; the first
    // character is not examined, so the root of an absolute or network path
    // stays untouched.
    const std::vector<bool> isSep = separatorMask(text);
    std::vector<qsizetype> pos;
    for (qsizetype i = text.size() - 1; i >= 1 && pos.size() < 21; --i)
        if (isSep[static_cast<size_t>(i)])
            pos.push_back(i);
    if (pos.size() < 2)
        return result;
    // The drive or first folders, "...", and the last part from its separator.
    const QString tail = text.mid(pos[0]);
    for (size_t k = 0; k + 1 < pos.size() && result.size() > maxLen; ++k)
        result = text.left(pos[k + 1] + 1) + QLatin1String("...") + tail;
    return result;
}

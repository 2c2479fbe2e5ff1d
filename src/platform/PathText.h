#pragma once
// Shortening long paths for captions and legend entries: the middle folders
// are replaced by "..." until the text fits, keeping the drive or first
// folder and the file name readable.

#include <QString>

// The text shortened to at most maxLen characters where its separators allow
// it: "\" and "/", except a "/" inside [brackets]. Texts without at least
// two separators (after the first character) come back unchanged, and the
// result may stay longer than maxLen.
QString ShortenPath(const QString& text, int maxLen);

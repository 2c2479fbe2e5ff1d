#pragma once
// The print dialog's stored choices (section "Print" of the program's
// settings): margins as typed, the print options, the orientation and the
// header and footer pictures.

#include <QString>

namespace print {

struct PrintSettings {
    // Margins in millimetres, kept as the user typed them.
    QString spaceTop = QStringLiteral("5");
    QString spaceBottom = QStringLiteral("5");
    QString spaceLeft = QStringLiteral("15");
    QString spaceRight = QStringLiteral("5");
    bool printDate = true;
    bool path = true;
    bool remark = true;
    int orientation = 1; // 1 portrait, 2 landscape
    bool headerPicture = true;
    QString headerPictureFile;
    bool footerPicture = true;
    QString footerPictureFile;

    // The stored values; missing keys give the defaults above.
    static PrintSettings load();
    // False when the store could not be written.
    bool store() const;
};

} // namespace print

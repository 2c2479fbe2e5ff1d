#pragma once
// Page geometry of a report: the page as the destination reports it (its
// printable area, in millimetres), the four margins and what is left for
// printing between them, and the checks of the margins the user typed.

#include <QSizeF>
#include <QString>
#include <optional>

namespace print {

struct PageFrame {
    double pageWidth = 210;  // mm, the destination's printable area
    double pageHeight = 297;
    int RandOben = 5;
    int RandUnten = 5;
    int RandLinks = 15;
    int RandRechts = 5;

    double DruckBreite() const { return pageWidth - RandLinks - RandRechts; }
    double DruckHoehe() const { return pageHeight - RandOben - RandUnten; }
};

// The margin boxes in the order they are checked.
enum class MarginBox { Top = 0, Bottom, Left, Right };

// A margin as typed: a number written with "." or the user's decimal
// separator, blanks around it allowed. Empty when it is none.
std::optional<double> marginNumber(const QString& text);

// SeiteEinrichten: the frame of a page of `pageMm` with the typed margins
// (top, bottom, left, right), each rounded to whole millimetres (halves to
// the even one). Texts that are no number count as 0.
PageFrame SeiteEinrichten(QSizeF pageMm, const QString margins[4]);

struct MarginCheck {
    bool ok = false;
    int text = 0;                    // 1711 or 1712 when refused
    MarginBox focus = MarginBox::Top; // the box to put the focus into
    PageFrame frame;                 // set up when the numbers were valid
};

// RaenderPruefen without the message: every margin must be a number not
// below 0 (else 1711 on the first such box), and the margins must leave more
// than 10 mm of the page across (else 1712 on the right box) and down (else
// 1712 on the top box).
MarginCheck RaenderPruefen(QSizeF pageMm, const QString margins[4]);

} // namespace print

#pragma once
// Paints a table cell holding one line of plain text the way the standard
// item delegate does (the style's background, selection and focus, the
// text's colour, alignment and elision), but lays the text out once instead
// of once for every rectangle the style asks about. A table whose cells
// change many times a second (the measuring panel while a cursor moves)
// spends most of its time there otherwise. Cells with anything else (an
// icon, a check box, wrapped or multi-line text, an open editor) are left to
// the standard delegate.

#include "diagram/PlotvaneExport.h"

#include <QStyledItemDelegate>

namespace plotvane {

class PLOTVANE_EXPORT TextCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace plotvane

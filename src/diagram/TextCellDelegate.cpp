#include "diagram/TextCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <cmath>

namespace plotvane {

void TextCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The focus frame goes over the text (a translucent fill in some styles):
    // the one cell that has it is left to the standard delegate too.
    if ((opt.features & others) || (opt.state & (QStyle::State_Editing | QStyle::State_HasFocus)) || !style) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The text is laid out as the style lays it out for drawing: inside the
    // cell less the focus frame's margin, broken at words when the view
    // wraps. Only a text that fits on one line is drawn here; an elided or
    // broken one (rare, and rarely changing) goes the standard way, so that
    // where the ellipsis falls stays exactly as it was.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode((opt.features & QStyleOptionViewItem::WrapText) ? QTextOption::WordWrap
                                                                           : QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(textRect.width());
        line.setPosition(QPointF(0, 0));
    }
    const bool oneLine = !line.isValid() || (!layout.createLine().isValid() && line.naturalTextWidth() <= textRect.width());
    layout.endLayout();
    if (!oneLine) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    // The style draws the cell without its text: background and selection
    // exactly as in every other view, without measuring any text.
    QStyleOptionViewItem bare = opt;
    bare.text.clear();
    bare.features &= ~QStyleOptionViewItem::HasDisplay;
    style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
    if (opt.text.isEmpty())
        return;

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const int height = int(std::lround(line.height()));
    const QPoint at = QStyle::alignedRect(opt.direction, opt.displayAlignment, QSize(textRect.width(), height), textRect)
                          .topLeft();
    painter->save();
    painter->setClipRect(opt.rect);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
    layout.draw(painter, at);
    painter->restore();
}

} // namespace plotvane

// The light text delegate against the standard one: a table must look the
// same pixel for pixel with either (alignment, selection, a disabled cell,
// elision, the focus frame, wrapping on or off, both writing directions,
// active and inactive windows), and a cell whose text fits must reach the
// style without its text, which is what makes the light one cheap.
#include "diagram/TextCellDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QProxyStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <gtest/gtest.h>

using plotvane::TextCellDelegate;

namespace {

// Counts the cells the style is given to draw with their text.
class CountingStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem)
            if (const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(option); v && !v->text.isEmpty())
                ++withText;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable int withText = 0;
};

// Three texts far too long for their column; every other one fits.
const char* const Cells[4][3] = {
    {"Logger 1", "12.5", "-3.25"},
    {"Cold room north wall probe with a long name", "123456789.123456", "1"},
    {"", "7", "01.01.2022 16:40:00"},
    {"Selected", "42", "x"},
};
constexpr int LongTexts = 3;

} // namespace

TEST(TextCellDelegate, DrawsLikeTheStandardDelegateAndLaysOutOnlyTextsThatDoNotFit)
{
    CountingStyle style;
    // Text colours that differ between an active and an inactive window, as
    // some desktops have them.
    QPalette palette;
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::darkGreen);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::yellow);
    QWidget other;
    for (const bool wrap : {true, false}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool active = wrap; // both window states, each with and without wrapping
            SCOPED_TRACE(testing::Message() << "wrap " << wrap << ", right to left " << (direction == Qt::RightToLeft));
            QTableWidget table(4, 3);
            table.setStyle(&style);
            table.setPalette(palette);
            table.setLayoutDirection(direction);
            table.setWordWrap(wrap);
            table.verticalHeader()->setVisible(false);
            table.verticalHeader()->setDefaultSectionSize(table.fontMetrics().height() + 4);
            table.setColumnWidth(0, 90);
            table.setColumnWidth(1, 70);
            table.setColumnWidth(2, 70);
            table.resize(260, 140);
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 3; ++c) {
                    auto* item = new QTableWidgetItem(QString::fromUtf8(Cells[r][c]));
                    if (c > 0)
                        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    table.setItem(r, c, item);
                }
            }
            table.item(2, 1)->setFlags(Qt::ItemIsSelectable); // drawn as disabled
            table.setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 2), true);
            table.item(1, 1)->setSelected(true);
            table.show();
            QWidget* const activeWindow = active ? static_cast<QWidget*>(&table) : &other;
            activeWindow->show();
            activeWindow->activateWindow();
            QApplication::processEvents();
            ASSERT_EQ(table.isActiveWindow(), active);
            // In the active window this fitting cell has the focus frame, which
            // goes over the text: the standard way draws it.
            table.selectionModel()->setCurrentIndex(table.model()->index(0, 1), QItemSelectionModel::NoUpdate);
            const int focused = table.hasFocus() ? 1 : 0;
            ASSERT_EQ(focused, active ? 1 : 0);

            QStyledItemDelegate standard;
            table.setItemDelegate(&standard);
            const QImage expected = table.grab().toImage();
            TextCellDelegate light;
            table.setItemDelegate(&light);
            style.withText = 0;
            const QImage drawn = table.grab().toImage();
            table.setItemDelegate(nullptr);

            EXPECT_EQ(style.withText, LongTexts + focused);
            ASSERT_EQ(drawn.size(), expected.size());
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    differing += drawn.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

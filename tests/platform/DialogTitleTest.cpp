// Dialogs shown through the Qt services are at least as wide as their title
// needs: a window manager cuts a longer title with "…".

#include "platform/QtUiServices.h"
#include "platform/TitleWidth.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// What any title bar needs at the least: the title in bold and a button.
int leastNeeded(const QWidget* w, const QString& title)
{
    QFont f = w->font();
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(title) + QFontMetrics(f).height();
}

const QString kLongTitle = QStringLiteral("Imprimir: Dirección 320 Multilogger, registro 3 de 3");

} // namespace

TEST(DialogTitle, DialogsThatFixTheirSizeGrowToTheirTitle)
{
    // A small dialog whose layout fixes its size (as the export and print
    // dialogs do), and one laid out by hand at a fixed size.
    QDialog byLayout;
    auto* l = new QVBoxLayout(&byLayout);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(new QLabel(QStringLiteral("x"), &byLayout));
    QDialog byHand;
    byHand.setFixedSize(120, 80);
    for (QDialog* d : {&byLayout, &byHand}) {
        d->setWindowTitle(kLongTitle);
        ui::QtUiServices services;
        int width = 0;
        QTimer::singleShot(0, d, [&] {
            width = d->width();
            d->reject();
        });
        services.execDialog(d);
        EXPECT_GE(width, leastNeeded(d, kLongTitle));
        EXPECT_GE(width, ui::titleWidthNeeded(d, kLongTitle));
    }
    // The same dialog shown again with the same title grows no further.
    const int before = byLayout.sizeHint().width();
    ui::widenForTitle(&byLayout);
    EXPECT_EQ(byLayout.sizeHint().width(), before);
}

TEST(DialogTitle, InputBoxGrowsToItsTitle)
{
    ui::QtUiServices services;
    int width = 0;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        width = box->width();
        title = box->windowTitle();
        box->setTextValue(QStringLiteral("typed"));
        box->accept();
    });
    const std::optional<QString> answer =
        services.inputText(nullptr, kLongTitle, QStringLiteral("Enter label text:"), QStringLiteral("x"));
    EXPECT_EQ(title, kLongTitle);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "typed");
    QLabel probe;
    EXPECT_GE(width, leastNeeded(&probe, kLongTitle));
}

#include "platform/TitleWidth.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace ui {

int titleWidthNeeded(const QWidget* w, const QString& title)
{
    QFont f = w ? w->font() : QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    // Icon, close button and a spare one for the window menu or help, each
    // about as wide as the bar is high, and the frame's margins.
    const int bar = fm.height() + 10;
    return fm.horizontalAdvance(title) + 3 * bar + 24;
}

void widenForTitle(QWidget* w)
{
    if (!w || w->windowTitle().isEmpty())
        return;
    const int need = titleWidthNeeded(w, w->windowTitle());
    if (auto* box = qobject_cast<QBoxLayout*>(w->layout());
        box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
        // One strut per width asked for; a narrower title later needs none.
        const char* key = "titleStrut";
        if (w->property(key).toInt() < need) {
            const QMargins m = box->contentsMargins();
            box->addStrut(need - m.left() - m.right());
            w->setProperty(key, need);
            box->activate();
        }
        return;
    }
    if (w->maximumWidth() < need)
        w->setMaximumWidth(need);
    w->setMinimumWidth(std::max(w->minimumWidth(), need));
    if (w->width() < need)
        w->resize(need, w->height());
}

} // namespace ui

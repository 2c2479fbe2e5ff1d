#include "shell/SubWindowFit.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

namespace shell {

void keepInsideArea(QMdiSubWindow* sub)
{
    if (!sub || sub->isMaximized() || sub->isMinimized())
        return;
    QMdiArea* area = sub->mdiArea();
    if (!area)
        return;
    // The area's room without scroll bars: a window sticking out turns them
    // on and so makes the visible part smaller than what it can give.
    const QSize room = area->contentsRect().size();
    if (room.isEmpty())
        return;
    // A least size larger than the area (the frame's, or its window's, which
    // the frame takes on) would keep the window larger.
    if (QWidget* inner = sub->widget()) {
        const QSize frame = sub->size() - inner->size();
        const QSize innerRoom = (room - frame).expandedTo(QSize(0, 0));
        const QSize innerMin = inner->minimumSize().expandedTo(inner->minimumSizeHint());
        if (innerMin.width() > innerRoom.width() || innerMin.height() > innerRoom.height())
            inner->setMinimumSize(innerMin.boundedTo(innerRoom));
    }
    const QSize min = sub->minimumSize();
    if (min.width() > room.width() || min.height() > room.height())
        sub->setMinimumSize(min.boundedTo(room));
    const QSize size = sub->size().boundedTo(room);
    if (size != sub->size())
        sub->resize(size);
    const int x = std::clamp(sub->x(), 0, room.width() - sub->width());
    const int y = std::clamp(sub->y(), 0, room.height() - sub->height());
    if (x != sub->x() || y != sub->y())
        sub->move(x, y);
}

} // namespace shell

// The Diagram control's mouse and keys on the chart: which part a press,
// move, release or key goes to. The parts do the work: MouseZoom the zoom
// band, CursorMarkers the read-out, LabelTool the labels.
#include "diagram/Diagram.h"

#include "diagram/ChartKit.h"
#include "diagram/CursorReadout.h"
#include "diagram/DiagramParts.h"
#include "diagram/LabelTool.h"
#include "diagram/MouseZoom.h"
#include "diagram/Pictures.h"
#include "diagram/SeriesGroups.h"
#include "diagram/StatusPanels.h"
#include "diagram/ZoomView.h"
#include "platform/UiServices.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace plotvane;

bool Diagram::eventFilter(QObject* watched, QEvent* event)
{
    if (kit_ && watched == kit_->widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            chartMousePress(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            chartMouseMove(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            chartMouseRelease(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            chartKeyPress(static_cast<QKeyEvent*>(event));
            return event->isAccepted();
        case QEvent::Leave:
            return false;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Diagram::refuseZoom()
{
    QApplication::beep();
    ui::message(this, QStringLiteral("Max %1 Zooms!").arg(ZoomHistory::MaxLevel), ui::Icon::None, hostCaption());
}

void Diagram::chartMousePress(QMouseEvent* e)
{
    if (QWidget* host = hostWindow()) {
        host->raise();
        host->activateWindow();
    }
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        DialogSettings();
        return;
    }
    if (labels_->addMode()) {
        placeLabelAt(pos);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    if (view_->history().current() >= ZoomHistory::MaxLevel) {
        refuseZoom();
        return;
    }
    // The new level is made when the band is released with an area.
    if (!mouseZoom_->canStart(pos, view_->refreshPlotRect()))
        return;
    kit_->widget()->setCursor(pictures::zoomPointer());
    cursor_->hide();
    mouseZoom_->start(pos, zoomRight_ ? 2 : 1);
}

void Diagram::chartMouseMove(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const bool labelMode = labels_->addMode();
    if ((e->buttons() & Qt::LeftButton) && mouseZoom_->active() && !labelMode) {
        const int g = zoomRight_ ? 2 : 1;
        const QPointF corner = mouseZoom_->drag(pos, view_->plotRect(), g);
        status_->show(bandCornerTexts(corner, series_->table().unit(g)));
    } else if (e->buttons() == Qt::NoButton && (cursorOn_ || labelMode)) {
        // The markers belong to the cursor: in label-add mode with the
        // cursor off they stay hidden.
        const CursorReading r = cursor_->track(pos, cursorOn_);
        if (r.hit.found()) {
            kit_->widget()->setCursor(labelMode ? pictures::labelPointer() : QCursor(Qt::ArrowCursor));
            status_->show(pointTexts(r.hit.point, r.time, r.value, series_->table().unit(r.hit.group),
                                     series_->table().at(r.hit.group, r.hit.series).legend));
        } else if (labelMode) {
            kit_->widget()->setCursor(Qt::ArrowCursor);
        }
    }
    updateLabelButton();
}

void Diagram::chartMouseRelease(QMouseEvent* e)
{
    if (labels_->addMode() || e->button() != Qt::LeftButton || !mouseZoom_->active())
        return;
    BusyPointer busy;
    const int axis = zoomRight_ ? 2 : 1;
    if (const auto level = mouseZoom_->finish(e->position().toPoint(), view_->plotRect(), axis)) {
        // The vertical marker stays hidden; the cursor shows it again at the
        // next move, and only while it is on.
        cursor_->hideTimeMarker();
        pSetZoom(short(axis), *level);
    }
    kit_->widget()->setCursor(Qt::ArrowCursor);
}

void Diagram::chartKeyPress(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Copy)
        || (e->key() == Qt::Key_C && (e->modifiers() & Qt::ControlModifier))) {
        kit_->copyToClipboard();
        e->accept();
        return;
    }
    e->ignore();
}

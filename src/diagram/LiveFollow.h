#pragma once
// Following the newest point (a live trend): the time view shows the last
// 10 minutes, hour, 24 hours or all of the data and moves with every new
// point; the Y views take what that window holds. When the user looks
// elsewhere (a click or a wheel turn on the chart, a key there, a scroll
// bar, a zoom button) following pauses, and the follow button brings it
// back. The span box and the button sit on the control's toolbar while
// following is on.

#include "diagram/PlotvaneExport.h"

#include <QObject>

class QAction;
class QComboBox;
class QToolBar;

namespace plotvane {

class ChartKit;
class ZoomView;

class PLOTVANE_EXPORT LiveFollow : public QObject {
    Q_OBJECT
public:
    enum Span { Minutes10 = 0, Hour = 1, Day = 2, All = 3 };
    // Length of a span in days; 0 for All.
    static double spanDays(int span);

    // `watched` are the controls whose use by the user pauses following.
    LiveFollow(ChartKit& kit, ZoomView& view, QToolBar* bar, QObject* parent = nullptr);
    ~LiveFollow() override;

    void enable(int span);
    void disable();
    bool enabled() const { return enabled_; }
    // Enabled and not paused.
    bool following() const { return enabled_ && !paused_; }
    int span() const { return span_; }
    void setSpan(int span);
    void pause();
    void resume();
    // The views for the newest data (when following).
    void apply();
    void retext();

    QComboBox* spanBox() const { return spanBox_; }
    QAction* followAction() const { return follow_; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showControls(bool on);

    ChartKit& kit_;
    ZoomView& view_;
    // The chart widget watched; compared only (while the control is taken
    // down the kit may already be gone).
    QObject* chart_ = nullptr;
    QToolBar* bar_;
    QComboBox* spanBox_ = nullptr;
    QAction* spanBoxAction_ = nullptr;
    QAction* follow_ = nullptr;
    QAction* separator_ = nullptr;
    bool enabled_ = false;
    bool paused_ = false;
    int span_ = Minutes10;
};

} // namespace plotvane

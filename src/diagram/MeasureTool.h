#pragma once
// The measuring tool: cursors A and B over the chart, dragged with the mouse
// (snapping to the nearest record of the series under the pointer, clamped
// to the plot area) or moved by keys (Left/Right one record of the cursor's
// series, with Shift one screen column, Tab switches between A and B), and
// the read-out panel's rows over the records between them. The cursors are
// times: zoom, scroll and new data leave them where they are.
//
// It sits beside the control's own mouse handling as an event filter on the
// chart: it takes only what is its own (a press on a cursor line, the drag
// that follows, its keys while measuring) and lets everything else through.

#include "diagram/MeasurePanel.h"
#include "diagram/MeasureSeries.h"
#include "diagram/PlotvaneExport.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace plotvane {

class ChartKit;
class MeasureOverlay;

class PLOTVANE_EXPORT MeasureTool : public QObject {
    Q_OBJECT
public:
    enum Cursor { A = 0, B = 1 };

    // What the tool asks of the control about its series.
    struct Host {
        std::function<QString(int group, int series)> legend;
        std::function<QString(int group)> unit;
    };

    MeasureTool(ChartKit& kit, MeasurePanel* panel, Host host, QObject* parent = nullptr);
    ~MeasureTool() override;

    bool isOn() const { return on_; }
    // On: the cursors at a third and two thirds of the time view (unless
    // times were set before), the panel filled. Off: both hidden.
    void setOn(bool on);

    double time(Cursor c) const { return times_[c]; }
    // Puts a cursor at a time (no snapping); updates the panel when on.
    void setTime(Cursor c, double t);
    bool hasTimes() const { return placed_; }
    Cursor active() const { return active_; }
    void setActive(Cursor c);

    double activationEnergy() const { return activationEnergy_; }
    void setActivationEnergy(double kj);

    // Bands belong to the series (by legend text), so they follow a series
    // that moves to another slot.
    Band band(int group, int series) const;
    void setBand(int group, int series, const Band& band);
    // Every band set, by legend text; setBands replaces them all.
    const QHash<QString, Band>& bands() const { return bands_; }
    void setBands(const QHash<QString, Band>& bands);

    // The series were added, updated or removed: read them again.
    void seriesChanged();

    // The active cursor one record (or, with `column`, one screen column)
    // to the left (-1) or right (+1).
    void step(int direction, bool column);

    // The rows the panel shows.
    const std::vector<MeasureRow>& rows() const { return rows_; }
    QString title() const;

signals:
    // Cursor times, bands or the on state changed.
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadSeries();
    void refresh();
    void placeDefault();
    int pixelOf(double t) const;
    double snappedTime(QPoint pixel, int& group, int& series) const;
    MeasureSeries* ownerSeries(Cursor c);
    void dragTo(QPoint pixel);

    ChartKit& kit_;
    MeasurePanel* panel_;
    Host host_;
    MeasureOverlay* overlay_ = nullptr;
    QPointer<QWidget> chart_;
    bool on_ = false;
    bool placed_ = false;
    bool loaded_ = false;
    std::array<double, 2> times_{0, 0};
    std::array<std::pair<int, int>, 2> owner_{{{1, 1}, {1, 1}}};
    Cursor active_ = A;
    int dragging_ = -1;
    double activationEnergy_ = DefaultActivationEnergy;
    QHash<QString, Band> bands_;
    // [group - 1][series - 1]
    std::array<std::vector<MeasureSeries>, 2> series_;
    std::vector<MeasureRow> rows_;
};

} // namespace plotvane

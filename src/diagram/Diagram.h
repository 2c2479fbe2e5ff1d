#pragma once
// The Diagram control of Plotvane: a y-t chart with one common time axis and
// up to two Y axes (group 1 left, group 2 right), at most 15 series each.
// The public members are the control's dispatch interface; the five Qt
// signals are its events. Series data cross as arrays: X and ypuffer are
// QVariants holding a QList<double> (element 0 is point 1) or a QVariantList
// of numbers. The Y argument of SeriesUpdate is two-dimensional: a
// QList<QList<double>> or a QVariantList of rows, row QuellIndex being
// element QuellIndex - 1. The caller keeps its own arrays; the control copies.
//
// The control is a facade: each job is done by a part of its own (in this
// folder, named as the class), and the control wires them to its members.
//   SeriesGroups        series on the chart and their records (SeriesTable) in step
//   ZoomView            zoom levels shown, Y margins, scroll bars (ViewScrollBars),
//                       right grid, time labels
//   MouseZoom           the zoom band dragged with the mouse and the level it makes
//   CursorMarkers       the point under the pointer, its markers, its read-out
//                       (CursorReadout.h)
//   LabelTool           adding, editing and removing data labels
//   ChartStyles         curve table, grid lines, symbol switch, stored display settings
//   MeasureTool         cursors A and B and the figures between them, shown
//                       in the MeasurePanel under the chart (DiagramMeasure.cpp)
//   DiagramToolbar      the toolbar's buttons and pictures
//   StatusPanels        the five status panels
//   checkEnteredRanges  the settings dialog's range checks (SettingsRangeCheck.h)
//   removeChosenSeries  the remove dialog's glue (SeriesDeleteDialog.h)
//   printArea           where printing draws and the size taken for it (PrintArea.h)
//   layOut              where the widgets go (ControlLayout.h)
//   arrayArg            the array arguments of the members (ArrayArgs.h)
// The chart itself is reached only through plotvane::ChartKit. The
// control's own code: Diagram.cpp (members), DiagramInput.cpp (mouse and keys
// on the chart), DiagramCommands.cpp (settings, rename, remove, print).

#include "diagram/AxisScaling.h"
#include "diagram/DiagramToolbar.h"
#include "diagram/PlotvaneExport.h"
#include "diagram/RubberBand.h"
#include "diagram/ZoomHistory.h"

#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

class QPainter;
class QScrollBar;
class QAction;
class QLabel;
class QToolBar;
class QStatusBar;
class QMouseEvent;
class QKeyEvent;

namespace plotvane {
class ChartKit;
class ChartStyles;
class SeriesGroups;
class ZoomView;
class StatusPanels;
class CursorMarkers;
class MouseZoom;
class LabelTool;
class MeasurePanel;
class MeasureTool;
class LiveFollow;
}

class PLOTVANE_EXPORT Diagram : public QWidget {
    Q_OBJECT
public:
    static constexpr int VersionMajor = 1;
    static constexpr int VersionMinor = 0;
    static constexpr int VersionRevision = 0;

    explicit Diagram(QWidget* parent = nullptr);
    ~Diagram() override;

    // --- data labels ---
    bool LabelAdd(short group, short series, int Point, const QString& Text);
    short LabelCount() const;
    QString LabelText(short index) const;
    short LabelGroup(short index) const;
    short LabelSeries(short index) const;
    int LabelPoint(short index) const;
    void LabelRemove();
    void LabelAddManually();
    bool HasLabels() const;

    // --- switches ---
    void SetSymbole(bool State);
    void ToggleCursor();
    void ToggleLegende();
    void ToggleSymbole();
    bool IsShowingLegend() const;
    bool IsShowingCursor() const;
    bool IsShowingSymbols() const;
    bool ShowToolbar() const { return showToolbar_; }
    void setShowToolbar(bool on);
    void ShowMinMax() {}

    bool Grid_Tauto() const;
    void setGrid_Tauto(bool on);
    bool Grid_Y1auto() const;
    void setGrid_Y1auto(bool on);
    bool Grid_Y2auto() const;
    void setGrid_Y2auto(bool on);

    // --- series records ---
    QVariant QuellModul(short Gruppe, short Kurve) const;
    QVariant QuellKanal(short Gruppe, short Kurve) const;
    QVariant QuellFormart(short Gruppe, short Kurve) const;

    // --- ranges ---
    QVariant DatenTmin() const;
    QVariant DatenTmax() const;
    QVariant AnsichtTmin() const;
    QVariant AnsichtTmax() const;
    QVariant DatenYmin(short Axis) const;
    QVariant DatenYmax(short Axis) const;
    QVariant AnsichtYmin(short Axis) const;
    QVariant AnsichtYmax(short Axis) const;
    bool ZoomedX() const;

    // --- series ---
    bool SeriesAdd(const QString& QuellModulCaption, short QuellModulFormart, short QuellModulIndex,
                   short QuellKanal, int Datensaetze, const QVariant& X, const QVariant& ypuffer,
                   const QString& Unit, const QString& Messart, bool Alarm, double AlarmMin,
                   double AlarmMax);
    bool SeriesUpdate(short QuellFormart, short QuellModul, short QuellIndex, int Datensaetze,
                      const QVariant& X, const QVariant& Y);
    bool SeriesDelete(short KurvenGruppe, short KurvenIndex);
    // --- live trend (DiagramLiveTrend.cpp) ---
    // Adds `Anzahl` points at the end of every series of that source: X the
    // new time stamps, Y their values (one-dimensional). The view follows
    // the newest point while following is on, else it is refreshed as after
    // SeriesUpdate. True when a series matched.
    bool SeriesAppend(short QuellFormart, short QuellModul, short QuellIndex, int Anzahl, const QVariant& X,
                      const QVariant& Y);
    // Follows the newest point in a time window: 0 the last 10 minutes, 1 the
    // last hour, 2 the last 24 hours, 3 all; -1 off. The window and a follow
    // button appear on the toolbar. A zoom, a scroll or a click on the chart
    // pauses following; the button or ResumeFollowing brings it back.
    void setFollowSpan(short span);
    short FollowSpan() const;
    bool IsFollowing() const;
    void ResumeFollowing();
    plotvane::LiveFollow* liveFollow() const;
    short NumGroups() const;
    QVariant NumSeries(short index) const;

    // --- zoom ---
    bool ZoomAll();
    void ZoomXall();
    bool ZoomZurueck();
    // Shows level `level` (0..CurrentZoomLevel; a level above the current
    // one is stale and refused).
    bool pSetZoom(short Axis, int level);
    // Tmin and Tmax come back clamped into the time data range.
    bool ZoomExplizit(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax);
    bool ZoomExplizitErweitert(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax);
    short CurrentZoomLevel(short group = 0) const;

    // --- the rest of the interface ---
    // The settings dialog; always true.
    bool DialogSettings();
    // The control's keys in the settings store: read at creation, written at
    // the end and when Cursor, Legend or Symbols is switched on the toolbar.
    void LoadDisplaySettings();
    void SaveDisplaySettings();
    bool TimeZoneDeactivated() const;
    void setTimeZoneDeactivated(bool on);
    QVariant Ladefehler() const { return ladefehler_; }
    void SetLanguage(short LanCode);
    QString Titel() const;
    void setTitel(const QString& title);
    void Delete();
    void Rename();
    // Draws the chart into `destination` at (X0, Y0) with size x1 × y1, in
    // millimetres. Always false, as callers ignore it.
    bool PrintToDestination(QPainter* destination, const QVariant& X0, const QVariant& Y0,
                            const QVariant& x1, const QVariant& y1);
    // The rectangle PrintToDestination draws into, in device pixels.
    static QRect printRect(int dpiX, int dpiY, double X0, double Y0, double x1, double y1);
    bool IsBatched() const;
    void setIsBatched(bool on);
    QString VersionString() const;
    static QString versionText(int major, int minor, int revision);

    // --- measuring: cursors A and B over the chart, the read-out panel under it ---
    bool IsMeasuring() const;
    // The Measure toolbar button.
    void ToggleMeasure();
    void SetMeasuring(bool on);
    // Cursor 0 is A, 1 is B; times are day numbers as handed in.
    double MeasureTime(short cursor) const;
    void SetMeasureTime(short cursor, double time);
    // The cursor the keys move.
    short MeasureActive() const;
    void SetMeasureActive(short cursor);
    // Activation energy of the mean kinetic temperature, kJ/mol.
    double ActivationEnergy() const;
    void SetActivationEnergy(double kj);

    // --- not part of the dispatch interface: for hosts, tests and benchmarks ---
    plotvane::MeasureTool& measureTool() { return *measure_; }
    plotvane::MeasurePanel* measurePanel() const { return measurePanel_; }
    plotvane::ChartKit& chart() { return *kit_; }
    const plotvane::ChartKit& chart() const { return *kit_; }
    const plotvane::ZoomHistory& zoomHistory() const;
    double lowerMargin(int axis) const;
    double upperMargin(int axis) const;
    QString unitOf(int group) const;
    QString legendTextOf(int group, int series) const;
    QScrollBar* timeScrollBar() const;
    QScrollBar* leftScrollBar() const;
    QScrollBar* rightScrollBar() const;
    // Fixed-period mode: data updates show the last count × unit of data
    // (unit 0 minutes, 1 hours, 2 days, 3 months of 30 days).
    void setFixedPeriod(bool on, int count, int unit);
    bool fixedPeriod() const { return fixedPeriod_; }
    int fixedPeriodCount() const { return fixedCount_; }
    int fixedPeriodUnit() const { return fixedUnit_; }
    // Redraws the chart at once (normally redraws are coalesced).
    void redrawNow();
    bool labelAddMode() const;
    // Whether LabelAdd would find that point: a caller that reports refused
    // labels its own way asks first and so gets no box.
    bool labelPointExists(short group, short series, int point) const;
    // True while a mouse zoom acts on the right Y axis (ZoomY2 down).
    bool zoomsRightAxis() const { return zoomRight_; }
    QStatusBar* statusBar() const;
    // Text of status bar panel 1..5.
    QString statusText(int panel) const;
    // Relabels the time axis for the current view.
    bool UpdateTimeAxis();
    bool UpdateY2Grid();

signals:
    void AddSeriesButton();
    void LabelsChanged();
    void CursorChanged();
    void SymbolsChanged();
    void LegendChanged();
    // Measuring switched, a cursor moved, a band or the energy changed.
    void MeasureChanged();
    // Following the newest point started, paused or resumed.
    void FollowingChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* tool(plotvane::DiagramToolbar::Button b) const { return (*toolbar_)[b]; }
    void wireToolbar();
    void applyTexts();
    void showSeriesMessage(int text, const QString& caption, const QString& kind);
    // Zooms with the mouse on the right Y axis or the left one.
    void zoomRightAxis(bool right);
    void layoutControl();
    void shortenLegends();
    void updateLabelButton();
    void endLabelMode();
    QString hostCaption() const;
    QWidget* hostWindow() const;
    // Mouse and keys on the chart.
    void chartMousePress(QMouseEvent* e);
    void chartMouseMove(QMouseEvent* e);
    void chartMouseRelease(QMouseEvent* e);
    void chartKeyPress(QKeyEvent* e);
    void placeLabelAt(QPoint pixel);
    void refuseZoom();
    double periodDays() const;
    // DiagramMeasure.cpp
    void setupMeasuring();
    void layoutMeasuring();
    int measurePanelHeight() const;
    QWidget* measurePanelWidget() const;
    void measureRetext();
    void measureSeriesChanged();
    void measureDetach();

    std::unique_ptr<plotvane::ChartKit> kit_;
    std::unique_ptr<plotvane::SeriesGroups> series_;
    std::unique_ptr<plotvane::ChartStyles> styles_;
    std::unique_ptr<plotvane::ZoomView> view_;
    std::unique_ptr<plotvane::StatusPanels> status_;
    std::unique_ptr<plotvane::DiagramToolbar> toolbar_;
    std::unique_ptr<plotvane::CursorMarkers> cursor_;
    std::unique_ptr<plotvane::MouseZoom> mouseZoom_;
    std::unique_ptr<plotvane::LabelTool> labels_;
    plotvane::MeasurePanel* measurePanel_ = nullptr;
    plotvane::MeasureTool* measure_ = nullptr;
    int measureHeight_ = 0;
    plotvane::LiveFollow* follow_ = nullptr; // a child of the control, made when following starts
    bool fixedPeriod_ = false;
    int fixedCount_ = 1;
    int fixedUnit_ = 0;
    bool cursorOn_ = true;
    bool zoomRight_ = false;
    bool showToolbar_ = true;
    bool ladefehler_ = false;
};

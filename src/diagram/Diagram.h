#pragma once
// The Diagram control of Plotvane: a y-t chart with one common time axis and
// up to two Y axes (group 1 left, group 2 right), at most 15 series each.
// The public members are the control's dispatch interface; the five Qt
// signals are its events. Series data cross as arrays: X and ypuffer are
// QVariants holding a QList<double> (element 0 is point 1) or a QVariantList
// of numbers. The Y argument of SeriesUpdate is two-dimensional: a
// QList<QList<double>> or a QVariantList of rows, row QuellIndex being
// element QuellIndex - 1. The caller keeps its own arrays; the control copies.

#include "diagram/AxisScaling.h"
#include "diagram/PlotvaneExport.h"
#include "diagram/RubberBand.h"
#include "diagram/ZoomHistory.h"

#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>

class QPainter;
class QScrollBar;
class QToolBar;
class QAction;
class QLabel;
class QStatusBar;
class QMouseEvent;
class QKeyEvent;

namespace plotvane {
class ChartKit;
struct TimeAxisLabels;
struct PointHit;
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

    // --- not part of the dispatch interface: for hosts, tests and benchmarks ---
    plotvane::ChartKit& chart() { return *kit_; }
    const plotvane::ChartKit& chart() const { return *kit_; }
    const plotvane::ZoomHistory& zoomHistory() const { return zoom_; }
    double lowerMargin(int axis) const { return lower_[axis == 2 ? 1 : 0]; }
    double upperMargin(int axis) const { return upper_[axis == 2 ? 1 : 0]; }
    QString unitOf(int group) const;
    QString legendTextOf(int group, int series) const;
    QScrollBar* timeScrollBar() const { return scrT_; }
    QScrollBar* leftScrollBar() const { return scrY1_; }
    QScrollBar* rightScrollBar() const { return scrY2_; }
    // Fixed-period mode: data updates show the last count × unit of data
    // (unit 0 minutes, 1 hours, 2 days, 3 months of 30 days).
    void setFixedPeriod(bool on, int count, int unit);
    bool fixedPeriod() const { return fixedPeriod_; }
    int fixedPeriodCount() const { return fixedCount_; }
    int fixedPeriodUnit() const { return fixedUnit_; }
    // Redraws the chart at once (normally redraws are coalesced).
    void redrawNow();
    bool labelAddMode() const { return labelAddMode_; }
    // True while a mouse zoom acts on the right Y axis (ZoomY2 down).
    bool zoomsRightAxis() const { return zoomRight_; }
    QStatusBar* statusBar() const { return status_; }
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

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SeriesRecord {
        QString caption;
        short format = 0;
        short moduleIndex = 0;
        short channel = 0;
        QString kind;
        QString legend;
        bool alarm = false;
        double alarmMin = 0;
        double alarmMax = 0;
    };

    static bool validGroup(int g) { return g == 1 || g == 2; }
    SeriesRecord& record(int g, int s) { return records_[g - 1][s - 1]; }
    const SeriesRecord& record(int g, int s) const { return records_[g - 1][s - 1]; }
    const SeriesRecord* recordAt(short g, short s) const;
    void buildToolbar();
    void applyTexts();
    void showSeriesMessage(int text, const QString& caption, const QString& kind);
    bool pSetDisplayRange(int axis, double Tmin, double Tmax, double Ymin, double Ymax);
    void updateLeftScroll();
    void updateRightScroll();
    void applyScroll(QScrollBar* bar, const plotvane::ScrollState& s, bool vertical);
    bool zoomExplicit(short Axis, double& Tmin, double& Tmax, double Ymin, double Ymax, bool widen);
    void loadDisplaySettings();
    void onTimeScroll(int value);
    void onLeftScroll(int value);
    void onRightScroll(int value);
    void layoutControl();
    void shortenLegends();
    void updateLabelButton();
    QString hostCaption() const;
    // Mouse and keys on the chart.
    void chartMousePress(QMouseEvent* e);
    void chartMouseMove(QMouseEvent* e);
    void chartMouseRelease(QMouseEvent* e);
    void chartKeyPress(QKeyEvent* e);
    plotvane::PointHit hitAt(QPoint pixel) const;
    void placeLabelAt(QPoint pixel);
    void endLabelMode();
    void hideMarkers();
    void setStatus(const QString& p1, const QString& p2, const QString& p3, const QString& p4, const QString& p5);
    void refuseZoom();
    // Curve style table and grid line styles of the process into this chart.
    void applyCurveTable();
    void applyGridLines();
    // Symbols on: every series in use gets the table's shape; off: drawn
    // shapes are remembered and every slot gets none.
    void setSymbolShapes();
    double periodDays() const;
    QWidget* hostWindow() const;

    std::unique_ptr<plotvane::ChartKit> kit_;
    std::array<std::array<SeriesRecord, 15>, 2> records_{};
    QString unit_[2];
    plotvane::ZoomHistory zoom_;
    double lower_[2] = {0, 0};
    double upper_[2] = {0, 0};
    double stepT_ = 1, stepY1_ = 1, stepY2_ = 1;
    int pageT_ = 1, pageY1_ = 1, pageY2_ = 1;
    bool busy_ = false;
    bool fixedPeriod_ = false;
    int fixedCount_ = 1;
    int fixedUnit_ = 0;
    bool cursorOn_ = true;
    bool symbolsOn_ = false;
    bool labelAddMode_ = false;
    bool zoomRight_ = false;
    bool showToolbar_ = true;
    bool ladefehler_ = false;
    std::array<std::array<int, 15>, 2> savedShapes_{};
    QRect plotRect_;
    plotvane::RubberBand band_;

    QToolBar* toolbar_ = nullptr;
    QAction* actSettings_ = nullptr;
    QAction* actZoomAll_ = nullptr;
    QAction* actZoomY1_ = nullptr;
    QAction* actZoomY2_ = nullptr;
    QAction* actZoomBack_ = nullptr;
    QAction* actName_ = nullptr;
    QAction* actCursor_ = nullptr;
    QAction* actLegend_ = nullptr;
    QAction* actSymbols_ = nullptr;
    QAction* actAdd_ = nullptr;
    QAction* actRemove_ = nullptr;
    QAction* actLabelAdd_ = nullptr;
    QAction* actLabelRemove_ = nullptr;
    QScrollBar* scrT_ = nullptr;
    QScrollBar* scrY1_ = nullptr;
    QScrollBar* scrY2_ = nullptr;
    QStatusBar* status_ = nullptr;
    std::array<QLabel*, 5> panels_{};
};

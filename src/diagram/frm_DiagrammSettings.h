#pragma once
// The settings dialog behind Diagram::DialogSettings, three tabs: manual zoom
// (Y ranges of both axes; the time range as all, from-to or a fixed period),
// grid (automatic or fixed intervals, line pattern, width and colour), and
// line styles of the curve slots. It edits the process-wide grid settings
// and curve style table directly and hands the ranges back through the
// hand-over values.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace plotvane {

struct SettingsHandOver {
    double Tmin = 0, Tmax = 0;               // time view
    double Ymin[2] = {0, 0}, Ymax[2] = {0, 0}; // left and right view
    double fullTmin = 0, fullTmax = 0;       // time range of zoom level 0
    bool fixedPeriod = false;
    int fixedUnit = 0; // 0 minutes, 1 hours, 2 days, 3 months of 30 days
    int fixedCount = 1;
    int seriesCount[2] = {0, 0};
    QString unit[2];
    double activationEnergy = 83.144; // kJ/mol, for the mean kinetic temperature
    bool ok = false; // the dialog result flag
};

} // namespace plotvane

class frm_DiagrammSettings : public QDialog {
    Q_OBJECT
public:
    frm_DiagrammSettings(plotvane::SettingsHandOver& handOver, QWidget* parent = nullptr);

    QTabWidget* Register() const { return register_; }

private:
    struct StyleControls {
        QComboBox* slot = nullptr;
        QComboBox* linePattern = nullptr;
        QLineEdit* lineWidth = nullptr;
        QFrame* lineColor = nullptr;
        QComboBox* symbolPattern = nullptr;
        QLineEdit* symbolSize = nullptr;
        QFrame* symbolColor = nullptr;
    };

    QWidget* buildZoomTab();
    QWidget* buildGridTab();
    QWidget* buildStyleTab();
    QGroupBox* buildStyleFrame(int group);
    void showRangeControls();
    void loadStyle(int group);
    // Takes the style controls of one axis into the table entry of its
    // selected slot; false (and the box) when a control holds no valid value.
    bool StoreCurveStyle(int group);
    void pickColor(QFrame* box, int styleGroup);
    bool fail(int tab, QWidget* control, int text);
    void onOk();

    plotvane::SettingsHandOver& h_;
    bool loading_ = true;
    QTabWidget* register_ = nullptr;
    // tab 0
    QLineEdit* ymin_[2] = {};
    QLineEdit* ymax_[2] = {};
    QString yminShown_[2], ymaxShown_[2];
    QRadioButton* range_[3] = {};
    QLabel* lblXmin_ = nullptr;
    QLabel* lblXmax_ = nullptr;
    QLineEdit* xminDate_ = nullptr;
    QLineEdit* xminTime_ = nullptr;
    QLineEdit* xmaxDate_ = nullptr;
    QLineEdit* xmaxTime_ = nullptr;
    QString timesShown_[4];
    QLineEdit* tRange_ = nullptr;
    QLineEdit* energy_ = nullptr;
    QComboBox* tRangeUnit_ = nullptr;
    // tab 1
    QCheckBox* autoY1_ = nullptr;
    QCheckBox* autoY2_ = nullptr;
    QCheckBox* autoT_ = nullptr;
    QLineEdit* intervalY1_ = nullptr;
    QLineEdit* intervalY2_ = nullptr;
    QLineEdit* intervalT_ = nullptr;
    QComboBox* intervalTUnit_ = nullptr;
    QComboBox* gridPatternY1_ = nullptr;
    QComboBox* gridPatternT_ = nullptr;
    QLineEdit* gridWidthY1_ = nullptr;
    QLineEdit* gridWidthT_ = nullptr;
    QFrame* gridColorY1_ = nullptr;
    QFrame* gridColorT_ = nullptr;
    QGroupBox* y2Grid_ = nullptr;
    // tab 2
    StyleControls style_[2];
};

#pragma once
// The device window's calibration tab: reads the calibration interval and
// history on request, lets the interval be changed and saved to the
// instrument, and saves the history as a text file. The rules are
// CalibrationHistory's; this widget gathers input and shows results.

#include "devicewindow/CalibrationHistory.h"

#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QHBoxLayout;
class QPushButton;
class QTableWidget;

namespace devicewindow {

class CalibrationTab : public QWidget {
    Q_OBJECT
public:
    struct Instrument {
        int16_t base = 0;
        int32_t identity = 0;
        QString typeLabel; // the window's type line, line 5 of the file
    };

    explicit CalibrationTab(QWidget* parent = nullptr);

    // Asked at every operation, so a lost instrument is never addressed.
    void setInstrumentSource(std::function<Instrument()> source) { source_ = std::move(source); }
    void SetzeTexte();
    // Grid headings and widths for the identity's group; the frame holds the
    // whole grid without scrolling sideways when the instrument has a
    // history.
    void applyLayout(int32_t identity);

    void btn_KalData_laden_Click();
    void txb_CalInterval_Change();
    void btn_CalInterval_speichern_Click();
    // The file button: 0 saved, 2 cancelled, else the error number.
    int pHHistorieSpeichernUnter();

    CalibrationHistory& history() { return history_; }
    // Width the tab needs to show the interval row and every column whole.
    int wantedWidth() const;
    // Row 0 of the grid.
    QStringList headings() const;

    QGroupBox* frm_KalData = nullptr;
    QTableWidget* grd_KalData = nullptr;
    QPushButton* btn_KalData_laden = nullptr;
    QPushButton* btn_KalData_saveFile = nullptr;
    QPushButton* btn_KalData_loeschen = nullptr;
    QLabel* lbl_CalInterval = nullptr;
    QLineEdit* txb_CalInterval = nullptr;
    QLabel* lbl_CalIntervalDays = nullptr;
    QPushButton* btn_CalInterval_speichern = nullptr;

signals:
    // The content grew: the window may widen to `pixels` for the tab.
    void wantsWidth(int pixels);

private:
    Instrument instrument() const { return source_ ? source_() : Instrument{}; }
    void showRows();

    QHBoxLayout* intervalRow_ = nullptr;
    std::function<Instrument()> source_;
    CalibrationHistory history_;
};

} // namespace devicewindow

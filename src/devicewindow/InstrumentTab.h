#pragma once
// The device window's instrument tab: the measurements panel (channel list
// and live values), the instrument clock and the logger panel, placed by
// hand in twips as the window has always shown them. The bus work is
// InstrumentInfo's and LiveValues'; this widget reads through them into the
// window's data set and logger state and shows the results.
//
// The tab is the page itself (not a child inside a page), so the panels keep
// the page's own coordinates.

#include "devicewindow/InstrumentInfo.h"
#include "devicewindow/LiveValues.h"

#include <QWidget>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace devicewindow {

class InstrumentTab : public QWidget, public ClockView {
    Q_OBJECT
public:
    explicit InstrumentTab(QWidget* parent = nullptr);

    // The window's data set and logger state; both outlive the tab.
    void setSources(kxdata::MeasurementDataSet* data, logger::LoggerState* logger);
    // Reads the whole logger state and shows it (every seventh clock run).
    void setLoggerStateReader(std::function<void()> read) { readLoggerState_ = std::move(read); }

    void SetzeTexte();
    // Identity and channel description of the instrument at `base` into the
    // data set; the bus status (0: everything was read, nothing changed
    // otherwise). `info` gets what was read.
    int16_t LeseGeraeteInfo(int16_t base, InstrumentInfo& info);
    // The channel rows from the data set; the refresh button only for an
    // instrument window.
    void KanalListeAufbauen(bool instrumentWindow);
    // Reads and shows the live values; false when the instrument stopped
    // answering.
    bool LeseMesswerte(int16_t base);
    // Shows values a recording just read (status and value per channel, in
    // channel order) without asking the bus again.
    void showRecordedValues(const std::vector<double>& values, const std::vector<int16_t>& statuses);
    // One clock refresh (timer tick).
    ClockRefresh::Outcome LeseEchtzeit(int16_t base) { return clock_.run(base, *logger_, *this); }
    int16_t EchtzeitZaehler() const { return clock_.EchtzeitZaehler; }
    // Sets the instrument's clock to the computer's time; the bus status.
    int16_t setInstrumentClock(int16_t base);
    // The logger panel's texts from the logger state (no layout yet).
    void showLoggerTexts();
    // A data file window: no clock and no logger panel.
    void hideInstrumentPanels();
    // The instrument is gone: no clock, no refresh or set-clock button.
    void forgetInstrument();
    // Places the panels for their contents.
    void layoutContents();
    // Height of the panels stacked as in an instrument window (the clock and
    // logger panels count while hidden), from the page's top.
    int instrumentStackHeight() const;

    // devicewindow::ClockView
    void setClockPanelVisible(bool visible) override;
    void setClockText(const QString& text) override;
    void setSetClockButtonVisible(bool visible) override;
    void setRecordCountText(const QString& text) override;
    void readLoggerState() override;

    QFrame* pic_Messungen = nullptr;
    QLabel* lbl_Messungen = nullptr;
    QTableWidget* grd_Messungen = nullptr;
    QPushButton* btn_Aktualisieren = nullptr;
    QFrame* pic_Uhr = nullptr;
    QLabel* lbl_Uhr = nullptr;
    QLabel* lbl_QDMZeit = nullptr;
    QPushButton* btn_Gleichsetzen = nullptr;
    QFrame* pic_Logger = nullptr;
    QLabel* lbl_Logger = nullptr;
    QLabel* lbl_LoggerZustand[2] = {};
    QLabel* lbl_cAufzeichnungen = nullptr;
    QLabel* lbl_Aufzeichnungen = nullptr;
    QLabel* lbl_cDatensaetze = nullptr;
    QLabel* lbl_Datensaetze = nullptr;
    QLabel* lbl_cStart = nullptr;
    QLabel* lbl_Start = nullptr;
    QLabel* lbl_cStopp = nullptr;
    QLabel* lbl_Stopp = nullptr;

signals:
    // The refresh button: read the live values again.
    void refreshClicked();
    // The set-clock button.
    void setClockClicked();

private:
    void layoutPanels();
    int tw(double twips) const; // twips -> pixels
    int cellPadding() const;

    kxdata::MeasurementDataSet* data_ = nullptr;
    logger::LoggerState* logger_ = nullptr;
    std::function<void()> readLoggerState_;
    ClockRefresh clock_;
};

} // namespace devicewindow

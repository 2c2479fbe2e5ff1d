#pragma once
// The device window: one per instrument (Basisadresse its bus base address)
// or per opened data file (Basisadresse 0). It owns the window's measurement
// data set and logger snapshot and wires its parts together: menus and
// their slots, activation, load and close, tab visibility and window size,
// and the interfaces other folders call it through.
//
// The window is created by MDI::OpenDeviceWindow; its load runs when it is
// first shown (inside a main window that is not on the screen yet, call
// Form_Load() once the window is registered).
//
// Each tab's behaviour lives in a part of its own:
//   InstrumentTab   tab 0: identity, live values, clock, logger panel
//   RecordingsTab   tab 1: the logger's stored recordings
//   DataTab         tabs 2 and 3: data grid and comment
//   AlarmTab        tab 4, CalibrationTab tab 5
//   FileCommands    save, save as, export, print, save before close
// Bus logic lives below them in InstrumentInfo, LiveValues, AlarmSettings
// and CalibrationHistory; the calls into the logger folder are in
// frm_QDM_Logger.cpp.

#include "data/DataFileCommands.h"
#include "data/MeasurementDataSet.h"
#include "devicewindow/FileCommands.h"
#include "devicewindow/PcRecording.h"
#include "logger/LoggerState.h"
#include "logger/LoggerWindow.h"
#include "shell/ChildWindows.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMdiSubWindow;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QCheckBox;

namespace devicewindow {
class AlarmTab;
class CalibrationTab;
class DataTab;
class InstrumentTab;
class RecordingsTab;
} // namespace devicewindow

namespace kxdata {
class CommentPanel;
class DataGridView;
} // namespace kxdata

class frm_QDM : public QWidget,
                public IDeviceWindow,
                public logger::ILoggerWindow,
                public kxdata::IDataWindow,
                public devicewindow::IRecordingHost {
    Q_OBJECT
public:
    // Tab indexes of `Register`.
    enum Tab { TabGeraet = 0, TabAufzeichnungen, TabDaten, TabKommentar, TabAlarm, TabKalibrierung };

    explicit frm_QDM(int index, QWidget* parent = nullptr);
    ~frm_QDM() override;

    // ---- identity (read-only for other windows) ------------------------------
    int16_t Basisadresse() const override { return basisadresse_; }
    QString MyName() const { return windowTitle(); }
    QString Filename() const { return data_.Filename; }
    bool P_DatenDatei() const { return !data_.Filename.isEmpty(); }
    QString P_LoggerTyp() const { return data_.P_LoggerTyp; }
    QString P_LoggerID() const { return data_.P_LoggerID(); }
    int32_t GeraeteID() const { return data_.GeraeteID; }
    double P_ProgVersion() const { return progVersion_; }
    int32_t ProgNummer() const { return progNummer_; }
    int16_t GeraeteKanalzahl() const override { return static_cast<int16_t>(data_.GeraeteKanalzahl()); }
    QString Messbereich_(int16_t channel) const;
    QString DatenAnzeigebereich() const;
    int16_t EchtzeitZaehler() const;
    bool loaded() const { return loaded_; }

    // ---- procedures -------------------------------------------------------------
    // The load; runs once (at the first show unless called before).
    void Form_Load();
    // Activation: toolbar and menus follow this window.
    void Form_Activate();
    // Identity and channel description; true when everything was read.
    bool LeseGeraeteInfo();
    void SetzeTexte();
    // False when the connection was lost.
    bool LeseMesswerte();
    void KanalListeAufbauen() override;
    void PanelBreitenAnpassen();
    // Set the instrument clock to the computer's time.
    void btn_Gleichsetzen_Click();
    // Lays the tabs and panels out for the window's size.
    void layoutContents();

    // ---- IChildWindow / IDeviceWindow ----------------------------------------------
    QWidget* widget() override { return this; }
    int MyIndex() const override { return myIndex_; }
    void mnu_DSpeichern_Click() override;
    void mnu_DDrucken_Click() override;
    void showRecentFiles(const QStringList& paths) override;
    void CheckMenues() override;
    void setInterfaceMenuEnabled(bool enabled) override;
    QList<QMenu*> menus() override;
    bool LeseEchtzeit() override;
    bool IsLogger() const override { return logger_.isLogger(); }
    bool LoggerHasData() const override { return logger_.LoggerHasData(); }
    bool IsAktiv() const override { return logger_.IsAktiv != 0; }
    bool LoggerMehrfach() const override { return logger_.LoggerMehrfach != 0; }
    long Info_Datensaetze() const override { return logger_.Info_Datensaetze; }
    long Datensaetze() const override { return data_.P_Daten_Datensaetze(); }
    void LoggerStore() override;
    bool LeseLaeuft() const override { return logger_.LeseLaeuft != 0; }
    void ZeigeDiagramm(int16_t Index, int16_t Kurve) override;
    bool LoggerDeaktiviert() const { return logger_.LoggerDeaktiviert(); }
    int16_t LoggerZyklisch() const { return logger_.LoggerZyklisch; }
    int32_t LoggerZykluszeit() const { return logger_.LoggerZykluszeit; }
    int16_t LoggerMehrfachAufzeichnungen() const { return logger_.LoggerMehrfachAufzeichnungen(); }

    // ---- logger::ILoggerWindow ------------------------------------------------------
    logger::LoggerState& loggerState() override { return logger_; }
    QString loggerCaption() const override { return windowTitle(); }
    QWidget* loggerParent() override { return this; }
    int loggerSlot() const override { return myIndex_; }
    kxdata::MeasurementDataSet& dataSet() override { return data_; }
    // A channel count from a state read: 0 counts as 1, a count beyond what
    // the program holds is ignored.
    void setGeraeteKanalzahl(int16_t count) override;
    void setKanalDezimalstellen(int k, int32_t decimals) override;
    void showLoggerPanel() override;
    void setStopMenuEnabled(bool enabled) override;
    void showReadoutData() override;
    void clearReadoutData() override;
    void activate() override { Form_Activate(); }
    void showDataTab() override;
    int16_t DateiSpeichernUnter() override;
    void showRecordingsList() override;

    // ---- kxdata::IDataWindow --------------------------------------------------------
    QWidget* dataWidget() override { return this; }
    int16_t dataSlot() const override { return myIndex_; }
    int16_t baseAddress() const override { return basisadresse_; }
    void showLoadedData() override;

    // ---- recording on the PC (frm_QDM_PcRecording.cpp) -----------------------------
    // Instrument -> "Record on PC..." starts (dialog first) or stops it.
    void mnu_MPcAufzeichnung_Click();
    // Diagram -> "Live trend": a diagram of the window's channels that
    // follows the newest record.
    void mnu_GLiveTrend_Click();
    void PcAufzeichnungUmschalten() override { mnu_MPcAufzeichnung_Click(); }
    bool PcAufzeichnungLaeuft() const override;
    devicewindow::PcRecording* pcRecording() const { return pcRecording_; }
    // Tests drive the recording by a clock of their own.
    void setRecordingClock(recording::RecordClock* clock) { recordingClock_ = clock; }
    QLabel* lbl_PcAufzeichnung = nullptr;

    // devicewindow::IRecordingHost
    kxdata::MeasurementDataSet& recordingSet() override { return data_; }
    int16_t recordingBase() const override { return basisadresse_; }
    QString recordingCaption() const override { return windowTitle(); }
    QWidget* recordingParent() override { return this; }
    void recordingChanged() override;
    void recordAppended(int32_t n) override;
    void recordingUnsaved() override;
    void recordingSaved(const QString& path) override;

    // ---- parts -----------------------------------------------------------------------------
    devicewindow::InstrumentTab* instrumentTab = nullptr;
    devicewindow::RecordingsTab* recordingsTab = nullptr;
    devicewindow::DataTab* dataTab = nullptr;

    // ---- controls (named as the window names them; most belong to a part) ------------
    QLabel* lbl_Typ = nullptr;
    QTabWidget* Register = nullptr;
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
    QTableWidget* grd_Aufzeichnungen = nullptr;
    kxdata::DataGridView* dataGrid = nullptr;
    kxdata::CommentPanel* commentPanel = nullptr;
    devicewindow::AlarmTab* alarmTab = nullptr;
    devicewindow::CalibrationTab* calibrationTab = nullptr;
    // The calibration tab's controls.
    QGroupBox* frm_KalData = nullptr;
    QTableWidget* grd_KalData = nullptr;
    QPushButton* btn_KalData_laden = nullptr;
    QPushButton* btn_KalData_saveFile = nullptr;
    QPushButton* btn_KalData_loeschen = nullptr;
    QLabel* lbl_CalInterval = nullptr;
    QLineEdit* txb_CalInterval = nullptr;
    QLabel* lbl_CalIntervalDays = nullptr;
    QPushButton* btn_CalInterval_speichern = nullptr;

    // Menu items by their names.
    QAction* menuItem(const QString& name) const;

    // Whether tab `t` is shown.
    bool tabVisible(Tab t) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Menus (frm_QDM_Menus.cpp).
    void buildMenus();
    void menuTexts();
    void setTabVisible(Tab t, bool visible);
    // A tab's content needs `pixels` of width: the window grows (never
    // shrinks) to give it that, unless it is maximized or minimized.
    void widenForTab(int pixels);
    void applyCalibrationLayout();
    void sizeWindowAfterLoad();
    void onTabClicked(int index);
    // A kind text or the comment was edited.
    void markUnsaved();
    // The instrument stopped answering: no command may reach its address
    // again. Shows text 1703 once with the given icon.
    void instrumentLost(int icon);
    // The window lets go of its instrument: base address 0, logger state
    // and recordings list gone, clock and instrument buttons hidden.
    void forgetInstrument();
    bool commandsBlocked() const;
    int tw(double twips) const; // twips -> pixels
    QMdiSubWindow* subWindow() const;

    // Logger side (frm_QDM_Logger.cpp): the only places that call the
    // logger folder.
    void loggerStateAtLoad();
    void readLoggerState();
    void loggerRecordingsTabClicked();
    void loggerRecordingDoubleClicked(int row);
    void loggerStore();

    int16_t myIndex_ = 0;
    int16_t basisadresse_ = 0;
    double progVersion_ = 0;
    int32_t progNummer_ = 0;
    bool loaded_ = false;
    bool closing_ = false;
    bool lostReported_ = false;
    kxdata::MeasurementDataSet data_;
    logger::LoggerState logger_;
    devicewindow::FileCommands files_;

    QWidget* page_[6] = {};
    QString tabCaption_[6];
    bool tabShown_[6] = {true, true, true, true, true, true};
    QHash<QString, QAction*> actions_;
    QList<QMenu*> menus_;
    QList<QAction*> recentActions_;
    int valueColumnMin_ = 0;
    devicewindow::PcRecording* pcRecording_ = nullptr;
    recording::RecordClock* recordingClock_ = nullptr;
    // Before the window closes: a running recording is stopped (asked
    // first); false keeps the window.
    bool recordingAllowsClose();
    void pcRecordingTexts();
    void pcRecordingMenuState();
    QMetaObject::Connection activationConnection_;
};

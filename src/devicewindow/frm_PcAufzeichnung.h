#pragma once
// The "Record on PC" dialog of a device window: the interval (1 s to 24 h,
// 10 s unless changed), an optional end after a number of records or a
// duration, an optional file to record into, and whether a live trend opens.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace devicewindow {

struct PcRecordingChoice {
    int32_t intervalSeconds = 10;
    int32_t maxRecords = 0;         // 0: no limit
    int64_t maxDurationSeconds = 0; // 0: no limit
    QString file;                   // empty: the program's data folder
    bool liveTrend = true;
};

// Seconds of `value` in unit `unit` (0 s, 1 min, 2 h, 3 d).
int64_t secondsOf(int64_t value, int unit);
// The interval a value and unit give, or nothing when outside 1 s .. 24 h.
std::optional<int32_t> intervalOf(int64_t value, int unit);
// A file name as recorded into: ".bmd" added when it has no suffix.
QString recordingFileName(const QString& typed);

class frm_PcAufzeichnung : public QDialog {
    Q_OBJECT
public:
    explicit frm_PcAufzeichnung(const QString& caption, QWidget* parent = nullptr);

    // Set after OK.
    std::optional<PcRecordingChoice> choice;

    QSpinBox* txb_Intervall = nullptr;
    QComboBox* cmb_IntervallEinheit = nullptr;
    QRadioButton* opt_Ende[3] = {}; // 0 none, 1 records, 2 duration
    QSpinBox* txb_Datensaetze = nullptr;
    QSpinBox* txb_Dauer = nullptr;
    QComboBox* cmb_DauerEinheit = nullptr;
    QLineEdit* txb_Datei = nullptr;
    QPushButton* btn_Durchsuchen = nullptr;
    QCheckBox* chk_LiveTrend = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

private:
    void browse();
    void accept() override;
    void followEnd();
};

} // namespace devicewindow

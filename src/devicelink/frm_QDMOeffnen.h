#pragma once
// The device search dialog: lists the instruments found at the configured
// port with check boxes and opens a device window for each ticked one. The
// dialog keeps its list between showings (hidden after OK while instrument
// windows are connected) until the user searches anew.

#include <QDialog>
#include <QList>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

class frm_QDMOeffnen : public QDialog {
    Q_OBJECT
public:
    explicit frm_QDMOeffnen(QWidget* parent = nullptr);
    ~frm_QDMOeffnen() override;

    // Shows the dialog modally (through the UI services), loading it first
    // unless a hidden one with its list is kept.
    static void Show(QWidget* parent);
    // The kept dialog, or null.
    static frm_QDMOeffnen* instance();
    // Unloads a kept dialog (shutdown).
    static void unloadInstance();

    // First showing runs the search; every showing builds the list.
    void Form_Activate();
    // Searches the bus and shows the result or the messages.
    void Suchen();
    // One checked box per listed instrument, dialog sized to fit.
    void ListeAufbauen();
    void btn_Ok_Click();
    void btn_Abbrechen_Click();

    // True once the dialog was closed for good (not merely hidden).
    bool unloaded() const { return unloaded_; }
    bool firstActivation() const { return firstActivation_; }

    QList<QCheckBox*> chk_QDM;
    QFrame* pic_Liste = nullptr;
    QPushButton* btn_Suchen = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Abbrechen = nullptr;
    QFrame* pic_Warten = nullptr;
    QLabel* lbl_Warten = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    // Form_Activate once the window is exposed (tries again every 20 ms, up
    // to a second).
    void startWhenExposed(int attempt);
    void resizeEvent(QResizeEvent* e) override;
    void reject() override;

private:
    void unload();
    void showWaitPanel(bool show);
    int twips(double t) const;

    QVBoxLayout* listLayout_ = nullptr;
    bool firstActivation_ = true;
    bool unloaded_ = false;
    bool activating_ = false;
};

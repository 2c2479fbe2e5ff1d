#pragma once
// What the four logger dialogs share: a fixed, centred modal dialog with one
// check box per listed instrument (at most 10), OK and Cancel, the table of
// device slots behind the check boxes, opening the interface when it is
// closed, and the busy flag that keeps the main window's timer off the bus
// while the dialog is loaded.

#include "devicelink/BusClaims.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace logger {

class ILoggerWindow;

constexpr int kMaxListedInstruments = 10;

class LoggerDialogBase : public QDialog {
    Q_OBJECT
public:
    // `holdsTimer`: the main window's timer stays off the bus for as long as
    // the dialog is loaded (the read, stop and clear dialogs). The start
    // dialog leaves it running while it waits for the user, so clocks go on
    // and a lost instrument is noticed, and holds it only while it works.
    explicit LoggerDialogBase(QWidget* parent = nullptr, bool holdsTimer = true);
    ~LoggerDialogBase() override;

    // Unloads every loaded logger dialog (the timer found an instrument
    // lost and closed its window).
    static void closeLoaded();

    // Controls, named as the dialog names them; chk_QDM[i] is entry i + 1.
    std::vector<QCheckBox*> chk_QDM;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    int listedCount() const { return static_cast<int>(fenster_.size()); }
    int connectedCount() const { return verbunden_; }
    // Device slot of entry i (0-based).
    int slotOf(int i) const { return fenster_.at(static_cast<size_t>(i)); }
    ILoggerWindow* windowOf(int i) const;
    bool ticked(int i) const;
    // The window of entry i when it is ticked and still open, else null.
    ILoggerWindow* tickedWindow(int i) const { return ticked(i) ? windowOf(i) : nullptr; }

    // Exactly one connected instrument, and it is listed.
    bool oneConnectedListed() const { return verbunden_ == 1 && listedCount() == 1; }

    // Runs the dialog modally through the UI services; again after an OK
    // that asked to show the dialog once more.
    void runModal();

    virtual void btn_Ok_Click() = 0;
    virtual void btn_Cancel_Click();

protected:
    // Escape counts as Cancel.
    void reject() override { btn_Cancel_Click(); }
    // Opens the interface when the program holds it closed; on failure shows
    // the error with the dialog caption as title and returns false.
    bool oeffneSchnittstelle();
    // Lists the connected windows that pass `condition` (at most 10), counting
    // every connected one. Returns the new check boxes' entries.
    void listeFenster(const std::function<bool(ILoggerWindow&)>& condition);
    // Hides the dialog and lets pending events run once.
    void verbergen();
    // Closes the interface when the program holds it closed.
    void schnittstelleSchliessen();
    // Ends the dialog after OK or Cancel.
    void entladen(int result);
    // Ask for the dialog to be shown again after OK returns.
    void nochmalZeigen() { reshow_ = true; }

    // Where subclasses put their check boxes (and anything beside them).
    virtual QWidget* checkBoxParent();
    virtual void addCheckBoxRow(QCheckBox* box, int index);

    QVBoxLayout* listLayout_ = nullptr;
    QVBoxLayout* mainLayout_ = nullptr;

    // Keeps the timer off the bus while it lives (for a dialog that does not
    // hold it anyway).
    class BusWork {
    public:
        BusWork();
        ~BusWork();
        BusWork(const BusWork&) = delete;
        BusWork& operator=(const BusWork&) = delete;

    private:
        bool before_;
    };

private:
    bool holdsTimer_;
    std::vector<int> fenster_;
    // A recording on the PC of a listed instrument waits while the dialog is up.
    std::vector<buslink::InstrumentClaim> claims_;
    int verbunden_ = 0;
    bool reshow_ = false;
    bool unloaded_ = false;
};

} // namespace logger

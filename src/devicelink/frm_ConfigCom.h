#pragma once
// The interface dialog: chooses the COM port through which the program
// reaches the bus and lets the user name each port. The chosen port is
// opened and closed once as a test before it is stored.

#include <QDialog>
#include <QVector>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frm_ConfigCom : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigCom(QWidget* parent = nullptr);

    // Ports as the bus library reported them, in its order.
    const QVector<int16_t>& ports() const { return ports_; }
    // Port of the selected entry, 0 when the list is empty.
    int selectedPort() const;

    QComboBox* cmb_ComPorts = nullptr;
    QLabel* lbl_newName = nullptr;
    QLineEdit* txb_PortBezeichnung = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    // OK: tests the port, stores it and its name, and closes; on failure the
    // message is shown and the dialog stays open.
    void btn_Ok_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void load();
    void entrySelected(int index);

    QVector<int16_t> ports_;
};

// Shows the dialog modally (through the UI services).
void ShowInterfaceDialog(QWidget* parent);

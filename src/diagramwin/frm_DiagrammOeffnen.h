#pragma once
// The series picker dialog: lists every device window that holds data, one
// check box per data channel (the L-Id channel left out), and either creates
// a new diagram window with the name typed in or adds the ticked series to
// an existing one. Modal, fixed size, centred.

#include <QDialog>
#include <cstdint>
#include <vector>

class Kurven;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class frm_DiagrammOeffnen : public QDialog {
    Q_OBJECT
public:
    // Fills the dialog for the given mode; show it afterwards.
    frm_DiagrammOeffnen(bool neuOeffnen, int16_t diagrammIndex, QWidget* parent = nullptr);
    ~frm_DiagrammOeffnen() override;

    // "new diagram": create a new diagram window.
    static void ShowNewDiagram(QWidget* parent);
    // "add series": add to the diagram window in slot `diagrammIndex`.
    static void ShowAddSeries(int16_t diagrammIndex, QWidget* parent);
    // The dialog while it is open (shutdown closes it), else null.
    static frm_DiagrammOeffnen* instance();
    static void unloadInstance();

    // The number a new diagram would get now: the lowest free slot, or one
    // above the last.
    static int16_t nextDiagramNumber();

    bool DiagrammNeuOeffnen = true;
    int16_t DiagrammIndex = 0;

    // Device slot each source of the picker was built from (1-based source
    // s at index s - 1), so that two windows with the same caption stay apart.
    const std::vector<int>& sourceSlots() const { return sourceSlots_; }

    QFrame* pic_Name = nullptr;
    QLabel* lbl_Name = nullptr;
    QLineEdit* txb_Name = nullptr;
    Kurven* Kurven1 = nullptr;
    QPushButton* btn_Ok = nullptr;
    QPushButton* btn_Cancel = nullptr;

    void btn_Ok_Click();
    void btn_Cancel_Click();

private:
    void fillSources();
    void layoutDialog();
    int px(double twips) const;

    std::vector<int> sourceSlots_;
};

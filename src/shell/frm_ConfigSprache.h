#pragma once
// The language dialog: five questions, one per language, and five buttons.
// At the first start the choice applies at once; later it is stored for the
// next start and the running program keeps its language.

#include <QDialog>

class QLabel;
class QPushButton;

// What a choice does, apart from the widget: stores the language when it
// changed (or on the first start), tells about the restart later on, keeps
// the running language unless this is the first start, and clears
// appState().FirstStartDialog.
void SpracheWaehlen(int newLanguageOffset, QWidget* parent = nullptr);

class frm_ConfigSprache : public QDialog {
    Q_OBJECT
public:
    explicit frm_ConfigSprache(QWidget* parent = nullptr);

    // Buttons in order German, English, Czech, Spanish, French.
    QPushButton* languageButton(int k) const { return buttons_[k]; }
    static int offsetOfButton(int k);

protected:
    void reject() override; // no way out but a choice
    void showEvent(QShowEvent* e) override;

private:
    QLabel* labels_[5] = {};
    QPushButton* buttons_[5] = {};
};

// Shows the dialog modally (through the UI services).
void ShowLanguageDialog(QWidget* parent);

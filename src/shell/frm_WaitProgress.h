#pragma once
// The progress dialog of long operations. One instance, shown not modal above
// the main window while the operation runs on the GUI thread and lets events
// run between its steps (ui::services().processEvents()), so the Cancel
// button can be pressed. The caller polls CancelPressed and closes the dialog
// itself.
//
//   auto* wp = frm_WaitProgress::instance();
//   wp->setWindowTitle(T(1021));
//   wp->showCancelButton(true);
//   wp->show();
//   for (...) { ...; wp->setValue(percent); ui::services().processEvents();
//               if (wp->CancelPressed) break; }
//   wp->close();

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <cstdint>
#include <functional>

class QProgressBar;
class QPushButton;

class frm_WaitProgress : public QDialog {
    Q_OBJECT
public:
    explicit frm_WaitProgress(QWidget* parent = nullptr);

    // The one instance (created on first use above the main window).
    static frm_WaitProgress* instance();
    // Closes and destroys the instance if there is one.
    static void closeInstance();

    // -1 once Cancel was pressed; cleared each time the dialog is shown.
    int16_t CancelPressed = 0;

    // Shows or hides Cancel; a dialog offering it is 1400 twips high.
    void showCancelButton(bool show);
    bool cancelButtonShown() const;
    void setValue(int percent); // 0..100, clamped

    QProgressBar* progressBar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The progress dialog and the busy pointer for the length of one operation
// that offers no Cancel and lets no user input in (it works on data a click
// could change or close). The dialog is painted when it appears, then at most
// every 20 ms and at 100 %, so a long step never shows an empty frame.
class WaitProgressScope {
public:
    explicit WaitProgressScope(const QString& caption);
    ~WaitProgressScope();
    WaitProgressScope(const WaitProgressScope&) = delete;
    WaitProgressScope& operator=(const WaitProgressScope&) = delete;

    void set(int percent);
    std::function<void(int)> fn()
    {
        return [this](int p) { set(p); };
    }

private:
    void paint();

    QPointer<frm_WaitProgress> wp_;
    QElapsedTimer clock_;
};

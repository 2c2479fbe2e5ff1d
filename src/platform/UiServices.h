#pragma once
// One seam for everything that talks to the person at the screen: message
// boxes, common dialogs, input boxes, the busy pointer and "let pending events
// run". The program installs QtUiServices; tests install a scripted
// implementation so that no test ever blocks on a real modal dialog.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class QDialog;
class QPrinter;

namespace ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct FileDialogRequest {
    QString title;
    QString directory;     // starting folder or file
    QString filter;        // Qt filter text, e.g. "Data (*.bmd);;All files (*)"
    QString defaultSuffix; // appended by save dialogs when the name has none
};

class UiServices {
public:
    virtual ~UiServices() = default;

    virtual Answer message(QWidget* parent, const QString& text, Icon icon,
                           const QString& title, Buttons buttons = Buttons::Ok) = 0;
    // Empty optional: the user cancelled.
    virtual std::optional<QString> openFileName(QWidget* parent, const FileDialogRequest& req) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, const FileDialogRequest& req) = 0;
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title,
                                             const QString& prompt, const QString& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Shows the printer dialog for an already set-up printer; false: cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter* printer) = 0;
    // Runs a modal dialog of the program's own and returns its result code
    // (QDialog::Accepted / Rejected).
    virtual int execDialog(QDialog* dialog) = 0;
    virtual void setBusyPointer(bool busy) = 0;
    virtual void processEvents() = 0;
    // Paints what waits to be painted (a progress dialog that just appeared or
    // changed, what a closed dialog uncovered) without taking user input, for
    // operations that offer no Cancel and can't let the user in between steps.
    virtual void paintPending() = 0;
    // The short signal that ends a read-out; nothing where no one listens.
    virtual void beep() {}
};

// The installed services. Never null: a Qt implementation is installed by
// default on first use.
UiServices& services();
// Installs `s` (not owned; nullptr restores the Qt implementation).
void install(UiServices* s);

// Convenience wrapper for the common case.
inline Answer message(QWidget* parent, const QString& text, Icon icon, const QString& title,
                      Buttons buttons = Buttons::Ok)
{
    return services().message(parent, text, icon, title, buttons);
}

} // namespace ui

#pragma once
#include "platform/UiServices.h"

#include <memory>

class QMessageBox;

namespace ui {

// The message box `message` shows, built but not shown: the program's
// button texts on its buttons.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text, Icon icon, const QString& title,
                                            Buttons buttons);

// The real implementation over Qt's standard dialogs.
class QtUiServices : public UiServices {
public:
    Answer message(QWidget* parent, const QString& text, Icon icon, const QString& title,
                   Buttons buttons) override;
    std::optional<QString> openFileName(QWidget* parent, const FileDialogRequest& req) override;
    std::optional<QString> saveFileName(QWidget* parent, const FileDialogRequest& req) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;
    int execDialog(QDialog* dialog) override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    void paintPending() override;
    void beep() override;

private:
    int busyDepth_ = 0;
};

} // namespace ui

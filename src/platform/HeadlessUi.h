#pragma once
// UI services for code that runs without a person at the screen (the
// command-line tool, benchmarks): no file, input, colour, printer or own
// dialog ever opens (each answers as cancelled), there is no busy pointer and
// no event pass. What a message box would say is left to the subclass.

#include "platform/UiServices.h"

namespace ui {

class HeadlessUi : public UiServices {
public:
    std::optional<QString> openFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFileName(QWidget*, const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> inputText(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter*) override { return false; }
    int execDialog(QDialog*) override { return 0; }
    void setBusyPointer(bool) override {}
    void processEvents() override {}
    void paintPending() override {}
};

} // namespace ui

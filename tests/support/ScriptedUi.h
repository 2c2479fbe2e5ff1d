#pragma once
// Scripted UI services for tests: records every message and file/input
// request, answers from queues, and hands modal dialogs of the program to a
// handler instead of running them.

#include "platform/UiServices.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <vector>

class ScriptedUi : public ui::UiServices {
public:
    struct Message {
        QString text;
        ui::Icon icon;
        QString title;
        ui::Buttons buttons;
    };

    ScriptedUi() { ui::install(this); }
    ~ScriptedUi() override { ui::install(nullptr); }

    // Queues; an empty queue answers Ok/Yes to messages (the first button),
    // cancel to file and input requests, and Rejected to dialogs.
    std::deque<ui::Answer> answers;
    std::deque<std::optional<QString>> fileNames;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<QColor>> colors;
    std::deque<bool> printerAnswers;
    // Called for each modal dialog; returns the dialog's result code. The
    // handler may fill in fields and press buttons (e.g. click OK).
    std::deque<std::function<int(QDialog*)>> dialogHandlers;

    std::vector<Message> messages;
    std::vector<ui::FileDialogRequest> fileRequests;
    std::vector<QString> dialogsShown; // objectName or class name of each dialog
    struct InputRequest {
        QString title;
        QString prompt;
        QString initial;
    };
    std::vector<InputRequest> inputRequests;
    int busyDepth = 0;
    int processEventsCalls = 0;
    // Called on every processEvents(): lets a test act "while" a long
    // operation runs (press Cancel, pull a plug).
    std::function<void()> onProcessEvents;
    // Called while each message is "on the screen", before it is answered:
    // lets a test look at the windows behind it.
    std::function<void(const Message&)> onMessage;

    bool hasMessageContaining(const QString& part) const;
    const Message* lastMessage() const { return messages.empty() ? nullptr : &messages.back(); }

    ui::Answer message(QWidget* parent, const QString& text, ui::Icon icon, const QString& title,
                       ui::Buttons buttons) override;
    std::optional<QString> openFileName(QWidget* parent, const ui::FileDialogRequest& req) override;
    std::optional<QString> saveFileName(QWidget* parent, const ui::FileDialogRequest& req) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;
    int execDialog(QDialog* dialog) override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    void paintPending() override;
    // Value of the visible progress bar at each paintPending() (-1 when none
    // was shown).
    std::vector<int> paintedProgress;
    std::function<void()> onPaintPending;
};

#include "support/ScriptedUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressBar>

bool ScriptedUi::hasMessageContaining(const QString& part) const
{
    for (const auto& m : messages)
        if (m.text.contains(part))
            return true;
    return false;
}

ui::Answer ScriptedUi::message(QWidget*, const QString& text, ui::Icon icon, const QString& title,
                               ui::Buttons buttons)
{
    messages.push_back({text, icon, title, buttons});
    if (onMessage)
        onMessage(messages.back());
    if (!answers.empty()) {
        const ui::Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel: return ui::Answer::Yes;
    case ui::Buttons::RetryCancel: return ui::Answer::Retry;
    case ui::Buttons::AbortRetryIgnore: return ui::Answer::Abort;
    default: return ui::Answer::Ok;
    }
}

std::optional<QString> ScriptedUi::openFileName(QWidget*, const ui::FileDialogRequest& req)
{
    fileRequests.push_back(req);
    if (fileNames.empty())
        return std::nullopt;
    auto f = fileNames.front();
    fileNames.pop_front();
    return f;
}

std::optional<QString> ScriptedUi::saveFileName(QWidget* parent, const ui::FileDialogRequest& req)
{
    return openFileName(parent, req);
}

std::optional<QString> ScriptedUi::inputText(QWidget*, const QString& title, const QString& prompt,
                                             const QString& initial)
{
    inputRequests.push_back({title, prompt, initial});
    if (inputs.empty())
        return std::nullopt;
    auto f = inputs.front();
    inputs.pop_front();
    return f;
}

std::optional<QColor> ScriptedUi::chooseColor(QWidget*, const QColor&)
{
    if (colors.empty())
        return std::nullopt;
    auto c = colors.front();
    colors.pop_front();
    return c;
}

bool ScriptedUi::choosePrinter(QWidget*, QPrinter*)
{
    if (printerAnswers.empty())
        return false;
    const bool b = printerAnswers.front();
    printerAnswers.pop_front();
    return b;
}

int ScriptedUi::execDialog(QDialog* dialog)
{
    dialogsShown.push_back(dialog->objectName().isEmpty() ? QString(dialog->metaObject()->className())
                                                          : dialog->objectName());
    if (dialogHandlers.empty())
        return QDialog::Rejected;
    auto h = std::move(dialogHandlers.front());
    dialogHandlers.pop_front();
    return h(dialog);
}

void ScriptedUi::setBusyPointer(bool busy)
{
    busyDepth += busy ? 1 : -1;
}

void ScriptedUi::paintPending()
{
    int value = -1;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (const auto* bar = w->findChild<QProgressBar*>())
                value = bar->value();
    paintedProgress.push_back(value);
    if (onPaintPending)
        onPaintPending();
}

void ScriptedUi::processEvents()
{
    ++processEventsCalls;
    if (onProcessEvents)
        onProcessEvents();
    QCoreApplication::processEvents();
}

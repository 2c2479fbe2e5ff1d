#include "platform/ButtonTexts.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace ui {

namespace {
ButtonTexts& current()
{
    static ButtonTexts t;
    return t;
}
} // namespace

void setButtonTexts(const ButtonTexts& texts)
{
    current() = texts;
}

const ButtonTexts& buttonTexts()
{
    return current();
}

void applyButtonTexts(QMessageBox& box)
{
    const ButtonTexts& t = current();
    const std::pair<QMessageBox::StandardButton, const QString*> buttons[] = {
        {QMessageBox::Ok, &t.ok},       {QMessageBox::Cancel, &t.cancel}, {QMessageBox::Yes, &t.yes},
        {QMessageBox::No, &t.no},       {QMessageBox::Retry, &t.retry},   {QMessageBox::Abort, &t.abort},
        {QMessageBox::Ignore, &t.ignore}};
    for (const auto& [which, text] : buttons)
        if (QAbstractButton* b = box.button(which); b && !text->isEmpty())
            b->setText(*text);
}

} // namespace ui

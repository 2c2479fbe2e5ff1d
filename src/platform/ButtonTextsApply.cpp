#include "platform/ButtonTexts.h"

#include <QAbstractButton>
#include <QMessageBox>

// Kept apart from the stored texts: setting the language must not pull the
// widgets into the command-line tool.

namespace ui {

void applyButtonTexts(QMessageBox& box)
{
    const ButtonTexts& t = buttonTexts();
    const std::pair<QMessageBox::StandardButton, const QString*> buttons[] = {
        {QMessageBox::Ok, &t.ok},       {QMessageBox::Cancel, &t.cancel}, {QMessageBox::Yes, &t.yes},
        {QMessageBox::No, &t.no},       {QMessageBox::Retry, &t.retry},   {QMessageBox::Abort, &t.abort},
        {QMessageBox::Ignore, &t.ignore}};
    for (const auto& [which, text] : buttons)
        if (QAbstractButton* b = box.button(which); b && !text->isEmpty())
            b->setText(*text);
}

} // namespace ui

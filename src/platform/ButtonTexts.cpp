#include "platform/ButtonTexts.h"

#include <QString>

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

} // namespace ui

#include "diagram/DiagramToolbar.h"

#include "diagram/DiagramTexts.h"
#include "diagram/Pictures.h"

#include <QAction>
#include <QToolBar>

namespace plotvane {

namespace {

struct ButtonInfo {
    const char* description; // object name and picture
    const char* caption;     // until the texts are applied
    bool toggle;
    int text;                // tooltip and text
    bool separatorBefore;
};

constexpr ButtonInfo Buttons[DiagramToolbar::ButtonCount] = {
    {"Settings", "Settings", false, 1001, false},  {"ZoomAll", "Zoom all", false, 1002, true},
    {"ZoomY1", "Y1", true, 1003, false},           {"ZoomY2", "Y2", true, 1004, false},
    {"ZoomBack", "Back", false, 1005, false},      {"Name", "Name", false, 1006, true},
    {"Cursor", "Cursor", true, 1007, false},       {"Legend", "Legend", true, 1008, false},
    {"Symbols", "Symbols", true, 1009, false},     {"Add", "Add", false, 1010, true},
    {"Remove", "Remove", false, 1011, false},      {"LabelAdd", "Label+", true, 1015, true},
    {"LabelRemove", "Label-", false, 1016, false}, {"Measure", "Measure", true, 1530, true},
};

} // namespace

DiagramToolbar::DiagramToolbar(QWidget* parent) : bar_(new QToolBar(parent))
{
    bar_->setIconSize(QSize(16, 16));
    bar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (int b = 0; b < ButtonCount; ++b) {
        const ButtonInfo& info = Buttons[b];
        if (info.separatorBefore)
            bar_->addSeparator();
        QAction* a = bar_->addAction(pictures::toolbarIcon(QLatin1String(info.description)),
                                     QString::fromLatin1(info.caption));
        a->setObjectName(QLatin1String(info.description));
        a->setCheckable(info.toggle);
        actions_[b] = a;
    }
    actions_[ZoomY1]->setChecked(true);
}

void DiagramToolbar::retext()
{
    for (int b = 0; b < ButtonCount; ++b) {
        QAction* action = actions_[b];
        const QString text = texts::T(Buttons[b].text);
        action->setToolTip(text);
        action->setText(text);
        if (QWidget* button = bar_->widgetForAction(action))
            button->setAccessibleName(text);
    }
}

} // namespace plotvane

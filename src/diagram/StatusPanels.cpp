#include "diagram/StatusPanels.h"

#include "diagram/DiagramTexts.h"

#include <QLabel>
#include <QStatusBar>

namespace plotvane {

StatusPanels::StatusPanels(QWidget* parent) : bar_(new QStatusBar(parent))
{
    bar_->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        panels_[i] = new QLabel(parent);
        panels_[i]->setMinimumWidth(40);
        bar_->addWidget(panels_[i], i == 4 ? 3 : 1);
    }
}

void StatusPanels::show(const PanelTexts& t)
{
    for (int i = 0; i < 5; ++i)
        if (panels_[i]->text() != t[i])
            panels_[i]->setText(t[i]);
}

QString StatusPanels::text(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels_[panel - 1]->text() : QString();
}

void StatusPanels::retext()
{
    const int panelTexts[5] = {1100, 1102, 1101, 1103, 1104};
    for (int i = 0; i < 5; ++i) {
        panels_[i]->setToolTip(texts::T(panelTexts[i]));
        panels_[i]->setAccessibleName(texts::T(panelTexts[i]));
    }
}

} // namespace plotvane

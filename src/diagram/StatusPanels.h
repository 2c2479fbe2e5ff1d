#pragma once
// The status bar under the chart: five panels, 1 point number, 2 date,
// 3 time, 4 value and unit, 5 series. The cursor and the zoom band write
// their read-outs here.

#include "diagram/PlotvaneExport.h"

#include <QString>
#include <array>

class QLabel;
class QStatusBar;
class QWidget;

namespace plotvane {

using PanelTexts = std::array<QString, 5>;

class PLOTVANE_EXPORT StatusPanels {
public:
    explicit StatusPanels(QWidget* parent);

    QStatusBar* bar() const { return bar_; }
    // Sets the panels that changed.
    void show(const PanelTexts& texts);
    // Text of panel 1..5; empty for another number.
    QString text(int panel) const;
    // Tooltips (and accessible names) in the current language.
    void retext();

private:
    QStatusBar* bar_;
    std::array<QLabel*, 5> panels_{};
};

} // namespace plotvane

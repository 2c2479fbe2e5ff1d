#pragma once
// The control's toolbar: its buttons with their pictures, object names and
// texts. What a button does is wired by the control.

#include "diagram/PlotvaneExport.h"

#include <array>

class QAction;
class QToolBar;
class QWidget;

namespace plotvane {

class PLOTVANE_EXPORT DiagramToolbar {
public:
    // In toolbar order.
    enum Button {
        Settings, ZoomAll, ZoomY1, ZoomY2, ZoomBack, Name, Cursor, Legend, Symbols, Add, Remove, LabelAdd,
        LabelRemove, Measure, ButtonCount
    };

    // Builds the bar as a child of `parent`, ZoomY1 checked.
    explicit DiagramToolbar(QWidget* parent);

    QToolBar* bar() const { return bar_; }
    QAction* operator[](Button b) const { return actions_[b]; }
    // Texts and tooltips (and the buttons' accessible names) in the current
    // language.
    void retext();

private:
    QToolBar* bar_;
    std::array<QAction*, ButtonCount> actions_{};
};

} // namespace plotvane

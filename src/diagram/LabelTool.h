#pragma once
// The data-label tool: adding a label at a point (by member or by clicking
// in label-add mode, which asks for the text), editing the text of a label
// clicked again, and removing labels chosen in a dialog.

#include "diagram/PlotvaneExport.h"

#include <QString>

class QWidget;

namespace plotvane {

class ChartKit;
struct PointHit;

class PLOTVANE_EXPORT LabelTool {
public:
    // `owner` is the parent of the tool's questions and dialog.
    LabelTool(ChartKit& kit, QWidget* owner) : kit_(kit), owner_(owner) {}

    // Whether the chart holds that point, so that a label can go there.
    bool pointExists(int group, int series, int point) const;
    // Adds a label with a non-empty text; false when the point does not exist.
    bool add(int group, int series, int point, const QString& text);
    // Removes the labels chosen in the remove dialog (nothing when there are
    // none or it is cancelled).
    void removeByDialog();
    // A click on `hit` in label-add mode: asks whether to edit each label
    // already at that point, otherwise asks for a new label's text,
    // suggesting the point's date, time and value with `unit`.
    void placeAt(const PointHit& hit, const QString& unit);

    bool addMode() const { return addMode_; }
    // Switches label-add mode and its mouse pointer.
    void setAddMode(bool on);

private:
    ChartKit& kit_;
    QWidget* owner_;
    bool addMode_ = false;
};

} // namespace plotvane

#include "diagram/LabelTool.h"

#include "diagram/CursorReadout.h"
#include "diagram/DiagramTexts.h"
#include "diagram/NumberText.h"
#include "diagram/Pictures.h"
#include "diagram/DiagramParts.h"
#include "diagram/TimeAxis.h"
#include "diagram/TimeZone.h"
#include "diagram/frm_LabelsLoeschen.h"
#include "platform/UiServices.h"

#include <QWidget>

namespace plotvane {

bool LabelTool::pointExists(int group, int series, int point) const
{
    return (group == 1 || group == 2) && series >= 1 && series <= kit_.seriesCount(group) && point >= 1
           && point <= kit_.pointCount(group, series);
}

bool LabelTool::add(int group, int series, int point, const QString& text)
{
    if (!pointExists(group, series, point))
        return false;
    Batch batch(kit_);
    kit_.addLabel(group, series, point, text);
    return true;
}

void LabelTool::removeByDialog()
{
    if (kit_.labelCount() == 0)
        return;
    QStringList texts;
    for (int i = 1; i <= kit_.labelCount(); ++i)
        texts << kit_.labelText(i);
    frm_LabelsLoeschen dialog(texts, owner_);
    if (ui::services().execDialog(&dialog) == QDialog::Accepted) {
        Batch batch(kit_);
        const QList<int> chosen = dialog.chosen();
        // From the highest position down, so the others keep theirs.
        for (auto it = chosen.crbegin(); it != chosen.crend(); ++it)
            kit_.removeLabel(*it);
    }
}

void LabelTool::placeAt(const PointHit& hit, const QString& unit)
{
    bool found = false;
    for (int i = 1; i <= kit_.labelCount(); ++i) {
        if (kit_.labelGroup(i) != hit.group || kit_.labelSeries(i) != hit.series || kit_.labelPoint(i) != hit.point)
            continue;
        found = true;
        const QString text = kit_.labelText(i);
        const ui::Answer a = ui::message(owner_, texts::T(1510) + '\n' + '\'' + text + '\'' + '\n' + texts::T(1511),
                                         ui::Icon::Question, texts::T(1203), ui::Buttons::YesNo);
        if (a == ui::Answer::Yes) {
            const auto answer = ui::services().inputText(owner_, texts::T(1204), texts::T(1509), text);
            if (answer && !answer->isEmpty())
                kit_.setLabelText(i, *answer);
        }
    }
    if (!found) {
        const double t = kit_.pointX(hit.group, hit.series, hit.point);
        const double v = kit_.pointY(hit.group, hit.series, hit.point);
        const QString suggestion = formatTime(timeZone().ToDisplayTime(t), TimeFormat::GeneralDate)
                                   + QStringLiteral(", ") + numberText(v) + unit;
        const auto answer = ui::services().inputText(owner_, texts::T(1203), texts::T(1508), suggestion);
        if (answer && !answer->isEmpty())
            add(hit.group, hit.series, hit.point, *answer);
    }
}

void LabelTool::setAddMode(bool on)
{
    addMode_ = on;
    kit_.widget()->setCursor(on ? pictures::labelPointer() : QCursor(Qt::ArrowCursor));
}

} // namespace plotvane

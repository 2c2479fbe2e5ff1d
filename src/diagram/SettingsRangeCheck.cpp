#include "diagram/SettingsRangeCheck.h"

#include "diagram/AxisScaling.h"
#include "diagram/DiagramTexts.h"
#include "diagram/NumberText.h"
#include "diagram/frm_DiagrammSettings.h"
#include "platform/Rounding.h"
#include "platform/UiServices.h"

namespace plotvane {

RangeCheck checkEnteredRanges(SettingsHandOver& h, bool two, double u, double v, const AxisFacts (&axes)[2])
{
    if (u != NoData && h.Tmin < u)
        h.Tmin = u;
    if (v != NoData && h.Tmax > v)
        h.Tmax = v;
    RangeCheck c;
    for (int i = 0; i < 2; ++i) {
        c.lower[i] = axes[i].lower;
        c.upper[i] = axes[i].upper;
    }
    for (int axis = 1; axis <= (two ? 2 : 1) && !c.refusal; ++axis) {
        const int i = axis - 1;
        if (h.Ymin[i] == h.Ymax[i]) {
            c.refusal = 1503;
            c.message = texts::T(1503);
            break;
        }
        const double F = axes[i].dataMin, G = axes[i].dataMax;
        if (F == NoData || G == NoData)
            continue;
        c.lower[i] = h.Ymin[i] < rounding::roundHalfEven(F, 8) ? F - h.Ymin[i] : 0;
        c.upper[i] = h.Ymax[i] > rounding::roundHalfEven(G, 8) ? h.Ymax[i] - G : 0;
        if (h.Ymin[i] >= h.Ymax[i]) {
            const QString& unit = axes[i].unit;
            c.message = texts::T(1504) + numberText(rounding::roundHalfEven(F - c.lower[i], 8)) + unit
                        + QStringLiteral("...") + numberText(rounding::roundHalfEven(G + c.upper[i], 8)) + unit;
            h.Ymin[i] = axes[i].current.min;
            h.Ymax[i] = axes[i].current.max;
            c.refusal = 1504;
        }
    }
    return c;
}

bool askSettings(QWidget* owner, SettingsHandOver& h, bool two, double u, double v, const AxisFacts (&axes)[2],
                 const QString& caption, RangeCheck& passed)
{
    for (;;) {
        frm_DiagrammSettings dialog(h, owner);
        if (ui::services().execDialog(&dialog) != QDialog::Accepted || !h.ok)
            return false;
        passed = checkEnteredRanges(h, two, u, v, axes);
        if (!passed.refusal)
            return true;
        ui::message(owner, passed.message, ui::Icon::Warning, caption);
    }
}

} // namespace plotvane

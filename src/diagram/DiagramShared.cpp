#include "diagram/DiagramShared.h"

namespace plotvane {

CurveStyle defaultCurveStyle(int group, int slot)
{
    // Fifteen well separated colours; the right axis uses the same hues with
    // long dashes and a different symbol so that both groups stay apart.
    static constexpr quint32 palette[MaxSeriesPerGroup] = {
        rgbCode(0, 0, 255),     rgbCode(255, 0, 0),     rgbCode(0, 160, 0),    rgbCode(255, 128, 0),
        rgbCode(160, 0, 160),   rgbCode(0, 160, 160),   rgbCode(128, 64, 0),   rgbCode(255, 0, 160),
        rgbCode(96, 96, 96),    rgbCode(0, 0, 128),     rgbCode(128, 0, 0),    rgbCode(0, 96, 0),
        rgbCode(200, 160, 0),   rgbCode(64, 128, 255),  rgbCode(0, 0, 0)};
    const int i = (slot - 1) % MaxSeriesPerGroup;
    CurveStyle s;
    s.lineColor = palette[i < 0 ? 0 : i];
    s.symbolColor = s.lineColor;
    s.lineWidth = 1;
    s.linePattern = group == 2 ? 3 : 2;
    s.symbolShape = 2;
    s.symbolSize = 5;
    return s;
}

SharedState& shared()
{
    static SharedState s = [] {
        SharedState st;
        for (int g = 1; g <= 2; ++g)
            for (int k = 1; k <= MaxSeriesPerGroup; ++k)
                st.curves[g - 1][k - 1] = defaultCurveStyle(g, k);
        return st;
    }();
    return s;
}

} // namespace plotvane

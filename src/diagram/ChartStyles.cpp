#include "diagram/ChartStyles.h"

#include "diagram/DiagramParts.h"

namespace plotvane {

void ChartStyles::setSymbols(bool on)
{
    symbolsOn_ = on;
    applySymbolShapes();
}

void ChartStyles::applySymbolShapes()
{
    Batch batch(kit_);
    if (symbolsOn_) {
        for (int g = 1; g <= 2; ++g)
            for (int s = 1; s <= kit_.seriesCount(g); ++s)
                kit_.setSymbolShape(g, s, shared().curves[g - 1][s - 1].symbolShape);
        return;
    }
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= MaxSeriesPerGroup; ++s) {
            // Only shapes that were drawn are remembered: switching off what
            // is already off must not overwrite them with "no symbol".
            if (const int shape = kit_.symbolShape(g, s); shape > 1)
                savedShapes_[g - 1][s - 1] = shape;
            kit_.setSymbolShape(g, s, 1);
        }
    }
}

int ChartStyles::shapeForNew(int g, int s) const
{
    return symbolsOn_ ? shared().curves[g - 1][s - 1].symbolShape : 1;
}

void ChartStyles::applyCurveTable()
{
    Batch batch(kit_);
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            CurveStyle c = shared().curves[g - 1][k - 1];
            c.symbolShape = kit_.symbolShape(g, k); // shapes follow the symbol switch
            kit_.setStyle(g, k, c);
        }
}

void ChartStyles::applyGridLines()
{
    const GridSettings& grid = shared().grid;
    kit_.setGridStyle(ChartAxis::X, grid.tPattern, grid.tColor, grid.tWidth);
    kit_.setGridStyle(ChartAxis::Y, grid.yPattern, grid.yColor, grid.yWidth);
}

DisplaySettings ChartStyles::defaults() const
{
    DisplaySettings defaults;
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k) {
            CurveStyle c = kit_.style(g, k);
            c.symbolShape = 2;
            defaults.curves[g - 1][k - 1] = c;
        }
    return defaults;
}

void ChartStyles::load(const DisplaySettings& st)
{
    symbolsOn_ = st.symbols;
    SharedState& sh = shared();
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < MaxSeriesPerGroup; ++k) {
            savedShapes_[g][k] = st.savedShapes[g][k];
            sh.curves[g][k] = st.curves[g][k];
        }
    GridSettings& grid = sh.grid;
    grid.tUnit = st.timeGridUnit;
    grid.tCount = st.timeGridCount;
    grid.y1Interval = st.leftInterval;
    grid.y2Interval = st.rightInterval;
    grid.tColor = st.gridLines[0].color;
    grid.tPattern = st.gridLines[0].pattern;
    grid.tWidth = st.gridLines[0].width;
    grid.yColor = st.gridLines[1].color;
    grid.yPattern = st.gridLines[1].pattern;
    grid.yWidth = st.gridLines[1].width;

    applyCurveTable();
    for (int g = 1; g <= 2; ++g)
        for (int k = 1; k <= MaxSeriesPerGroup; ++k)
            kit_.setSymbolShape(g, k, symbolsOn_ ? savedShapes_[g - 1][k - 1] : 1);
    applyGridLines();
}

void ChartStyles::save(DisplaySettings& st) const
{
    st.symbols = symbolsOn_;
    const SharedState& sh = shared();
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < MaxSeriesPerGroup; ++k) {
            st.savedShapes[g][k] = savedShapes_[g][k];
            st.curves[g][k] = sh.curves[g][k];
        }
    for (int a = 0; a < 2; ++a) {
        const GridLineStyle l = kit_.gridStyle(a == 0 ? ChartAxis::X : ChartAxis::Y);
        st.gridLines[a] = {l.pattern, l.color, l.width};
    }
    st.timeGridUnit = sh.grid.tUnit;
    st.timeGridCount = sh.grid.tCount;
    st.leftInterval = sh.grid.y1Interval;
    st.rightInterval = sh.grid.y2Interval;
}

} // namespace plotvane

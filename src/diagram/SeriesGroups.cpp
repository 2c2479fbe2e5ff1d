#include "diagram/SeriesGroups.h"

#include "diagram/DiagramParts.h"

namespace plotvane {

const SeriesRecord* SeriesGroups::record(int g, int s) const
{
    return table_.find(g, s, kit_.seriesCount(g));
}

SeriesGroups::Added SeriesGroups::add(const SeriesRecord& record, const QString& unit, const double* x,
                                      const double* y, int n)
{
    Added added;
    const int groups = groupsInUse(kit_);
    const int g = table_.groupFor(unit, groups);
    if (g == 0) {
        added.refusal = OtherUnits;
        return added;
    }

    const double first = x[0];
    const double last = x[n - 1];
    for (int gg = 1; gg <= 2; ++gg) {
        for (int s = 1; s <= kit_.seriesCount(gg); ++s) {
            const SeriesRecord& r = table_.at(gg, s);
            if (r.caption == record.caption && r.kind == record.kind && kit_.pointX(gg, s, 1) == first
                && kit_.pointX(gg, s, kit_.pointCount(gg, s)) == last) {
                added.refusal = Duplicate;
                return added;
            }
        }
    }
    if (kit_.seriesCount(g) >= MaxSeriesPerGroup) {
        added.refusal = GroupFull;
        return added;
    }

    // The axes change only once the series is sure to be added.
    if (g == 1 && groups < 2) {
        kit_.setAxisTitle(ChartAxis::Y, unit);
        kit_.setAxisShown(ChartAxis::Y2, false);
    } else if (g == 2 && groups <= 1) {
        kit_.setAxisTitle(ChartAxis::Y2, unit);
        kit_.setAxisShown(ChartAxis::Y2, true);
    }

    const int d = kit_.seriesCount(g) + 1;
    kit_.setSeriesCount(g, d);
    kit_.setSeriesData(g, d, x, y, n, HoleAbove);
    SeriesRecord& r = table_.at(g, d);
    r = record;
    r.legend = record.caption + QStringLiteral(": ") + record.kind + QStringLiteral(" [") + unit + ']';
    kit_.appendLegend(g, r.legend);
    table_.setUnit(g, unit);
    added.group = g;
    added.series = d;
    return added;
}

bool SeriesGroups::update(short format, short module, short channel, const double* x, const double* y, int n,
                          double holeAbove)
{
    bool matched = false;
    kit_.setBatched(true);
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= kit_.seriesCount(g); ++s) {
            const SeriesRecord& r = table_.at(g, s);
            if (r.moduleIndex == module && r.channel == channel && r.format == format) {
                kit_.setSeriesData(g, s, x, y, n, holeAbove);
                matched = true;
            }
        }
    }
    kit_.setBatched(false);
    return matched;
}

bool SeriesGroups::append(short format, short module, short channel, const double* x, const double* y, int n,
                          double holeAbove)
{
    bool matched = false;
    const bool batched = kit_.isBatched();
    kit_.setBatched(true);
    for (int g = 1; g <= 2; ++g) {
        for (int s = 1; s <= kit_.seriesCount(g); ++s) {
            const SeriesRecord& r = table_.at(g, s);
            if (r.moduleIndex == module && r.channel == channel && r.format == format) {
                kit_.appendSeriesData(g, s, x, y, n, holeAbove);
                matched = true;
            }
        }
    }
    kit_.setBatched(batched);
    return matched;
}

void SeriesGroups::remove(int g, int index)
{
    const int count = kit_.seriesCount(g);
    for (int k = index; k < count; ++k)
        kit_.moveSeriesData(g, k + 1, g, k);
    table_.remove(g, index, count);
    kit_.removeLegend(g, index);
    kit_.setSeriesCount(g, count - 1);
}

void SeriesGroups::moveRightGroupLeft(double rightMin, double rightMax)
{
    const int n = kit_.seriesCount(2);
    table_.moveRightToLeft(n);
    kit_.setSeriesCount(1, n);
    kit_.clearLegend(1);
    for (int s = 1; s <= n; ++s) {
        kit_.moveSeriesData(2, s, 1, s);
        kit_.appendLegend(1, table_.at(1, s).legend);
    }
    kit_.setView(ChartAxis::Y, rightMin, rightMax);
    kit_.setSeriesCount(2, 0);
    kit_.clearLegend(2);
    kit_.setAxisTitle(ChartAxis::Y, table_.unit(1));
}

} // namespace plotvane

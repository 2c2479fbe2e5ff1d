#include "diagram/SeriesTable.h"

namespace plotvane {

const SeriesRecord* SeriesTable::find(int g, int s, int count) const
{
    if (!validGroup(g) || s < 1 || s > count)
        return nullptr;
    return &at(g, s);
}

int SeriesTable::groupFor(const QString& unit, int groups) const
{
    if (groups == 0)
        return 1;
    if (groups == 1)
        return unit == units_[0] ? 1 : 2;
    return unit == units_[0] ? 1 : unit == units_[1] ? 2 : 0;
}

void SeriesTable::remove(int g, int s, int count)
{
    for (int k = s; k < count; ++k)
        at(g, k) = at(g, k + 1);
    at(g, count) = SeriesRecord{};
}

void SeriesTable::moveRightToLeft(int n)
{
    units_[0] = units_[1];
    for (int s = 1; s <= n; ++s) {
        at(1, s) = at(2, s);
        at(2, s) = SeriesRecord{};
    }
}

int SeriesTable::findEntry(int g, const QString& text, int count) const
{
    for (int k = 1; k <= count; ++k)
        if (entryText(at(g, k)) == text)
            return k;
    return 0;
}

} // namespace plotvane

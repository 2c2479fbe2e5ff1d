#pragma once
// What the control keeps of each series besides its points: where it came
// from, its kind and legend text, its alarm limits; and the unit of each
// group. Groups are 1 (left axis) and 2 (right axis), series 1..15. A group
// takes the series of one unit.

#include "diagram/DiagramShared.h"
#include "diagram/PlotvaneExport.h"

#include <QString>
#include <array>

namespace plotvane {

struct SeriesRecord {
    QString caption;
    short format = 0;
    short moduleIndex = 0;
    short channel = 0;
    QString kind;
    QString legend;
    bool alarm = false;
    double alarmMin = 0;
    double alarmMax = 0;
};

class PLOTVANE_EXPORT SeriesTable {
public:
    static bool validGroup(int g) { return g == 1 || g == 2; }

    SeriesRecord& at(int g, int s) { return records_[g - 1][s - 1]; }
    const SeriesRecord& at(int g, int s) const { return records_[g - 1][s - 1]; }
    // Record s of a group holding `count` series; null outside.
    const SeriesRecord* find(int g, int s, int count) const;

    // Empty for another group number.
    QString unit(int g) const { return validGroup(g) ? units_[g - 1] : QString(); }
    void setUnit(int g, const QString& unit) { units_[g - 1] = unit; }

    // The group a new series of `unit` goes to, with `groups` groups in
    // use; 0 when both groups hold other units.
    int groupFor(const QString& unit, int groups) const;
    // Removes record s of a group of `count`; the later ones move down.
    void remove(int g, int s, int count);
    // Group 2's first n records become group 1's, and its unit too.
    void moveRightToLeft(int n);

    // The series' line in the remove dialog.
    static QString entryText(const SeriesRecord& r) { return r.caption + ' ' + r.kind; }
    // The first of a group's `count` series with that line; 0 when none.
    int findEntry(int g, const QString& text, int count) const;

private:
    std::array<std::array<SeriesRecord, MaxSeriesPerGroup>, 2> records_{};
    QString units_[2];
};

} // namespace plotvane

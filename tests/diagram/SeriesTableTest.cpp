// What the control keeps of its series, on its own: the group a unit goes
// to, and the records moving when one is removed or the right group moves left.
#include "diagram/SeriesTable.h"

#include <gtest/gtest.h>

using namespace plotvane;

TEST(SeriesTable, GroupOfANewSeriesFollowsItsUnit)
{
    SeriesTable t;
    t.setUnit(1, "°C");
    t.setUnit(2, "%rH");
    const struct {
        const char* unit;
        int groups;
        int group;
    } cases[] = {{"V", 0, 1}, {"°C", 1, 1}, {"V", 1, 2}, {"°C", 2, 1}, {"%rH", 2, 2}, {"V", 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t.groupFor(QString::fromUtf8(c.unit), c.groups), c.group) << c.unit << " " << c.groups;
}

TEST(SeriesTable, RemovingAndMovingKeepTheRecordsInStep)
{
    SeriesTable t;
    for (int s = 1; s <= 3; ++s)
        t.at(1, s).caption = QString("L%1").arg(s);
    for (int s = 1; s <= 2; ++s) {
        t.at(2, s).caption = QString("R%1").arg(s);
        t.at(2, s).kind = "Humidity";
    }
    t.setUnit(2, "%rH");

    t.remove(1, 2, 3);
    EXPECT_EQ(t.at(1, 1).caption, "L1");
    EXPECT_EQ(t.at(1, 2).caption, "L3");
    EXPECT_TRUE(t.at(1, 3).caption.isEmpty());
    EXPECT_EQ(t.find(1, 2, 2), &t.at(1, 2));
    EXPECT_EQ(t.find(1, 3, 2), nullptr);
    EXPECT_EQ(t.find(3, 1, 2), nullptr);

    t.moveRightToLeft(2);
    EXPECT_EQ(t.unit(1), "%rH");
    EXPECT_EQ(t.at(1, 2).caption, "R2");
    EXPECT_TRUE(t.at(2, 1).caption.isEmpty());
    EXPECT_EQ(t.findEntry(1, "R2 Humidity", 2), 2);
    EXPECT_EQ(t.findEntry(1, "R3 Humidity", 2), 0);
}

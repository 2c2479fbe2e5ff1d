// The long time form without zone names, and reading back every time text
// the program writes with it, under regions whose formats differ most.
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <gtest/gtest.h>

TEST(TimeText, ZoneFieldIsDroppedWithWhatFramedIt)
{
    const struct {
        QString format, clean;
    } cases[] = {
        {"HH:mm:ss t", "HH:mm:ss"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"h:mm:ss AP, t", "h:mm:ss AP"},
        {"t HH:mm:ss", "HH:mm:ss"},
        {"HH.mm:ss 'h' t", "HH.mm:ss 'h'"},
        {"HH 'h' mm 'min' ss 's' tttt", "HH 'h' mm 'min' ss 's'"},
        {"HH:mm:ss [t]", "HH:mm:ss"},
        {"HH:mm t 'Uhr'", "HH:mm 'Uhr'"},
        {"HH:mm:ss 'at'", "HH:mm:ss 'at'"}, // a quoted t is text, not the zone
        {"t", "HH:mm:ss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionalFormats::timeFormatWithoutZone(c.format), c.clean) << c.format.toStdString();
}

TEST(TimeText, EveryRegionReadsBackWhatItWrites)
{
    const char* regions[] = {"es_ES", "da_DK", "fi_FI", "id_ID", "fr_CA", "fr_CH", "es_US",
                             "de_DE", "en_US", "cs_CZ", "fr_FR", "zh_CN", "sq_AL", "ko_KR"};
    const QTime times[] = {QTime(0, 0, 0), QTime(0, 0, 1), QTime(11, 59, 59), QTime(12, 0, 0), QTime(13, 5, 9),
                           QTime(23, 59, 59)};
    for (const char* name : regions) {
        const RegionalFormats f = RegionalFormats::fromLocale(QLocale(QString::fromLatin1(name)));
        for (const QTime& t : times) {
            // Through the locale (tables, time boxes) and through the C
            // locale (clocks, labels, view files).
            for (const QString& text : {f.locale.toString(t, f.longTimeFormat), t.toString(f.longTimeFormat)}) {
                SCOPED_TRACE(std::string(name) + " " + text.toStdString());
                EXPECT_FALSE(text.contains('(') || text.contains("UTC") || text.contains("GMT"));
                EXPECT_EQ(regional::parseTimeText(text, f), t);
            }
        }
        // The general date-time text of a view's zoom reads back as well.
        const double day = daynumber::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(13, 5, 9)));
        const QString general = regional::generalDateText(day, f);
        const QString timePart = general.mid(general.indexOf(' ') + 1);
        EXPECT_EQ(regional::parseTimeText(timePart, f), QTime(13, 5, 9)) << name << " " << general.toStdString();
    }
}

TEST(TimeText, TypedTimesAndRemnantsOfOlderTexts)
{
    RegionalFormats es = RegionalFormats::fromLocale(QLocale("es_ES"));
    RegionalFormats us = RegionalFormats::fromLocale(QLocale("es_US"));
    const struct {
        const RegionalFormats* f;
        QString text;
        std::optional<QTime> time;
    } cases[] = {
        {&es, "12:00:00 ()", QTime(12, 0)},   // written before the zone remnant was dropped
        {&es, "7.30", QTime(7, 30)},
        {&us, "12:00:00 P. M.", QTime(12, 0)},
        {&us, "12:00:00 a. m.", QTime(0, 0)},
        {&us, "1:30 PM", QTime(13, 30)},
        {&us, "13:30 PM", std::nullopt},
        {&es, "24:00:00", std::nullopt},
        {&es, "12:61", std::nullopt},
        {&es, "mediodía", std::nullopt},
        {&es, "", std::nullopt},
        {&es, "06.07.2009", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(regional::parseTimeText(c.text, *c.f), c.time) << c.text.toStdString();
}

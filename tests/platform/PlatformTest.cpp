#include "platform/AnsiCodec.h"
#include "platform/DayNumber.h"
#include "platform/Rounding.h"

#include <gtest/gtest.h>

TEST(DayNumber, RoundTripsWallClockTimes)
{
    struct Case { QDateTime dt; double day; };
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5},
        {QDateTime(QDate(2024, 3, 31), QTime(2, 30)), 45382.0 + 2.5 / 24.0}, // inside a DST gap in Europe
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -0.75},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(daynumber::fromDateTime(c.dt), c.day, 1e-9) << c.dt.toString().toStdString();
        const QDateTime back = daynumber::toDateTimeUtc(c.day);
        EXPECT_EQ(back.date(), c.dt.date());
        EXPECT_EQ(back.time(), c.dt.time());
    }
}

TEST(Rounding, HalvesGoToEven)
{
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(3.5, 0), 4.0);
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(1.125, 2), 1.12);
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(1.135, 2), 1.14);
    EXPECT_DOUBLE_EQ(rounding::roundHalfEven(1.126, 2), 1.13);
}

TEST(AnsiCodec, CodePagesAndReplacement)
{
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Grüße €"), ansi::CodePage::Cp1252), QByteArray("Gr\xFC\xDF" "e \x80"));
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Česky"), ansi::CodePage::Cp1250), QByteArray("\xC8" "esky"));
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Česky"), ansi::CodePage::Cp1252), QByteArray("?esky"));
    EXPECT_EQ(ansi::decode(QByteArray("\xC8" "esky"), ansi::CodePage::Cp1250), QString::fromUtf8("Česky"));
}

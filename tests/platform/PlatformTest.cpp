#include "platform/AnsiCodec.h"
#include "platform/DayNumber.h"
#include "platform/LargeBlock.h"
#include "platform/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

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

TEST(Rounding, ManyValuesAtOnceGiveTheSingleValueResultsToTheBit)
{
    // Halves at the last decimal both ways, values a hair off a half, both
    // zeros, the edges of the two-at-a-time range (2^51 and 2^52 scaled),
    // not finite values and error markers; each at an even and an odd place,
    // so that every pair mixes kinds and the last value may stand alone.
    std::vector<double> tricky = {0.0, -0.0, 2.5e-6, 3.5e-6, -2.5e-6, -3.5e-6, 2.675, 1.0000005, 1.0000015,
                                  -1.0000005, 0.1 + 1e-17, 1e-300, -1e-300, 4.9e-324, 1234.567801,
                                  2251799813.685248, -2251799813.685248, 2251799813.685247, 4503599627.370496,
                                  4503599627.370495, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(), std::nan(""), 100000048.0, 99999999.5,
                                  -7.1234565, 7.1234575, 20.13, 0.30000001};
    std::mt19937_64 rng(13122026);
    std::uniform_real_distribution<double> exponent(-8.0, 10.0);
    std::uniform_int_distribution<int> digits(0, 9);
    for (int i = 0; i < 4000; ++i) {
        // Random magnitudes, many with exactly 7 decimals ending in 5.
        double v = std::pow(10.0, exponent(rng)) * (i % 2 ? -1 : 1);
        if (i % 3 == 0)
            v = (std::round(v * 1e6) + 0.5) / 1e6;
        tricky.push_back(v + digits(rng) * 1e-7);
    }
    for (int decimals : {0, 2, 6}) {
        for (size_t offset : {size_t(0), size_t(1)}) {
            std::vector<double> in(tricky.begin() + static_cast<std::ptrdiff_t>(offset), tricky.end());
            std::vector<double> out(in.size(), -1.0);
            rounding::roundHalfEvenMany(in.data(), out.data(), in.size(), decimals);
            for (size_t i = 0; i < in.size(); ++i) {
                const double want = rounding::roundHalfEven(in[i], decimals);
                ASSERT_EQ(std::memcmp(&want, &out[i], sizeof want), 0)
                    << std::setprecision(17) << in[i] << " to " << decimals << ": " << out[i] << " instead of " << want;
            }
            // Each vector width the machine has, on its own, agrees too.
            using Way = size_t (*)(const double*, double*, size_t, int);
            for (Way way : {Way(rounding::detail::roundHalfEvenPairs), Way(rounding::detail::roundHalfEvenQuads)}) {
                std::vector<double> part(in.size(), -1.0);
                const size_t done = way(in.data(), part.data(), in.size(), decimals);
                ASSERT_LE(done, in.size());
                ASSERT_EQ(std::memcmp(part.data(), out.data(), done * sizeof(double)), 0);
            }
            // In place gives the same.
            rounding::roundHalfEvenMany(in.data(), in.data(), in.size(), decimals);
            ASSERT_EQ(std::memcmp(in.data(), out.data(), in.size() * sizeof(double)), 0);
        }
    }
}

TEST(LargeBlock, EveryByteUsableAndKeptWhateverTheSize)
{
    // Sizes either side of the switch to system pages, and ones that end
    // inside a 2 MB piece and a 4 KB page; all held at once, each filled with
    // its own pattern, so blocks that overlapped or were cut short would show.
    const size_t m = largeblock::kMinBytes;
    const std::vector<size_t> sizes = {8, m - 8, m, m + 1, 3 * m + 4095, (size_t(5) << 21) + 12345};
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < sizes.size(); ++i) {
        auto* p = static_cast<unsigned char*>(largeblock::allocate(sizes[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u) << sizes[i];
        std::memset(p, static_cast<int>(i + 1), sizes[i]);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        const unsigned char* p = blocks[i];
        const size_t n = sizes[i];
        for (size_t at : {size_t(0), n / 2, n - 1})
            EXPECT_EQ(p[at], i + 1) << "block of " << n << " bytes at " << at;
        largeblock::release(blocks[i], n);
    }
}

TEST(AnsiCodec, CodePagesAndReplacement)
{
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Grüße €"), ansi::CodePage::Cp1252), QByteArray("Gr\xFC\xDF" "e \x80"));
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Česky"), ansi::CodePage::Cp1250), QByteArray("\xC8" "esky"));
    EXPECT_EQ(ansi::encode(QString::fromUtf8("Česky"), ansi::CodePage::Cp1252), QByteArray("?esky"));
    EXPECT_EQ(ansi::decode(QByteArray("\xC8" "esky"), ansi::CodePage::Cp1250), QString::fromUtf8("Česky"));
}

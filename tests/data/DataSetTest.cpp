/*
 * Tests the measurement data set and the text built from it. It checks how each channel's decimal
 * format is derived from its values, including the quick paths that must match
 * MeasurementDataSet::formatForValues. It also checks that cyclic times worked out on demand match
 * a written-out list, and that accessors and label lookups stay within their bounds. Further tests
 * cover splitting day numbers into days and seconds, quoted date and time fields, clipboard text
 * with cancellation, and comment templates. Tests that depend on regional formats install fixed
 * formats and restore the previous ones afterwards.
 */
#include "DataTestSupport.h"

#include "data/ClipboardText.h"
#include "data/CommentTemplate.h"
#include "data/RecordTimeText.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <random>

using namespace kxdata;

TEST(NumberFormats, FromTheValuesOfEachChannel)
{
    // Channel 2 always holds 3.5, so its expected format is "0.0", except in the empty set, where
    // both channels fall back to "0".
    struct Case {
        std::vector<double> values;
        const char* format;
    } cases[] = {
        {{}, "0"},
        {{1.5, 2.25, 3}, "0.00"},
        {{0.123456}, "0"},            // needs more than 4 decimals: no change
        {{5, 0.123456, 0.1}, "0.0"},
        {{2.0001}, "0.0000"},
        {{-7.125}, "0.000"},
        {{100000048.0, 12}, "0"},     // error markers count as whole values
        {{0.30000001}, "0.0"},        // 6-decimal rounding first
        {{1.00000049}, "0"},
    };
    for (const Case& c : cases) {
        MeasurementDataSet s;
        // reset takes the channel count, then the record count; setDaten_Y counts channels and
        // records from 1, hence i + 1.
        s.reset(2, static_cast<int32_t>(c.values.size()));
        for (size_t i = 0; i < c.values.size(); ++i) {
            s.setDaten_Y(1, static_cast<int32_t>(i + 1), c.values[i]);
            s.setDaten_Y(2, static_cast<int32_t>(i + 1), 3.5);
        }
        // Formats are only worked out by this explicit call; DezimalFormat reads its result.
        s.ZahlenformateBestimmen();
        EXPECT_EQ(s.DezimalFormat(1), QString(c.format)) << ::testing::PrintToString(c.values);
        EXPECT_EQ(s.DezimalFormat(2), QString(c.values.empty() ? "0" : "0.0"));
    }
}

TEST(NumberFormats, QuickPathsAgreeWithTheValueByValueRule)
{
    // The data set skips repeated values and whole multiples of the current
    // step; the result must match the plain rule applied to every value.
    std::mt19937 rng(20261213);
    // Values get 0 to 6 decimals across magnitudes from 0.01 to 10^7, so every format up to four
    // decimals and the "more than 4" case occur.
    std::uniform_int_distribution<int> decimals(0, 6);
    std::uniform_real_distribution<double> magnitude(-2.0, 7.0);
    for (int trial = 0; trial < 400; ++trial) {
        // Set sizes cycle through 1 to 60, so every size is tried several times.
        const int n = 1 + trial % 60;
        std::vector<double> values;
        for (int i = 0; i < n; ++i) {
            const int d = decimals(rng);
            const double scale = std::pow(10.0, d);
            double v = std::round(std::pow(10.0, magnitude(rng)) * scale) / scale;
            // Every third value is negated. Indices 5, 22, 39 and so on become markers 100000000 +
            // i, so these markers are all distinct.
            if (i % 3 == 1)
                v = -v;
            if (i % 17 == 5)
                v = 100000000.0 + i; // error marker
            values.push_back(v);
        }
        MeasurementDataSet s;
        s.reset(1, n);
        for (int i = 0; i < n; ++i)
            s.setDaten_Y(1, i + 1, values[static_cast<size_t>(i)]);
        s.ZahlenformateBestimmen();
        // formatForValues(data, count, stride) is the plain reference rule; the stride is 1 here
        // because there is one channel.
        ASSERT_EQ(s.DezimalFormat(1), MeasurementDataSet::formatForValues(values.data(), n, 1))
            << ::testing::PrintToString(values);
    }
}

TEST(NumberFormats, LargeSetsAgreeWithTheValueByValueRuleWhereverTheOddValueSits)
{
    // Large sets are checked in blocks of rows first; one value that needs
    // more decimals, an error marker or a NaN must count wherever it sits:
    // first or last record, either side of a block edge, in a channel that
    // already has 4 decimals, in sets of 1 to 19 channels.
    struct Odd {
        double value;
        int channel; // 0-based, taken modulo the channel count
    };
    // Each plant is placed 37 rows apart, starting at the chosen row; the empty plant checks the
    // unchanged background.
    const std::vector<std::vector<Odd>> plants = {
        {},
        {{20.125, 0}},
        {{20.1234, 1}, {100000123.0, 1}},            // marker after the channel reached 4 decimals
        {{100000007.0, 0}, {100000007.0, 0}, {100000009.0, 0}},
        {{std::nan(""), 2}, {-3.05, 2}},
        {{1e12 + 0.5, 0}, {0.123456, 0}},            // too large for single precision; more than 4 decimals
        {{std::numeric_limits<double>::infinity(), 1}, {7.5, 1}},
    };
    for (int k : {1, 3, 8, 19}) {
        // Example: for k = 3, blockRows = 341 and n = max(742, 300) = 742. For k = 19, blockRows =
        // 53 and n = 300; for k = 1, n = 2108.
        const int blockRows = std::max(1, 1024 / k);
        const int n = std::max(2 * blockRows + 60, 300);
        // The rows cover the first record, both sides of the first block edge, just past the
        // second edge, the middle and the last record.
        const std::vector<int> rows = {0, blockRows - 1, blockRows, 2 * blockRows + 1, n / 2, n - 1};
        for (size_t p = 0; p < plants.size(); ++p) {
            for (int row : rows) {
                MeasurementDataSet s;
                s.reset(k, n);
                std::vector<double> v(static_cast<size_t>(n) * k);
                // The background is rounded to one decimal, so without a plant every channel's
                // format is "0.0".
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < k; ++c)
                        v[static_cast<size_t>(r) * k + c] = std::round((20.0 + 5.0 * std::sin(r * 0.01 + c)) * 10) / 10;
                int at = row;
                for (const Odd& o : plants[p]) {
                    // std::min clamps late plants onto the last record; two plants in one channel
                    // then overwrite each other there.
                    v[static_cast<size_t>(std::min(at, n - 1)) * k + o.channel % k] = o.value;
                    at += 37;
                }
                // The buffer is record-major (row * k + channel) and is written behind the set's
                // back, so valuesChanged is called before the formats are recomputed.
                std::copy(v.begin(), v.end(), s.valueData());
                s.valuesChanged();
                s.ZahlenformateBestimmen();
                for (int c = 0; c < k; ++c) {
                    // The expected markers are the distinct markers in record order, so the
                    // repeated 100000007 counts once.
                    std::vector<double> markers;
                    for (int r = 0; r < n; ++r) {
                        const double x = v[static_cast<size_t>(r) * k + c];
                        if (isErrorMarker(x) && std::find(markers.begin(), markers.end(), x) == markers.end())
                            markers.push_back(x);
                    }
                    // Starting at v.data() + c with stride k reads channel c's column.
                    ASSERT_EQ(s.DezimalFormat(c + 1), MeasurementDataSet::formatForValues(v.data() + c, n, k))
                        << "k " << k << " plant " << p << " row " << row << " channel " << c + 1;
                    ASSERT_EQ(s.errorMarkers(c + 1), markers)
                        << "k " << k << " plant " << p << " row " << row << " channel " << c + 1;
                }
            }
        }
    }
}

TEST(NumberFormats, RecomputedAfterValuesChange)
{
    MeasurementDataSet s;
    s.reset(1, 2);
    s.setDaten_Y(1, 1, 1);
    s.ZahlenformateBestimmen();
    EXPECT_EQ(s.DezimalFormat(1), QString("0"));
    // The second computation must take in both the new marker and the new 1.25, moving the format
    // to "0.00".
    s.setDaten_Y(1, 2, 100000007);
    s.setDaten_Y(1, 1, 1.25);
    s.ZahlenformateBestimmen();
    EXPECT_EQ(s.DezimalFormat(1), QString("0.00"));
    EXPECT_EQ(s.errorMarkers(1), std::vector<double>{100000007.0});
}

TEST(DataSet, CyclicTimesWorkedOutOnDemandBehaveLikeAHeldList)
{
    // A cyclic set holds no list of times until one is needed; every
    // operation must see the same times as with the list written out.
    const double start = 45000.25;
    const int32_t seconds = 10;
    // Both variants fill the same times, one through fillCyclicTimes and one from cyclicTime with
    // a 0-based index. Afterwards start and interval are changed, to show the times were fixed at
    // fill time.
    auto make = [&](bool computed) {
        MeasurementDataSet s;
        s.reset(2, 5000);
        s.LoggerdatenStart = start;
        s.DatenZykluszeit = seconds;
        if (computed) {
            s.fillCyclicTimes();
        } else {
            for (int32_t r = 1; r <= 5000; ++r)
                s.setDaten_T(r, MeasurementDataSet::cyclicTime(start, seconds, r - 1));
        }
        // Later changes to the fields don't move the times already there.
        s.LoggerdatenStart = 1.0;
        s.DatenZykluszeit = 99;
        return s;
    };
    auto sameTimes = [](const MeasurementDataSet& a, const MeasurementDataSet& b) {
        if (a.P_Daten_Datensaetze() != b.P_Daten_Datensaetze())
            return false;
        // Indices 0 and one past the last record are compared as well, so out-of-range reads must
        // agree too.
        for (int32_t r = 0; r <= a.P_Daten_Datensaetze() + 1; ++r)
            if (a.Daten_T(r) != b.Daten_T(r))
                return false;
        return true;
    };
    const double more[2] = {1.5, 2.5};
    struct Step {
        const char* name;
        std::function<void(MeasurementDataSet&)> run;
        // Record count expected after the step, e.g. 5000 - 17 = 4983 after dropping 17.
        int32_t records;
    };
    const std::vector<Step> steps = {
        {"nothing", [](MeasurementDataSet&) {}, 5000},
        {"truncate", [](MeasurementDataSet& s) { s.truncateRecords(1234); }, 1234},
        {"append", [&](MeasurementDataSet& s) { s.appendRecord(46000.0, more); }, 5001},
        {"drop first", [](MeasurementDataSet& s) { s.dropFirstRecords(17); }, 4983},
        {"set a time", [](MeasurementDataSet& s) { s.setDaten_T(3, 12.0); }, 5000},
        {"copy", [](MeasurementDataSet& s) { MeasurementDataSet c = s; s = c; }, 5000},
    };
    for (const auto& [name, step, records] : steps) {
        MeasurementDataSet held = make(false);
        MeasurementDataSet computed = make(true);
        step(held);
        step(computed);
        EXPECT_EQ(computed.P_Daten_Datensaetze(), records) << name;
        EXPECT_EQ(held.P_Daten_Datensaetze(), records) << name;
        EXPECT_TRUE(sameTimes(held, computed)) << name;
        // After each step, including dropFirstRecords, both sets must report the same start field.
        EXPECT_EQ(held.LoggerdatenStart, computed.LoggerdatenStart) << name;
        std::vector<double> copied(static_cast<size_t>(computed.P_Daten_Datensaetze()));
        computed.copyTimes(copied.data());
        for (int32_t r = 1; r <= computed.P_Daten_Datensaetze(); ++r)
            ASSERT_EQ(copied[static_cast<size_t>(r - 1)], held.Daten_T(r)) << name << " record " << r;
        // The list handed out equals the times, record by record.
        const double* list = computed.timeData();
        for (int32_t r = 1; r <= computed.P_Daten_Datensaetze(); ++r)
            ASSERT_EQ(list[r - 1], held.Daten_T(r)) << name << " record " << r;
        EXPECT_TRUE(sameTimes(held, computed)) << name << " after the list was made";
    }
}

TEST(DataSet, AccessorsStayWithinTheLists)
{
    // Channel 3 of this sample set is a lid channel. Its times start at day 40000.25 and step 60
    // s, so record 4 lies 3 × 60 = 180 s after the start.
    MeasurementDataSet s = datatest::sampleSet(3, 4, true, true);
    // Channel 0, channel 4 of 3, and record 5 of 4 all read as 0.0 instead of going past the
    // lists.
    EXPECT_EQ(s.Daten_Y(0, 1), 0.0);
    EXPECT_EQ(s.Daten_Y(4, 1), 0.0);
    EXPECT_EQ(s.Daten_Y(1, 5), 0.0);
    EXPECT_EQ(s.Daten_T(0), 0.0);
    EXPECT_EQ(s.DatenMessart(9), QString());
    EXPECT_EQ(s.instrumentChannel(3).KanalEinheitCode, 0);
    // Channel 7 does not exist, so the write is dropped; only the two non-lid channels count as
    // measurement channels.
    s.setDaten_Y(7, 1, 5.0); // ignored
    EXPECT_EQ(s.measurementChannelCount(), 2);
    EXPECT_TRUE(s.isLidChannel(3));
    // Cyclic timestamps follow start and interval.
    EXPECT_DOUBLE_EQ(s.Daten_T(4), (40000.25 * 86400 + 180) / 86400);
    s.truncateRecords(2);
    EXPECT_EQ(s.P_Daten_Datensaetze(), 2);
    EXPECT_DOUBLE_EQ(s.Daten_Y(2, 2), 2 * 1.25 + 0.2);
}

TEST(DataSet, LidTextLookup)
{
    MeasurementDataSet s = datatest::sampleSet(2, 1, false, true);
    // A stored text is returned with its trailing spaces. A blank text, or an index outside the
    // list, yields the number as text.
    EXPECT_EQ(s.ZusLoggerKanal1Text(1), QString("Kessel  "));
    EXPECT_EQ(s.ZusLoggerKanal1Text(2), QString("2")); // blank text
    EXPECT_EQ(s.ZusLoggerKanal1Text(0), QString("0"));
    EXPECT_EQ(s.ZusLoggerKanal1Text(4), QString("4"));
    // With the last text removed, channel 3 falls back to its number.
    s.LoggerLIDTexte.removeLast(); // fewer texts than the count says
    EXPECT_EQ(s.ZusLoggerKanal1Text(3), QString("3"));
}

TEST(DataSet, TypeLabelAndComment)
{
    MeasurementDataSet s;
    s.P_LoggerTyp = "QDM 9xxx";
    // The label is the type, then '#', then the ID as eight uppercase hex digits.
    s.GeraeteID = 0x000A0015;
    EXPECT_EQ(s.typeLabel(), QString("QDM 9xxx #000A0015"));
    s.Kommentar = "text  \r\n  ";
    // Only the trailing spaces after the last line break are removed; the spaces before "\r\n"
    // stay.
    EXPECT_EQ(s.DatenKommentar(), QString("text  \r\n"));
}

namespace {
// Day-first dotted dates, 24-hour times and a comma as decimal separator, over the C locale.
RegionalFormats germanFormats()
{
    RegionalFormats f;
    f.shortDateFormat = "dd.MM.yyyy";
    f.longTimeFormat = "HH:mm:ss";
    f.decimalSeparator = ',';
    f.locale = QLocale::c();
    return f;
}
} // namespace

// The reference floors to whole days, also below zero, and rounds the remainder to milliseconds,
// carrying 86400000 into the next day. Example: -0.25 gives day -1 and 64800000 ms, so second
// 64800. 86399.9995 s rounds to 86400000 ms and so gives second 0 of the next day.
TEST(RecordTimeText, SplitIsWholeDaysAndTheSecondOfTheRoundedMillisecond)
{
    // Against floor and rounding to the millisecond as written plainly:
    // days before the epoch, half milliseconds, the last millisecond of a
    // day (which rounds into the next), and random times.
    std::vector<double> days = {0.0, -0.0, 1.5, -1.5, -0.25, 45000.999999999, -45000.999999999, 2.9e6, -2.9e6,
                                44927.0 + 0.5 / 86400000.0, 44927.0 + 1.5 / 86400000.0, 44927.0 + 86399.9995 / 86400.0,
                                -3.0 + 86399.9995 / 86400.0, 44927.0 + 43200.0 / 86400.0};
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> any(-1.0e5, 1.0e5);
    for (int i = 0; i < 20000; ++i)
        days.push_back(any(rng));
    for (double day : days) {
        const double whole = std::floor(day);
        int64_t wantMs = std::llround((day - whole) * 86400000.0);
        int64_t wantDays = static_cast<int64_t>(whole);
        if (wantMs >= 86400000) {
            wantMs -= 86400000;
            ++wantDays;
        }
        int64_t gotDays = -1;
        int gotSecond = -1;
        ASSERT_TRUE(RecordTimeText::split(day, gotDays, gotSecond)) << day;
        ASSERT_EQ(gotDays, wantDays) << std::setprecision(17) << day;
        ASSERT_EQ(gotSecond, static_cast<int>(wantMs / 1000)) << std::setprecision(17) << day;
    }
    int64_t d;
    int sec;
    // NaN and 3.1e6 are refused, while ±2.9e6 above still split.
    EXPECT_FALSE(RecordTimeText::split(std::nan(""), d, sec));
    EXPECT_FALSE(RecordTimeText::split(3.1e6, d, sec));
}

TEST(RecordTimeText, QuotedFieldsDoubleTheQuotesOfTheirTexts)
{
    RegionalFormats f = germanFormats();
    // A quote inside the date format shows that each field is wrapped in quotes and that quotes
    // within its text are doubled.
    f.shortDateFormat = "dd\"MM.yyyy";
    RecordTimeText times(f);
    const QByteArray* date = nullptr;
    const QByteArray* time = nullptr;
    const double day = daynumber::fromDateTime(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9)));
    times.quotedDateAndTime(day, date, time);
    EXPECT_EQ(*date, QByteArray("\"13\"\"12.2026\""));
    EXPECT_EQ(*time, QByteArray("\"14:05:09\""));
    // For NaN both fields become an empty quoted pair.
    times.quotedDateAndTime(std::nan(""), date, time);
    EXPECT_EQ(*date, QByteArray("\"\""));
    EXPECT_EQ(*time, QByteArray("\"\""));
}

// SetUp saves the global regional formats and installs germanFormats; TearDown puts the saved ones
// back. texts holds datatest::fixedTexts() through a ScopedTextProvider.
class ClipboardTextTest : public ::testing::Test {
protected:
    ScopedTextProvider texts{datatest::fixedTexts()};
    void SetUp() override
    {
        saved_ = regional::formats();
        regional::set(germanFormats());
    }
    void TearDown() override { regional::set(saved_); }
    RegionalFormats saved_;
};

TEST_F(ClipboardTextTest, HeadingsThenSelectedRows)
{
    MeasurementDataSet s = datatest::sampleSet(3, 5, true, true);
    // The marker 100000048 appears in the text as "Err48".
    s.setDaten_Y(2, 3, 100000048);
    s.ZahlenformateBestimmen();
    RecordTimeText times(germanFormats());
    // The heading row and the units row come first. Each cell ends in a tab, and rows are
    // separated by '\r'; the range 2 to 2 gives one row.
    const QStringList headings = {"nr", "Date", "Time", "1: T", "2: H", "L-Id"};
    const QStringList units = {"", "", "", "[°C]", "[%rH]", ""};
    // Rows given in either order; one row.
    EXPECT_EQ(buildClipboardText(s, headings, units, 2, 2, times),
              QString("nr\tDate\tTime\t1: T\t2: H\tL-Id\t\r\t\t\t[°C]\t[%rH]\t\t"
                      "\r2\t06.07.2009\t06:01:00\t2,60\t2,70\t2\t"));
    // Giving the range as 4 to 3 still yields records 3 and 4 in ascending order.
    const QString two = buildClipboardText(s, headings, units, 4, 3, times);
    EXPECT_TRUE(two.endsWith("\r3\t06.07.2009\t06:02:00\t3,85\tErr48\t3\t"
                             "\r4\t06.07.2009\t06:03:00\t5,10\t5,20\t0\t"))
        << two.toStdString();
}

TEST_F(ClipboardTextTest, CancelKeepsTheRowsBuiltSoFar)
{
    MeasurementDataSet s = datatest::sampleSet(1, 1000, true, false);
    s.ZahlenformateBestimmen();
    RecordTimeText times(germanFormats());
    std::vector<int> seen;
    CopyProgress p;
    // Returning true cancels. The first update comes at 10 percent, after 100 of the 1000 records.
    p.update = [&](int percent) {
        seen.push_back(percent);
        return true; // Cancel at the first progress update
    };
    bool cancelled = false;
    const QString text = buildClipboardText(s, {"nr"}, {""}, 1, 1000, times, p, &cancelled);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(seen, std::vector<int>{10});
    // There is one '\r' between the heading row and the units row, plus one before each of the 100
    // records built. Record 100 lies 99 minutes after 06:00, hence 07:39:00.
    EXPECT_EQ(text.count('\r'), 1 + 100);
    EXPECT_TRUE(text.endsWith("\r100\t06.07.2009\t07:39:00\t125,10\t"));
}

TEST(CommentTemplate, FieldsBecomeLines)
{
    // Fields split at commas and line breaks and are trimmed. Quotes keep their commas, and an
    // unclosed quote runs to the end. An empty line gives an empty field, but a final line break
    // adds none.
    EXPECT_EQ(delimitedFields("first part, second part\r\nthird"),
              (QStringList{"first part", "second part", "third"}));
    EXPECT_EQ(delimitedFields("  \"quoted, with comma\" , next\n\"open"),
              (QStringList{"quoted, with comma", "next", "open"}));
    EXPECT_EQ(delimitedFields("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));

    QTemporaryDir dir;
    const QString path = dir.filePath("t.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Pr\xfc" "fer: A, Ort: Halle 2\r\n");
    f.close();
    // Each field of the template becomes a line ending in "\r\n"; a missing file or an empty path
    // gives a null string.
    EXPECT_EQ(commentFromTemplate(path), QString("Prüfer: A\r\nOrt: Halle 2\r\n"));
    EXPECT_TRUE(commentFromTemplate(dir.filePath("missing.txt")).isNull());
    EXPECT_TRUE(commentFromTemplate(QString()).isNull());
}

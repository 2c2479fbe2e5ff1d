// The table report at its edges: tables wider than the paper go into column
// bands, the lowest row stays above the footer, the no-room rule at the row
// where exactly one record fits, and a printer that refuses a new page.
#include "print/RecordingDevice.h"

#include "data/ClipboardText.h"
#include "data/DataTestSupport.h"
#include "platform/RegionalFormats.h"
#include "print/ReportLayout.h"
#include "shell/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace print;

namespace {

struct Page {
    explicit Page(double w = 210, double h = 297)
        : dev(w, h), painter(&dev), canvas(painter, QSizeF(w, h), [this] { return dev.newPage(); })
    {
    }
    ~Page() { painter.end(); }
    RecordingDevice dev;
    QPainter painter;
    ReportCanvas canvas;
};

class ReportBandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        regional::set(RegionalFormats{});
        options.printDay = QDate(2008, 12, 24);
        window.MyName = QStringLiteral("/home/user/Messungen/halle3.bmd");
        window.P_DatenDatei = true;
        window.DatenKommentar = QStringLiteral("Zeile 1\r\nZeile 2");
    }
    void TearDown() override { regional::reloadFromSystem(); }

    // `k` channels whose kind texts are `kind` (numbered); records r hold
    // r * 1.25 + c / 10, a value no other cell of the table has.
    static kxdata::MeasurementDataSet channels(int k, int records, const QString& kind)
    {
        kxdata::MeasurementDataSet s = datatest::sampleSet(k, records, true, false);
        for (int c = 1; c <= k; ++c)
            s.channel(c).DatenMessart = QStringLiteral("%1 %2").arg(kind).arg(c);
        s.ZahlenformateBestimmen();
        return s;
    }
    QString value(const kxdata::MeasurementDataSet& s, int c, int r) const
    {
        return kxdata::formatValue(s.Daten_Y(c, r), s.DezimalFormat(c));
    }
    // The right end of the rightmost line: the table's right border or the
    // header's rule at the right margin.
    static double rightmost(const Page& p)
    {
        double x = 0;
        for (const RecordedLine& l : p.dev.recording().lines)
            x = std::max({x, l.line.x1(), l.line.x2()});
        return x;
    }

    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    ReportOptions options;
    ReportWindow window;
};

} // namespace

TEST_F(ReportBandsTest, TableWiderThanThePaperRunsInColumnBandsEachRecordOncePerBand)
{
    const struct {
        int channels, records;
        const char* kind;
        double pageWidth;
    } cases[] = {
        {8, 40, "Temperature", 210},             // ended 3.5 mm beyond the right margin
        {10, 40, "Leitfähigkeit (ref.)", 210},   // a 10-channel logger in portrait
        {19, 150, "Leitfähigkeit (ref.)", 297},  // a file's 19 channels, landscape, two pages of rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        const kxdata::MeasurementDataSet set = channels(c.channels, c.records, QString::fromUtf8(c.kind));
        PageFrame frame;
        frame.pageWidth = c.pageWidth;
        frame.pageHeight = c.pageWidth == 210 ? 297 : 210;
        Page p(frame.pageWidth, frame.pageHeight);
        const ReportResult r = ReportTabelle(p.canvas, frame, options, window, set, 1, c.records);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(p.dev.pages(), r.pages);
        EXPECT_LE(rightmost(p), frame.RandLinks + frame.DruckBreite() + 0.01);

        // Every channel value once in the whole report; the date and time of
        // a record once on each band of its rows.
        for (int rec = 1; rec <= c.records; ++rec)
            for (int ch = 1; ch <= c.channels; ++ch)
                ASSERT_EQ(p.dev.count(value(set, ch, rec)), 1) << ch << "/" << rec;
        const int perChunk = p.dev.count("06:00:00");
        EXPECT_GE(perChunk, 2) << "the table needed bands";
        ASSERT_EQ(r.pages % perChunk, 0);
        if (c.records > 100)
            EXPECT_GE(r.pages / perChunk, 2);
        else
            EXPECT_EQ(r.pages, perChunk) << "all rows on the first stretch";
        EXPECT_EQ(p.dev.count("Date"), r.pages) << "date and time head every band";
        for (int page = 0; page < r.pages; ++page) {
            EXPECT_EQ(p.dev.count(QStringLiteral("Page %1").arg(page + 1), page), 1);
            EXPECT_EQ(p.dev.count(window.MyName, page), 1);
        }
        // The bands of one stretch of rows follow each other, in column order.
        for (int ch = 1; ch <= c.channels; ++ch) {
            const RecordedText* first = p.dev.find(value(set, ch, 1));
            ASSERT_NE(first, nullptr);
            EXPECT_LT(first->page, perChunk);
            if (ch > 1)
                EXPECT_GE(first->page, p.dev.find(value(set, ch - 1, 1))->page);
        }
        EXPECT_EQ(p.dev.count("Zeile 1"), 1) << "the comment on page 1 only";
    }
}

TEST_F(ReportBandsTest, LowestRowStaysAboveTheFooterAndOneRecordRowIsEnough)
{
    Page scratch;
    scratch.canvas.setFont(ReportFont::Tabelle);
    const double h = scratch.canvas.textHeight() + 1;
    const kxdata::MeasurementDataSet set = channels(2, 300, "T");

    // A full page with the print date: the last row ends above the footer
    // line, less than one and a half rows above it.
    {
        Page p;
        ReportPageLayout layout(scratch.canvas, PageFrame{}, options);
        const ReportPageLayout::Bounds b = layout.Header(window, 1, false);
        ASSERT_TRUE(ReportTabelle(p.canvas, PageFrame{}, options, window, set, 1, 300).ok);
        double lowest = 0;
        for (const RecordedLine& l : p.dev.recording().lines) {
            // Not the rules of the header and footer, which span the width.
            const bool rule = std::abs(l.line.x1() - 15) < 1e-3 && std::abs(l.line.x2() - 205) < 1e-3;
            if (l.page == 0 && !rule && l.line.y1() > b.HeaderEndeY)
                lowest = std::max({lowest, l.line.y1(), l.line.y2()});
        }
        EXPECT_LE(lowest, b.FooterAnfangY + 1e-6);
        EXPECT_GT(lowest, b.FooterAnfangY - 1.5 * h);
    }

    // Room for 3.5 rows holds the two heading rows and one record row: one
    // record per block. A hair less holds none, and the report is refused.
    options.printDate = false;
    options.remark = false;
    window.deviceWindow = false; // page 1's header as high as the others
    ReportPageLayout layout(scratch.canvas, PageFrame{}, options);
    const double top = layout.Header(window, 1, false).HeaderEndeY;
    const double top2 = layout.Header(window, 2, false).HeaderEndeY;
    for (const double rows : {3.5 + 1e-4, 3.5 - 1e-4}) {
        SCOPED_TRACE(rows);
        PageFrame frame;
        // The footer starts 1 mm above the bottom margin.
        frame.pageHeight = top + rows * h + 1 + frame.RandUnten;
        Page p(frame.pageWidth, frame.pageHeight);
        const ReportResult r = ReportTabelle(p.canvas, frame, options, window, set, 1, 3);
        if (rows < 3.5) {
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.error);
            EXPECT_EQ(p.dev.count("Page 1"), 0);
            continue;
        }
        ASSERT_TRUE(r.ok);
        ASSERT_FLOAT_EQ(top2, top);
        // Blocks of one record row each, side by side.
        EXPECT_EQ(p.dev.count("Date"), 3);
        const RecordedText* first = p.dev.find(value(set, 1, 1));
        ASSERT_NE(first, nullptr);
        for (int rec = 2; rec <= 3; ++rec) {
            const RecordedText* t = p.dev.find(value(set, 1, rec));
            ASSERT_NE(t, nullptr);
            EXPECT_DOUBLE_EQ(t->baseline, first->baseline);
            EXPECT_GT(t->x, p.dev.find(value(set, 1, rec - 1))->x);
        }
        for (const RecordedLine& l : p.dev.recording().lines)
            EXPECT_LE(std::max(l.line.y1(), l.line.y2()), frame.pageHeight - frame.RandUnten - 1 + 1e-6);
    }
}

TEST_F(ReportBandsTest, PrinterRefusingANewPageStopsTheReportWithAnError)
{
    const struct {
        const char* name;
        int channels, records;
        const char* kind;
    } cases[] = {
        {"blocks running onto page 2", 2, 400, "T"},
        {"a second band", 10, 20, "Leitfähigkeit (ref.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const kxdata::MeasurementDataSet set = channels(c.channels, c.records, QString::fromUtf8(c.kind));
        Page p;
        p.dev.refuseNewPageFrom(1);
        const ReportResult r = ReportTabelle(p.canvas, PageFrame{}, options, window, set, 1, c.records);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.number, kErrPrinter);
        EXPECT_FALSE(r.error.description.isEmpty());
        EXPECT_EQ(p.dev.count("Page 2"), 0);
    }
}

// The report layout drawing into a recording device: where the header,
// footer, page numbers, table blocks and diagram blocks land, page by page.
#include "print/RecordingDevice.h"

#include "data/ClipboardText.h"
#include "data/DataTestSupport.h"
#include "diagram/Diagram.h"
#include "diagram/MeasureTool.h"
#include "platform/DayNumber.h"
#include "platform/RegionalFormats.h"
#include "print/ReportLayout.h"
#include "shell/Texts.h"
#include "support/ScriptedUi.h"

#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace print;

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A4 portrait with the standard margins: printable width 190, height 287.
PageFrame a4()
{
    return PageFrame{};
}

struct Page {
    explicit Page(double w = 210, double h = 297) : dev(w, h), painter(&dev), canvas(painter, QSizeF(w, h), [this] {
        ++newPages;
        return dev.newPage();
    }) {}
    ~Page() { painter.end(); }
    RecordingDevice dev;
    QPainter painter;
    ReportCanvas canvas;
    int newPages = 0;
};

class ReportLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts::setLanguageOffset(2000);
        regional::set(RegionalFormats{});
        options.printDay = QDate(2008, 12, 24);
    }
    void TearDown() override { regional::reloadFromSystem(); }

    static ReportWindow fileWindow(const kxdata::MeasurementDataSet& set)
    {
        ReportWindow w;
        w.MyName = QStringLiteral("/home/user/Messungen/halle3.bmd");
        w.P_DatenDatei = true;
        w.DatenKommentar = set.DatenKommentar();
        w.P_LoggerID = set.GeraeteID;
        w.P_LoggerTyp = set.P_LoggerTyp;
        w.P_ProgVersion = 31;
        w.DatenAnzeigebereich = QStringLiteral(" Display range T1, -40 ... 125.5 °C");
        return w;
    }

    // Two channels with short headings, so that blocks are narrow.
    static kxdata::MeasurementDataSet twoChannels(int records)
    {
        kxdata::MeasurementDataSet s = datatest::sampleSet(2, records, true, false);
        s.channel(1).DatenMessart = QStringLiteral("T1");
        s.channel(2).DatenMessart = QStringLiteral("T2");
        s.ZahlenformateBestimmen();
        return s;
    }

    static double rightEdge(ReportCanvas& c, const RecordedText& t, ReportFont f)
    {
        c.setFont(f);
        return t.x + c.textWidth(t.text);
    }

    kxdata::ScopedTextProvider provider{datatest::fixedTexts()};
    ReportOptions options;
};

TEST_F(ReportLayoutTest, TableThatFitsOnePageEndsWithPageOneAtTheBottomRight)
{
    const kxdata::MeasurementDataSet set = twoChannels(7);
    Page p;
    std::vector<int> progress;
    const ReportResult r = ReportTabelle(p.canvas, a4(), options, fileWindow(set), set, 1, 7,
                                         [&](int v) { progress.push_back(v); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pages, 1);
    EXPECT_EQ(p.newPages, 0);
    EXPECT_EQ(p.dev.count("Date"), 1); // one block
    const RecordedText* page = p.dev.find("Page 1");
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(rightEdge(p.canvas, *page, ReportFont::Allgemein), 205.0, 0.01);
    // Its line ends at the bottom of the printable area.
    EXPECT_LT(page->baseline, 292.0);
    EXPECT_GT(page->baseline, 292.0 - p.canvas.textHeight());
    EXPECT_EQ(progress.back(), 100);
    for (int r2 = 1; r2 <= 7; ++r2)
        EXPECT_EQ(p.dev.count(kxdata::formatValue(set.Daten_Y(1, r2), set.DezimalFormat(1))), 1) << r2;
}

TEST_F(ReportLayoutTest, ManyRecordsRunInBlocksAcrossThePageThenOnPageTwoWithTheHeaderRepeated)
{
    const int n = 400;
    const kxdata::MeasurementDataSet set = twoChannels(n);
    const ReportWindow w = fileWindow(set);
    Page p;
    const ReportResult r = ReportTabelle(p.canvas, a4(), options, w, set, 1, n);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(r.pages, 2);
    EXPECT_EQ(p.dev.pages(), r.pages);

    // Several blocks side by side on page 1, each with its own heading rows,
    // none crossing the right margin.
    QSet<int> blockLefts;
    for (const RecordedText& t : p.dev.textsOn(0))
        if (t.text == "Date")
            blockLefts.insert(qRound(t.x));
    EXPECT_GE(blockLefts.size(), 2);
    for (const RecordedLine& l : p.dev.recording().lines)
        EXPECT_LE(std::max(l.line.x1(), l.line.x2()), 205.01);

    // Every record once, in order, pages numbered 1, 2, ...
    int lastPage = 0;
    for (int rec = 1; rec <= n; ++rec) {
        const QString v = kxdata::formatValue(set.Daten_Y(1, rec), set.DezimalFormat(1));
        ASSERT_EQ(p.dev.count(v), 1) << v.toStdString();
        const int page = p.dev.find(v)->page;
        EXPECT_GE(page, lastPage);
        lastPage = page;
    }
    for (int page = 0; page < r.pages; ++page) {
        EXPECT_EQ(p.dev.count(QStringLiteral("Page %1").arg(page + 1)), 1);
        EXPECT_EQ(p.dev.count(QStringLiteral("Page %1").arg(page + 1), page), 1);
        // The name heads every page, once (blocks share their page's header).
        EXPECT_EQ(p.dev.count(w.MyName, page), 1) << page;
    }
    // Comment and instrument information on page 1 only.
    EXPECT_EQ(p.dev.count("Zeile 1"), 1);
    EXPECT_EQ(p.dev.count("Zeile 1", 0), 1);
    EXPECT_EQ(p.dev.count("S.Nr."), 1);
    EXPECT_EQ(p.dev.count("33700A15", 0), 1);
    EXPECT_EQ(p.dev.count("Type33700a15 V 3.1", 0), 1);
    EXPECT_EQ(p.dev.count(w.DatenAnzeigebereich), 1);
    // Page 2 has more room for rows than page 1.
    const RecordedText* firstOnPage2 = p.dev.find("Date", 1);
    ASSERT_NE(firstOnPage2, nullptr);
    EXPECT_LT(firstOnPage2->baseline, p.dev.find("Date", 0)->baseline);
}

TEST_F(ReportLayoutTest, ErrorMarkedValuesPrintTheirErrorTextAndLidChannelsTheirTexts)
{
    kxdata::MeasurementDataSet set = datatest::sampleSet(3, 5, false, true);
    set.setDaten_Y(1, 3, 100000048.0);
    set.ZahlenformateBestimmen();
    Page p;
    ASSERT_TRUE(ReportTabelle(p.canvas, a4(), options, fileWindow(set), set, 1, 5).ok);
    EXPECT_EQ(p.dev.count("Err48"), 1);
    EXPECT_EQ(p.dev.count(kxdata::formatValue(100000048.0, set.DezimalFormat(1))), 0);
    // L-Id numbers 1 and 3 are shown as their texts, 2 (blank text) as the number.
    EXPECT_EQ(p.dev.count("L-Id"), 1);
    EXPECT_GE(p.dev.count("Kessel  "), 1);
    EXPECT_GE(p.dev.count("Tank,  B"), 1);
}

TEST_F(ReportLayoutTest, FooterWithAndWithoutPrintDate)
{
    const kxdata::MeasurementDataSet set = twoChannels(3);
    const ReportWindow w = fileWindow(set);
    for (bool withDate : {true, false}) {
        SCOPED_TRACE(withDate);
        options.printDate = withDate;
        Page p;
        ReportPageLayout page(p.canvas, a4(), options);
        const ReportPageLayout::Bounds b = page.Header(w, 1);
        p.canvas.setFont(ReportFont::Allgemein);
        const double lh = p.canvas.textHeight();
        const RecordedText* date = p.dev.find("Printdate: 24.12.2008");
        if (withDate) {
            ASSERT_NE(date, nullptr);
            EXPECT_NEAR(rightEdge(p.canvas, *date, ReportFont::Allgemein), 205.0, 0.01);
            EXPECT_NEAR(b.FooterAnfangY, 291.0 - 2.4 * lh, 0.001);
            // The separator line lies above the date, across the page.
            bool line = false;
            for (const RecordedLine& l : p.dev.recording().lines)
                line |= std::abs(l.line.y1() - b.FooterAnfangY) < 0.001 && std::abs(l.line.x1() - 15) < 0.001
                        && std::abs(l.line.x2() - 205) < 0.001;
            EXPECT_TRUE(line);
        } else {
            EXPECT_EQ(date, nullptr);
            EXPECT_FLOAT_EQ(b.FooterAnfangY, 291.0f); // 1 mm above the bottom margin
        }
    }
}

TEST_F(ReportLayoutTest, TextWrapsAtBlanksAndPunctuationAndCutsLongWordsAtTheWidth)
{
    Page p;
    ReportPageLayout page(p.canvas, a4(), options);
    p.canvas.setFont(ReportFont::Kommentar);
    const QString word = QString(300, QLatin1Char('X'));
    struct Case {
        QString text;
        QStringList expected; // empty: check widths and the joined text only
    } cases[] = {
        {"", {}},
        {"short", {"short"}},
        {"first\r\nsecond\r\n", {"first", "second", ""}},
        {word, {}},
        {QString(80, 'a') + " " + QString(80, 'b'), {QString(80, 'a') + " ", QString(80, 'b')}},
        {QString(80, 'a') + "," + QString(80, 'b'), {QString(80, 'a') + ",", QString(80, 'b')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const QStringList lines = page.TextUmbrechen(c.text);
        if (!c.expected.isEmpty() || c.text.isEmpty()) {
            EXPECT_EQ(lines, c.expected);
            continue;
        }
        ASSERT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(QString()), c.text);
        for (const QString& l : lines)
            EXPECT_LE(p.canvas.textWidth(l), 190.0);
        // Cut at the width: one more character would not have fitted.
        EXPECT_GT(p.canvas.textWidth(lines[0] + "X"), 190.0);
    }
    // The wrapped list stops at 50 lines.
    EXPECT_EQ(page.TextUmbrechen(QString(60 * 200, 'X')).size(), kMaxWrappedLines);
}

TEST_F(ReportLayoutTest, PageThatCannotHoldARecordRowIsRefusedInsteadOfPrintingPagesForEver)
{
    const kxdata::MeasurementDataSet set = twoChannels(20);
    QTemporaryDir dir;
    // A header picture 270 mm high (96 dpi).
    QImage tall(50, int(270 / 25.4 * 96), QImage::Format_RGB32);
    tall.fill(Qt::gray);
    tall.setDotsPerMeterX(int(96 / 0.0254));
    tall.setDotsPerMeterY(int(96 / 0.0254));
    const QString picture = dir.filePath("tall.png");
    ASSERT_TRUE(tall.save(picture));

    ReportOptions withPicture = options;
    withPicture.headerPicture = true;
    withPicture.headerPictureFile = picture;
    PageFrame bigMargins = a4();
    bigMargins.RandOben = 140;
    bigMargins.RandUnten = 140;
    ReportWindow longComment = fileWindow(set);
    longComment.DatenKommentar = QStringList(QVector<QString>(70, "line")).join("\r\n");
    PageFrame landscape = a4();
    landscape.pageWidth = 297;
    landscape.pageHeight = 210;

    struct Case {
        const char* name;
        PageFrame frame;
        ReportOptions opts;
        ReportWindow window;
    } cases[] = {
        {"header picture", a4(), withPicture, fileWindow(set)},
        {"margins", bigMargins, options, fileWindow(set)},
        {"long comment, landscape", landscape, options, longComment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.frame.pageWidth, c.frame.pageHeight);
        const ReportResult r = ReportTabelle(p.canvas, c.frame, c.opts, c.window, set, 1, 20);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error); // a refusal, not an error: the caller shows text 1726
        EXPECT_EQ(p.newPages, 0);
        EXPECT_EQ(p.dev.count("Page 1"), 0);
    }
    // The same picture on a page that leaves room prints.
    withPicture.headerPictureFile.clear();
    Page p;
    EXPECT_TRUE(ReportTabelle(p.canvas, a4(), withPicture, fileWindow(set), set, 1, 20).ok);
}

TEST_F(ReportLayoutTest, EmptyRangePrintsTheHeadingRowsAndShowsFullProgress)
{
    const kxdata::MeasurementDataSet set = twoChannels(10);
    Page p;
    std::vector<int> progress;
    const ReportResult r = ReportTabelle(p.canvas, a4(), options, fileWindow(set), set, 5, 4,
                                         [&](int v) { progress.push_back(v); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.pages, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(p.dev.count("Date"), 1);
    EXPECT_EQ(p.dev.count("T1"), 1);
    EXPECT_EQ(p.dev.count("Page 1"), 1);
    for (int rec = 1; rec <= 10; ++rec)
        EXPECT_EQ(p.dev.count(kxdata::formatValue(set.Daten_Y(1, rec), set.DezimalFormat(1))), 0);
}

TEST_F(ReportLayoutTest, PicturesAreDrawnAtTheRightEdgeAndAFileThatIsNoPictureIsAnError)
{
    const kxdata::MeasurementDataSet set = twoChannels(3);
    QTemporaryDir dir;
    QImage logo(96, 48, QImage::Format_RGB32); // 25.4 x 12.7 mm at 96 dpi
    logo.fill(Qt::blue);
    logo.setDotsPerMeterX(int(96 / 0.0254));
    logo.setDotsPerMeterY(int(96 / 0.0254));
    ASSERT_TRUE(logo.save(dir.filePath("logo.bmp")));
    ReportOptions o = options;
    o.headerPicture = o.footerPicture = true;
    o.headerPictureFile = o.footerPictureFile = dir.filePath("logo.bmp");
    {
        Page p;
        ASSERT_TRUE(ReportTabelle(p.canvas, a4(), o, fileWindow(set), set, 1, 3).ok);
        const auto& pics = p.dev.recording().pictures;
        ASSERT_EQ(pics.size(), 2u);
        EXPECT_NEAR(pics[0].rect.right(), 205, 0.05);
        EXPECT_NEAR(pics[0].rect.top(), 5, 0.05);
        EXPECT_NEAR(pics[0].rect.height(), 12.7, 0.05);
        EXPECT_NEAR(pics[1].rect.right(), 205, 0.05);
        // The name starts below the header picture.
        EXPECT_GT(p.dev.find(fileWindow(set).MyName)->baseline, 17.7);
    }
    QFile junk(dir.filePath("junk.bmp"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    o.footerPictureFile = junk.fileName();
    Page p;
    const ReportResult r = ReportTabelle(p.canvas, a4(), o, fileWindow(set), set, 1, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.number, kErrInvalidPicture);
    // A ticked picture whose file is missing is left out silently.
    o.footerPictureFile = dir.filePath("missing.bmp");
    Page p2;
    EXPECT_TRUE(ReportTabelle(p2.canvas, a4(), o, fileWindow(set), set, 1, 3).ok);
}

TEST_F(ReportLayoutTest, PathOptionPrintsTheWholeNameOrOnlyTheFileName)
{
    const kxdata::MeasurementDataSet set = twoChannels(3);
    Page p;
    ReportWindow w = fileWindow(set);
    options.path = false;
    EXPECT_EQ(ReportPageLayout(p.canvas, a4(), options).headerName(w), "halle3.bmd");
    w.P_DatenDatei = false;
    w.MyName = "Instrument 01 pH/mV";
    EXPECT_EQ(ReportPageLayout(p.canvas, a4(), options).headerName(w), w.MyName);
    options.path = true;
    p.canvas.setFont(ReportFont::Titel);
    w.MyName = "/" + QStringList(QVector<QString>(40, "folder")).join("/") + "/file.bmd";
    const QString shortened = ReportPageLayout(p.canvas, a4(), options).headerName(w);
    EXPECT_TRUE(shortened.contains("...")) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith("/file.bmd"));
}

// ---------------------------------------------------------------- diagram

class DiagramReportTest : public ReportLayoutTest {
protected:
    static QVariant xs(int n)
    {
        QList<double> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = 45000 + i / 1440.0;
        return QVariant::fromValue(x);
    }
    static QVariant ys(int n, double base)
    {
        QList<double> y(n);
        for (int i = 0; i < n; ++i)
            y[i] = base + i % 7;
        return QVariant::fromValue(y);
    }

    ScriptedUi ui;
};

TEST_F(DiagramReportTest, ThreeSeriesFromTwoWindowsPrintEachWindowsBlockOnce)
{
    QWidget host;
    auto* d = new Diagram(&host);
    d->SetLanguage(2000);
    host.resize(900, 600);
    d->resize(900, 600);
    ASSERT_TRUE(d->SeriesAdd("Window A", 0, 3, 1, 50, xs(50), ys(50, 20), "°C", "T1", false, 0, 0));
    ASSERT_TRUE(d->SeriesAdd("Window B", 0, 5, 1, 50, xs(50), ys(50, 40), "%rH", "H1", false, 0, 0));
    ASSERT_TRUE(d->SeriesAdd("Window A", 0, 3, 2, 50, xs(50), ys(50, 25), "°C", "T2", false, 0, 0));
    d->setTitel("Halle 3");
    EXPECT_EQ(diagramSourceWindows(*d), (std::vector<int>{3, 5}));

    std::vector<int> asked;
    DiagramReportSource src;
    src.window.MyName = d->Titel();
    src.diagram = d;
    src.sourceWindow = [&](int index) -> std::optional<DiagramSourceBlock> {
        asked.push_back(index);
        DiagramSourceBlock b;
        b.P_DatenDatei = index == 3;
        b.caption = QStringLiteral("/data/window%1.bmd").arg(index);
        b.lbl_Typ = QStringLiteral("Type of %1").arg(index);
        b.DatenAnzeigebereich = QStringLiteral("Range of %1").arg(index);
        b.DatenKommentar = QStringLiteral("Comment of %1").arg(index);
        return b;
    };
    Page p;
    const ReportResult r = ReportDiagramm(p.canvas, a4(), options, src);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(asked, (std::vector<int>{3, 5}));
    EXPECT_EQ(p.dev.count("Halle 3"), 1); // the header's name; the chart's title is left out
    EXPECT_EQ(d->Titel(), "Halle 3");     // and given back afterwards
    for (int i : {3, 5}) {
        EXPECT_EQ(p.dev.count(QStringLiteral("Type of %1").arg(i)), 1);
        EXPECT_EQ(p.dev.count(QStringLiteral("Range of %1").arg(i)), 1);
        EXPECT_EQ(p.dev.count(QStringLiteral("Comment of %1").arg(i)), 1);
    }
    EXPECT_EQ(p.dev.count("/data/window3.bmd"), 1); // a file window shows its caption
    EXPECT_EQ(p.dev.count("/data/window5.bmd"), 0);
    EXPECT_EQ(p.newPages, 0);

    // The chart fills the body below the blocks, inside the margins.
    const double blocksEnd = p.dev.find("Comment of 5")->baseline;
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    for (const QPointF& pt : p.dev.recording().shapePoints) {
        top = std::min(top, pt.y());
        bottom = std::max(bottom, pt.y());
        left = std::min(left, pt.x());
        right = std::max(right, pt.x());
    }
    ASSERT_FALSE(p.dev.recording().shapePoints.empty());
    EXPECT_GT(top, blocksEnd);
    EXPECT_GT(bottom, 200.0);
    EXPECT_GE(left, 14.9);
    EXPECT_LE(right, 205.1);
    ReportPageLayout layout(p.canvas, a4(), options);
    EXPECT_LE(bottom, layout.Header(src.window, 1, false).FooterAnfangY + 0.1);
}

TEST_F(DiagramReportTest, ChartOfOneMillimetreOrLessDrawsNothing)
{
    QWidget host;
    auto* d = new Diagram(&host);
    d->SetLanguage(2000);
    d->resize(600, 400);
    ASSERT_TRUE(d->SeriesAdd("A", 0, 1, 1, 50, xs(50), ys(50, 20), "°C", "T1", false, 0, 0));
    for (double h : {1.0, 0.5, 0.0, -3.0}) {
        Page p;
        p.painter.save();
        p.painter.resetTransform();
        d->PrintToDestination(&p.painter, 15, 100, 190, h);
        p.painter.restore();
        EXPECT_TRUE(p.dev.recording().shapePoints.empty()) << h;
        EXPECT_TRUE(p.dev.recording().texts.empty()) << h;
    }
}

TEST_F(DiagramReportTest, MeasuringPrintsTheReadOutUnderTheChart)
{
    QWidget host;
    auto* d = new Diagram(&host);
    d->SetLanguage(2000);
    host.resize(900, 600);
    d->resize(900, 600);
    ASSERT_TRUE(d->SeriesAdd("Window A", 0, 3, 1, 50, xs(50), ys(50, 20), "°C", "T1", false, 0, 0));
    DiagramReportSource src;
    src.window.MyName = "Halle 3";
    src.diagram = d;
    {
        Page p;
        ASSERT_TRUE(ReportDiagramm(p.canvas, a4(), options, src).ok);
        EXPECT_EQ(p.dev.count("Value at A"), 0) << "not measuring: no read-out";
    }
    d->SetMeasuring(true);
    d->SetMeasureTime(0, 45000 + 10 / 1440.0);
    d->SetMeasureTime(1, 45000 + 20 / 1440.0);
    Page p;
    ASSERT_TRUE(ReportDiagramm(p.canvas, a4(), options, src).ok);
    EXPECT_EQ(p.dev.count(d->measureTool().title()), 1);
    EXPECT_EQ(p.dev.count("Value at A"), 1);
    EXPECT_EQ(p.dev.count("MKT"), 1);
    EXPECT_EQ(p.dev.count("B - A"), 1);
    EXPECT_GE(p.dev.count("Window A: T1 [°C]"), 1);
    EXPECT_EQ(p.dev.count("11"), 1) << "the count of values from A to B";
    // The chart ends above the read-out.
    const double tableTop = p.dev.find(d->measureTool().title())->baseline;
    double bottom = -1e9;
    for (const QPointF& pt : p.dev.recording().shapePoints)
        bottom = std::max(bottom, pt.y());
    EXPECT_LT(bottom, tableTop);
}

} // namespace

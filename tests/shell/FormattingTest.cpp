#include "platform/PathText.h"
#include "platform/RegionalFormats.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"
#include "shell/frm_WaitProgress.h"
#include "shell/Settings.h"
#include "support/ScriptedUi.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class FormattingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFormats_ = regional::formats();
        savedOffset_ = texts::languageOffset();
        regional::set(RegionalFormats{});
        texts::setLanguageOffset(1000);
    }
    void TearDown() override
    {
        regional::set(savedFormats_);
        texts::setLanguageOffset(savedOffset_);
    }
    static void useSeparators(int order, const QString& dateSep, QChar decimal)
    {
        RegionalFormats rf;
        rf.dateOrder = order;
        rf.dateSeparator = dateSep;
        rf.decimalSeparator = decimal;
        regional::set(rf);
    }
    RegionalFormats savedFormats_;
    int savedOffset_ = 2000;
};

TEST_F(FormattingTest, FormatByDecimals)
{
    struct Case { double v; int d; const char* dot; };
    const Case cases[] = {
        {3.14159, 0, "3"},   {2.5, 0, "2"},        {3.5, 0, "4"},       // halves to even
        {3.14159, 1, "3.1"}, {3.14159, 7, "3.1"},  {3.14159, -2, "3.1"}, // any other count: one
        {2.675, 2, "2.68"},  {2.665, 2, "2.66"},   {1.0005, 3, "1.000"},
        {12.34567, 4, "12.3457"}, {-0.04, 1, "0.0"}, {-1.25, 1, "-1.2"}, {1234567.0, 2, "1234567.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByDecimals(c.v, c.d), QString::fromLatin1(c.dot)) << c.v << " " << c.d;
    useSeparators(1, ".", ',');
    EXPECT_EQ(FormatByDecimals(2.675, 2), "2,68");
    EXPECT_EQ(FormatByDecimals(7, 0), "7");
}

TEST_F(FormattingTest, CycleTimeText)
{
    struct Case { int s; const char* de; };
    const Case cases[] = {
        {0, "0 sek"},        {59, "59 sek"},       {60, "1 min "},     {90, "1 min 30 sek"},
        {3600, "1 h "},      {3661, "1 h 1 min 1 sek"}, {7215, "2 h 15 sek"},
        {93784, "26 h 3 min 4 sek"}, {-5, "0 sek"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CycleTimeText(c.s), QString::fromUtf8(c.de)) << c.s;
    texts::setLanguageOffset(2000);
    EXPECT_EQ(CycleTimeText(5415), "1 h 30 min 15 sec");
}

TEST_F(FormattingTest, ParseCycleTime)
{
    struct Case { const char* text; int seconds; };
    const Case cases[] = {
        {"1h 30min", 5400}, {"90 sec", 90},       {"90 sek", 90},     {"2 min 5 s", 125},
        {"1 H 1 MIN 1 SEC", 3661}, {" 3 h ", 10800}, {"1.9 h", 3600}, {"0 s", 0},
        {"26 h 3 min 4 sek", 93784}, {"5 min", 300}, {"1 min 1 s", 61},
        {"2 std", -1},      {"15", -1},           {"x h", -1},        {"", -1},
        {"h 5 min", -1},    {"30 min 1 h", -1},   {"5 ms", -1},       {"-1 h", -1},
        {"32767 h", -1},    {"32766 h", 32766 * 3600}, {"1 h 5 s 3 min", -1}, {"1e3 s", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCycleTime(QString::fromUtf8(c.text)), c.seconds) << c.text;
    useSeparators(1, ".", ',');
    EXPECT_EQ(ParseCycleTime("1,5 min"), 60);
}

TEST_F(FormattingTest, NumericDateTextFollowsTheRegionalOrder)
{
    const QDate d(2008, 12, 4);
    useSeparators(1, ".", '.');
    EXPECT_EQ(NumericDateText(d), "04.12.2008");
    useSeparators(0, "/", '.');
    EXPECT_EQ(NumericDateText(d), "12/04/2008");
    useSeparators(2, "-", '.');
    EXPECT_EQ(NumericDateText(d), "2008-12-04");
    EXPECT_EQ(NumericDateText(QDate(812, 1, 9)), "0812-01-09");
    // Day numbers: 39806.75 is 24.12.2008 18:00.
    useSeparators(1, ".", '.');
    EXPECT_EQ(NumericDateText(39806.75), "24.12.2008");
}

TEST_F(FormattingTest, FileNameOfPath)
{
    EXPECT_EQ(FileNameOfPath("C:\\Daten\\Halle\\a.bmd"), "a.bmd");
    EXPECT_EQ(FileNameOfPath("/home/u/data/b.bmd"), "b.bmd");
    EXPECT_EQ(FileNameOfPath("plain.bmd"), "plain.bmd");
    EXPECT_EQ(FileNameOfPath("C:\\folder\\"), "");
    EXPECT_EQ(FileNameOfPath(""), "");
}

TEST_F(FormattingTest, ShortenPath)
{
    struct Case { const char* text; int max; const char* result; };
    const Case cases[] = {
        {"C:\\a\\b\\c\\d.txt", 10, "C:\\...\\d.txt"},     // still too long: as short as it gets
        {"C:\\a\\b\\c\\d.txt", 14, "C:\\a\\b\\c\\d.txt"},   // fits
        {"C:\\aa\\bb\\cc\\dd\\e.txt", 19, "C:\\aa\\bb\\...\\e.txt"}, // one folder more is no shorter
        {"C:\\aa\\bb\\cc\\dd\\e.txt", 16, "C:\\aa\\...\\e.txt"},
        {"C:\\Messungen\\Halle 3\\Lager\\Logger7: Temperatur [°C]", 10, "C:\\...\\Logger7: Temperatur [°C]"},
        {"/home/u/messungen/halle3/logger7.bmd O2 [mg/l]", 30, "/home/.../logger7.bmd O2 [mg/l]"},
        {"C:\\only-one-separator-here.bmd", 5, "C:\\only-one-separator-here.bmd"},
        {"\\\\server\\share\\x\\y.bmd", 12, "\\\\...\\y.bmd"},
    };
    for (const auto& c : cases) {
        QString expected = QString::fromUtf8(c.result);
        EXPECT_EQ(ShortenPath(QString::fromUtf8(c.text), c.max), expected) << c.text;
    }
}

TEST_F(FormattingTest, FormZentrierenCentresOnTheScreen)
{
    QWidget w;
    w.resize(300, 200);
    FormZentrieren(&w);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(w.x(), screen.x() + (screen.width() - w.frameGeometry().width()) / 2);
    EXPECT_EQ(w.y(), screen.y() + (screen.height() - w.frameGeometry().height()) / 2);
    FormZentrieren(nullptr); // harmless
}

TEST_F(FormattingTest, WaitSecondsWaitsAtLeastTheTime)
{
    QElapsedTimer t;
    t.start();
    WaitSeconds(0.05f);
    EXPECT_GE(t.elapsed(), 50);
    t.restart();
    WaitSeconds(-1.0f); // nothing to wait for
    WaitSeconds(std::numeric_limits<float>::quiet_NaN());
    EXPECT_LT(t.elapsed(), 1000);
}

// ---- progress dialog ------------------------------------------------------------

TEST_F(FormattingTest, ProgressCancelIsSeenByALongOperationLettingEventsRun)
{
    ScriptedUi ui;
    auto* wp = frm_WaitProgress::instance();
    EXPECT_EQ(wp, frm_WaitProgress::instance());
    wp->setWindowTitle(texts::T(1021));
    EXPECT_FALSE(wp->cancelButtonShown());
    wp->showCancelButton(true);
    EXPECT_EQ(wp->height(), qRound(settings::pixelsFromTwips(wp, 1400)));
    wp->show();
    EXPECT_FALSE(wp->isModal());
    EXPECT_EQ(wp->cancelButton()->text(), "&Abbrechen");

    int step = 0;
    ui.onProcessEvents = [&] {
        if (step == 3)
            wp->cancelButton()->click();
    };
    for (step = 0; step < 100; ++step) {
        wp->setValue(step);
        ui::services().processEvents();
        if (wp->CancelPressed)
            break;
    }
    EXPECT_EQ(step, 3);
    EXPECT_EQ(wp->CancelPressed, -1);
    EXPECT_EQ(wp->progressBar()->value(), 3);
    wp->close();

    // Shown again for the next operation, it starts uncancelled.
    wp->show();
    EXPECT_EQ(wp->CancelPressed, 0);
    wp->setValue(250);
    EXPECT_EQ(wp->progressBar()->value(), 100);
    frm_WaitProgress::closeInstance();
    EXPECT_NE(frm_WaitProgress::instance(), nullptr); // a fresh one on demand
    frm_WaitProgress::closeInstance();
}

} // namespace

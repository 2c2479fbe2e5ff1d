#include "platform/AnsiCodec.h"
#include "platform/QtUiServices.h"
#include "shell/Formatting.h"
#include "shell/Texts.h"

#include <QAbstractButton>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct LanguageScope {
    int saved = texts::languageOffset();
    explicit LanguageScope(int offset) { texts::setLanguageOffset(offset); }
    ~LanguageScope() { texts::setLanguageOffset(saved); }
};

const int kBlocks[] = {1000, 2000, 3000, 4000, 5000};

// Relative numbers the German block holds; every other block must hold the
// same ones (French lacks 373).
std::vector<int> germanRelatives()
{
    std::vector<int> r;
    for (int n = 0; n < 1000; ++n)
        if (texts::hasEntry(1000 + n))
            r.push_back(n);
    return r;
}

TEST(StringTable, EveryBlockHoldsTheGermanNumbersExceptFrench373)
{
    const auto rel = germanRelatives();
    ASSERT_GT(rel.size(), 250u);
    for (int block : kBlocks) {
        for (int n : rel) {
            const bool expected = !(block == 5000 && n == 373);
            EXPECT_EQ(texts::hasEntry(block + n), expected) << block + n;
        }
        // Nothing beyond what German has (993/994 and the gaps stay empty).
        for (int n = 0; n < 1000; ++n)
            if (!texts::hasEntry(1000 + n))
                EXPECT_FALSE(texts::hasEntry(block + n)) << block + n;
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(texts::hasEntry(k));
}

TEST(StringTable, TranslationsAreNotCopiesOfEnglish)
{
    // Words that are the same in several languages exist (Export, Alarm,
    // COM); whole blocks that equal English do not.
    for (int block : {3000, 4000, 5000}) {
        int same = 0, total = 0;
        for (int n : germanRelatives()) {
            if (!texts::hasEntry(block + n))
                continue;
            ++total;
            if (texts::entry(block + n) == texts::entry(2000 + n))
                ++same;
        }
        EXPECT_LT(same * 5, total) << block; // under a fifth shared
    }
    EXPECT_EQ(texts::entry(3742), QStringLiteral("Vyberte prosím jazyk:"));
    EXPECT_TRUE(texts::entry(4700).contains(QStringLiteral("reinicie")));
    EXPECT_TRUE(texts::entry(5718).contains(QStringLiteral("l'ouverture")));
}

TEST(StringTable, ShapesThatCallersRelyOnHoldInEveryLanguage)
{
    for (int block : kBlocks) {
        SCOPED_TRACE(block);
        // Texts that others are appended to keep their blanks.
        EXPECT_TRUE(texts::entry(block + 960).endsWith(' '));
        EXPECT_TRUE(texts::entry(block + 961).endsWith(' '));
        EXPECT_TRUE(texts::entry(block + 733).startsWith(' '));
        EXPECT_TRUE(texts::entry(block + 455).startsWith(QLatin1String(", ")));
        EXPECT_EQ(texts::entry(block + 992), QStringLiteral("  "));
        EXPECT_TRUE(texts::entry(block + 22).endsWith(QLatin1String("COM"))); // port number follows
        EXPECT_EQ(texts::entry(block + 400), QStringLiteral("COM"));
        // File filters: description|pattern|description|pattern.
        for (int n : {401, 402, 403, 404, 406, 407}) {
            const QStringList parts = texts::entry(block + n).split('|');
            ASSERT_EQ(parts.size(), 4) << block + n;
            EXPECT_TRUE(parts[1].startsWith(QLatin1String("*."))) << block + n;
            EXPECT_EQ(parts[3], QStringLiteral("*.*")) << block + n;
        }
        // Menu and button captions carry exactly one accelerator.
        for (int n = 100; n <= 219; ++n) {
            if (!texts::hasEntry(block + n))
                continue;
            EXPECT_EQ(texts::entry(block + n).count('&'), 1) << block + n;
        }
    }
}

TEST(StringTable, AcceleratorsDoNotCollideWithinAMenu)
{
    const std::vector<std::vector<int>> menus = {
        {102, 103, 104, 105, 106, 107, 109, 110, 111},                               // File
        {162, 163, 164, 165, 166},                                                   // Instrument
        {171, 172, 173, 174},                                                        // Window
        {181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193},           // Diagram
    };
    for (int block : {3000, 4000, 5000}) {
        for (const auto& menu : menus) {
            QSet<QChar> keys;
            for (int n : menu) {
                const QString t = texts::entry(block + n);
                const QChar key = t.at(t.indexOf('&') + 1).toLower();
                EXPECT_FALSE(keys.contains(key)) << block + n << " " << t.toStdString();
                keys.insert(key);
            }
        }
    }
}

TEST(StringTable, SingleByteFilesCanHoldEveryText)
{
    // Texts end up in single-byte files: Czech in 1250, the others in 1252.
    for (int block : kBlocks) {
        const auto cp = block == 3000 ? ansi::CodePage::Cp1250 : ansi::CodePage::Cp1252;
        for (int n : germanRelatives()) {
            if (!texts::hasEntry(block + n))
                continue;
            const QString t = texts::entry(block + n);
            EXPECT_EQ(ansi::decode(ansi::encode(t, cp), cp), t) << block + n;
        }
    }
}

TEST(StringTable, CycleTimeTextsParseBackInEveryLanguage)
{
    for (int block : kBlocks) {
        LanguageScope lang(block);
        for (int s : {0, 59, 60, 90, 3600, 5415, 93784}) {
            const QString t = CycleTimeText(s);
            EXPECT_EQ(ParseCycleTime(t), s) << block << " " << t.toStdString();
        }
    }
}

TEST(StringTable, LookupFollowsTheLanguageOffset)
{
    LanguageScope lang(3000);
    EXPECT_EQ(texts::TextByNumber(702), QStringLiteral("Chyba"));
    EXPECT_EQ(texts::T(1702), QStringLiteral("Chyba"));
    texts::setLanguageOffset(5000);
    // A missing entry is an error for the caller; the shorthand gives "".
    EXPECT_THROW(texts::TextByNumber(373), texts::MissingText);
    EXPECT_EQ(texts::T(1373), QString());
    EXPECT_EQ(texts::TextByNumber(702), QStringLiteral("Erreur"));
    EXPECT_THROW(texts::entry(994), texts::MissingText);
}

TEST(StringTable, LanguageCodesAndBusTextOffsets)
{
    struct Case { const char* code; int offset; int bus; };
    const Case cases[] = {{"DEU", 1000, 0},     {"ENG", 2000, 4096}, {"CZH", 3000, 8192},
                          {"SPA", 4000, 12288}, {"FRA", 5000, 4096}, {"ITA", 2000, 4096},
                          {"deu", 2000, 4096}};
    for (const auto& c : cases) {
        const int offset = texts::offsetForLanguageCode(QString::fromLatin1(c.code));
        EXPECT_EQ(offset, c.offset) << c.code;
        EXPECT_EQ(texts::busTextOffsetFor(offset), c.bus) << c.code;
    }
    for (int block : kBlocks)
        EXPECT_EQ(texts::offsetForLanguageCode(texts::languageCodeForOffset(block)), block);
}

TEST(StringTable, ToolkitDialogsSpeakTheProgramLanguage)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(dir + "/qtbase_cs.qm"))
        GTEST_SKIP() << "Qt's translations are not installed (scripts/setup installs them)";
    auto yesText = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.button(QMessageBox::Yes)->text();
    };
    texts::installToolkitTranslations(3000);
    EXPECT_EQ(yesText(), QStringLiteral("&Ano"));
    texts::installToolkitTranslations(2000);
    EXPECT_EQ(yesText(), QStringLiteral("&Yes"));
}

// Message boxes take their buttons' words from the program's table, so that
// Cancel reads as in the program's own dialogs ("Storno" in Czech, not the
// toolkit's word) and needs no toolkit translation.
TEST(StringTable, MessageBoxButtonsSpeakTheProgramsWords)
{
    const std::pair<QMessageBox::StandardButton, int> words[] = {
        {QMessageBox::Ok, 1200},    {QMessageBox::Cancel, 1201}, {QMessageBox::Yes, 1633}, {QMessageBox::No, 1634},
        {QMessageBox::Retry, 1635}, {QMessageBox::Abort, 1636},  {QMessageBox::Ignore, 1637}};
    for (int block : kBlocks) {
        LanguageScope language(block);
        for (ui::Buttons kind : {ui::Buttons::Ok, ui::Buttons::OkCancel, ui::Buttons::YesNoCancel,
                                 ui::Buttons::RetryCancel, ui::Buttons::AbortRetryIgnore}) {
            const auto box = ui::makeMessageBox(nullptr, "text", ui::Icon::Question, "title", kind);
            int shown = 0;
            QSet<QChar> keys;
            for (const auto& [which, number] : words) {
                const QAbstractButton* b = box->button(which);
                if (!b)
                    continue;
                ++shown;
                const QString expected = texts::entry(block + number - 1000);
                EXPECT_EQ(b->text(), expected) << block << " " << number;
                const qsizetype amp = expected.indexOf('&');
                ASSERT_GE(amp, 0) << block + number - 1000;
                EXPECT_FALSE(keys.contains(expected[amp + 1].toLower())) << "two buttons share a key: " << block + number - 1000;
                keys.insert(expected[amp + 1].toLower());
            }
            EXPECT_EQ(shown, box->buttons().size()) << block;
        }
    }
    LanguageScope czech(3000);
    const auto box = ui::makeMessageBox(nullptr, "text", ui::Icon::Question, "title", ui::Buttons::YesNoCancel);
    EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), QStringLiteral("&Storno"));
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
}

} // namespace

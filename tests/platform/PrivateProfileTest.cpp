#include "platform/AnsiCodec.h"
#include "platform/PrivateProfile.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using profile::PrivateProfile;

TEST(PrivateProfile, NumbersAreSignAndLeadingDigits)
{
    struct Case { const char* text; std::optional<int> value; };
    const Case cases[] = {
        {"12", 12},        {"  -7", -7},      {"+3", 3},          {"1234.5", 1234},
        {"1234,5", 1234},  {"12abc", 12},     {"abc", {}},        {"", {}},
        {"-", {}},         {"- 5", {}},       {"0x10", 0},        {"99999999999999", 2147483647},
        {"-99999999999999", -2147483647 - 1}, {"\t42 ", 42},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profile::leadingInteger(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PrivateProfile, ReadsNamesWithoutCaseAndMissingKeysGiveDefaults)
{
    const PrivateProfile p = PrivateProfile::fromBytes(
        "; a comment\r\n"
        "[mdi]\r\n"
        "  VERSION = 1.1  \r\n"
        "Top=-120\n"
        "State=abc\r"
        "Name=\"quoted name\"\n"
        "Half='one\n"
        "NoEquals\n"
        "Top=999\n"           // a doubled key: the first counts
        "[QDM1]\n"
        "Pfad=C:\\data\\a=b.bmd\n"
        "[Mdi]\n"             // a doubled section: the first counts
        "Extra=1\n");
    EXPECT_EQ(p.readString("MDI", "version"), "1.1");
    EXPECT_EQ(p.readInt("Mdi", "TOP", 0), -120);
    EXPECT_EQ(p.readInt("MDI", "State", 5), 5) << "no digits: the default";
    EXPECT_EQ(p.readString("MDI", "Name"), "quoted name");
    EXPECT_EQ(p.readString("MDI", "Half"), "'one");
    EXPECT_FALSE(p.hasKey("MDI", "NoEquals"));
    EXPECT_FALSE(p.hasKey("MDI", "Extra"));
    EXPECT_EQ(p.readString("qdm1", "pfad"), "C:\\data\\a=b.bmd");
    EXPECT_EQ(p.readInt("QDM1", "Index", -32000), -32000);
    EXPECT_EQ(p.readString("QDM2", "Pfad", "none"), "none");
    EXPECT_EQ(p.readInt("Nowhere", "Tab", -1), -1);
    EXPECT_FALSE(p.value("MDI", "Missing").has_value());
}

TEST(PrivateProfile, ValuesAreCutToTheReadBuffer)
{
    const QString longText(300, QLatin1Char('x'));
    PrivateProfile p;
    p.writeString("S", "Long", longText);
    p.writeString("S", "Exact", QString(199, QLatin1Char('y')));
    const PrivateProfile back = PrivateProfile::fromBytes(p.toBytes());
    EXPECT_EQ(back.readString("S", "Long").size(), PrivateProfile::kReadBuffer - 1);
    EXPECT_EQ(back.readString("S", "Exact"), QString(199, QLatin1Char('y')));
    EXPECT_TRUE(p.toBytes().contains(longText.toLatin1())) << "the file keeps the whole value";
}

TEST(PrivateProfile, WritesOneKeyAtATimeKeepingTheRest)
{
    PrivateProfile p = PrivateProfile::fromBytes("; kept\r\n[MDI]\r\nVersion=1.0\r\n; note\r\n\r\n[QDM1]\r\nIndex=1\r\n");
    p.writeString("mdi", "VERSION", "1.1");  // replaced in place, the file's spelling of the section stays
    p.writeString("MDI", "State", "0");      // appended to its section, before the blank line
    p.writeString("Diagramm1", "Name", "a\r\nb\nc"); // a new section at the end; line breaks flattened
    EXPECT_EQ(p.toBytes(),
              QByteArray("; kept\r\n[MDI]\r\nVERSION=1.1\r\n; note\r\nState=0\r\n\r\n[QDM1]\r\nIndex=1\r\n"
                         "[Diagramm1]\r\nName=a b c\r\n"));
    const PrivateProfile back = PrivateProfile::fromBytes(p.toBytes());
    EXPECT_FALSE(back.hasSection("b"));
    EXPECT_EQ(back.readString("Diagramm1", "Name"), "a b c");
}

TEST(PrivateProfile, FileIsAnsiTextAndSavedWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("view.kvf");
    const ansi::CodePage saved = ansi::current();
    ansi::setCurrent(ansi::CodePage::Cp1252);
    PrivateProfile p;
    p.writeString("Diagramm1", "Name", QString::fromUtf8("Kühlraum €"));
    PrivateProfile::IoError err;
    ASSERT_TRUE(p.save(path, &err)) << err.description.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Diagramm1]\r\nName=K\xFChlraum \x80\r\n"));
    PrivateProfile back;
    ASSERT_TRUE(back.load(path));
    EXPECT_EQ(back.readString("DIAGRAMM1", "name"), QString::fromUtf8("Kühlraum €"));
    ansi::setCurrent(saved);

    // A save that fails half-way (the file size limit stops its writes)
    // leaves the previous file as it was, byte for byte, and no stray file.
    const QByteArray before = [&] {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    PrivateProfile other;
    for (int k = 1; k <= 200; ++k)
        other.writeString("Diagramm1", QStringLiteral("Kurve%1").arg(k), "1,1");
    ASSERT_GT(other.toBytes().size(), 4 * before.size());
    bool wrote = true;
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size() * 2));
        wrote = other.save(path, &err);
    }
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(err.description.isEmpty());
    {
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"view.kvf"});
    // Without the limit the same save goes through.
    ASSERT_TRUE(other.save(path, &err)) << err.description.toStdString();
    ASSERT_TRUE(back.load(path));
    EXPECT_TRUE(back.hasKey("Diagramm1", "Kurve200"));
    EXPECT_FALSE(back.hasKey("Diagramm1", "Name"));

    EXPECT_FALSE(back.load(dir.filePath("missing.kvf"), &err));
    EXPECT_FALSE(back.hasSection("Diagramm1")) << "a failed load leaves nothing of the last file";
}

TEST(PrivateProfile, ValuesTheReaderWouldChangeAreWrittenSoTheyReadBack)
{
    const QString values[] = {"\"Halle 3\"", "'x'", " leading", "trailing\t", "\"", "plain \"quoted\" inside", ""};
    PrivateProfile p;
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        p.writeString("S", QStringLiteral("k%1").arg(i), values[i]);
    const PrivateProfile back = PrivateProfile::fromBytes(p.toBytes());
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
        EXPECT_EQ(back.readString("S", QStringLiteral("k%1").arg(i)), values[i]) << i;
    // Values that need nothing are written as they are, for other readers.
    EXPECT_TRUE(p.toBytes().contains("k5=plain \"quoted\" inside\r\n"));
}

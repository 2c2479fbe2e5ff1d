#include "shell/CommandLine.h"

#include <gtest/gtest.h>

using namespace commandline;

TEST(CommandLine, SplitsAtTabsKeepingBlanksAndStopsAtMax)
{
    QStringList args;
    EXPECT_EQ(BefehlsZeileAbrufen("\"/data/with blanks/a.bmd\"\tsecond arg\tthird", args, 2), 2);
    EXPECT_EQ(args, QStringList({"\"/data/with blanks/a.bmd\"", "second arg"}));
    EXPECT_EQ(BefehlsZeileAbrufen("a\t\tb\t", args), 2); // empty pieces make no argument
    EXPECT_EQ(args, QStringList({"a", "b"}));
    EXPECT_EQ(BefehlsZeileAbrufen("", args), 0);
}

TEST(CommandLine, OpensOnlyQuotedLowerCaseBmdAmongFirstTwo)
{
    struct Case {
        QStringList argv;
        QStringList expected;
    };
    // Relative names count from the folder the program was started in, not
    // from the program's own folder the start-up switches to.
    const QDir start("/home/user/measurements");
    const Case cases[] = {
        {{"/data/with blanks/a.bmd"}, {"/data/with blanks/a.bmd"}},
        {{"A.BMD"}, {}},
        {{"notes.txt", "b.bmd"}, {"/home/user/measurements/b.bmd"}},
        {{"a.bmd", "b.bmd", "c.bmd"}, {"/home/user/measurements/a.bmd", "/home/user/measurements/b.bmd"}},
        {{"--bus=demo", "sub dir/a.bmd"}, {"/home/user/measurements/sub dir/a.bmd"}}, // our own options don't count
        {{"x.bmd.bak"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filesToOpen(commandLineFromArguments(c.argv, start)), c.expected) << c.argv.join(' ').toStdString();
}

TEST(CommandLine, ViewFilesAreQuotedLowerCaseKvfAmongFirstTwo)
{
    const QDir start("/v");
    struct Case {
        QStringList argv;
        QStringList views;
        QStringList files;
    };
    const Case cases[] = {
        {{"my view.kvf"}, {"/v/my view.kvf"}, {}},
        {{"a.KVF"}, {}, {}},
        {{"a.bmd", "b.kvf"}, {"/v/b.kvf"}, {"/v/a.bmd"}},
        {{"a.bmd", "c.bmd", "b.kvf"}, {}, {"/v/a.bmd", "/v/c.bmd"}},
    };
    for (const auto& c : cases) {
        const QString line = commandLineFromArguments(c.argv, start);
        EXPECT_EQ(viewsToOpen(line), c.views) << c.argv.join(' ').toStdString();
        EXPECT_EQ(filesToOpen(line), c.files) << c.argv.join(' ').toStdString();
    }
}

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
    const Case cases[] = {
        {{"/data/with blanks/a.bmd"}, {"/data/with blanks/a.bmd"}},
        {{"A.BMD"}, {}},
        {{"notes.txt", "b.bmd"}, {"b.bmd"}},
        {{"a.bmd", "b.bmd", "c.bmd"}, {"a.bmd", "b.bmd"}},
        {{"--bus=demo", "a.bmd"}, {"a.bmd"}}, // our own options don't count as arguments
        {{"x.bmd.bak"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filesToOpen(commandLineFromArguments(c.argv)), c.expected) << c.argv.join(' ').toStdString();
}

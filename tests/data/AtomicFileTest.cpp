// Files are written whole or not at all: a failed write leaves the previous
// file as it was and no temporary file behind.

#include "data/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using kxdata::FileError;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(AtomicFile, AFailedWriteLeavesThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("history.txt");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    const FileError e = kxdata::writeFileAtomically(path, [](QIODevice& out) {
        out.write("half of the new ");
        return FileError::diskFull();
    });
    EXPECT_EQ(e.number, 61);
    EXPECT_EQ(contents(path), "old content\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"history.txt"});

    // A complete write replaces it.
    EXPECT_TRUE(kxdata::writeFileAtomically(path, [](QIODevice& out) {
                    out.write("new");
                    return FileError{};
                }).ok());
    EXPECT_EQ(contents(path), "new");

    // A folder that does not exist: an error, and nothing is created.
    const FileError missing = kxdata::writeFileAtomically(dir.filePath("no/such.txt"), [](QIODevice&) {
        return FileError{};
    });
    EXPECT_FALSE(missing.ok());
    EXPECT_FALSE(QDir(dir.filePath("no")).exists());
}

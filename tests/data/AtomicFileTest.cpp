// Files are written whole or not at all: a failed write leaves the previous
// file as it was and no temporary file behind.

#include "data/AtomicFile.h"
#include "data/DirectFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

// A new file written past the page cache (or through it, where the file
// system refuses that) holds exactly the bytes written: the aligned buffer,
// the padded last block and the cut to length must not show. Lengths around
// the block and buffer sizes, written in uneven pieces.
TEST(AtomicFile, ANewFileHoldsExactlyTheBytesWrittenDirectOrNot)
{
    QTemporaryDir dir;
    const qint64 mb = qint64(1) << 20;
    int made = 0;
    for (const bool direct : {true, false}) {
        for (const qint64 length : {qint64(0), qint64(1), qint64(4095), qint64(4096), qint64(4097), mb - 1, mb, mb + 1,
                                    5 * mb / 2 + 13}) {
            SCOPED_TRACE(testing::Message() << (direct ? "direct " : "cached ") << length);
            QByteArray bytes(static_cast<int>(length), Qt::Uninitialized);
            for (qint64 i = 0; i < length; ++i)
                bytes[i] = static_cast<char>((i * 7919) >> 3);
            const QString path = dir.filePath(QStringLiteral("f%1.bmd").arg(made++));
            const kxdata::NewFileResult r = kxdata::writeNewFileAtomically(
                path,
                [&](QIODevice& out) {
                    qint64 at = 0, piece = 1;
                    while (at < length) {
                        const qint64 n = std::min(piece, length - at);
                        if (out.write(bytes.constData() + at, n) != n)
                            return FileError::accessError();
                        at += n;
                        piece = piece * 3 + 1; // 1, 4, 13, ... up past the buffer size
                    }
                    return FileError{};
                },
                direct);
            ASSERT_TRUE(r.error.ok()) << r.error.description.toStdString();
            EXPECT_FALSE(r.exists);
            EXPECT_EQ(contents(path), bytes);
        }
    }
    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), made);
}

// A device that takes no more bytes: the write fails as a full disk, which
// the program reports as such (not as a general access error).
TEST(AtomicFile, AFullDiskIsReportedAsSuch)
{
    kxdata::DirectFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly)) << full.error().description.toStdString();
    EXPECT_EQ(full.write("seventeen bytes..", 17), 17); // still in the buffer
    EXPECT_FALSE(full.finish());
    EXPECT_EQ(full.error().number, 61);
}

// Where the file system takes direct writes, they are used: otherwise the
// tests above would pass on the page-cache path alone.
TEST(AtomicFile, DirectWritesAreUsedWhereTheFileSystemTakesThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe.bin"));
    QFile(path).open(QIODevice::WriteOnly);
    const int probe = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_DIRECT);
    if (probe < 0)
        GTEST_SKIP() << "this file system refuses direct writes";
    ::close(probe);
    kxdata::DirectFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'k');
    ASSERT_EQ(out.write(bytes), bytes.size());
    ASSERT_TRUE(out.finish()) << out.error().description.toStdString();
    EXPECT_TRUE(out.wroteDirect());
    EXPECT_EQ(contents(path), bytes);
}

#include "data/DirectFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kxdata {

namespace {

// Direct writes need buffer, length and file offset in whole blocks of the
// device; 4096 covers the usual 512 and 4096 byte sectors.
constexpr qint64 kAlign = 4096;
constexpr qint64 kBufferSize = qint64(1) << 20;

FileError fromErrno(int err, const QString& path)
{
    const QString text = QString::fromLocal8Bit(std::strerror(err));
    switch (err) {
    case ENOSPC:
    case EDQUOT:
        return FileError::diskFull();
    case EACCES:
    case EPERM:
    case EROFS:
        return {70, QStringLiteral("Permission denied")};
    case EIO:
        return {57, QStringLiteral("Device I/O error (%1)").arg(text)};
    default:
        return FileError::accessError(path + QStringLiteral(": ") + text);
    }
}

} // namespace

DirectFile::DirectFile(const QString& path, bool direct) : path_(path), direct_(direct) {}

DirectFile::~DirectFile()
{
    close();
    std::free(buffer_);
}

bool DirectFile::open(OpenMode mode)
{
    if (!(mode & WriteOnly) || (mode & ReadOnly))
        return fail(EINVAL, "open");
    const QByteArray name = QFile::encodeName(path_);
    fd_ = -1;
    if (direct_) {
        fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_DIRECT);
        // A file system without direct writes says so here (EINVAL).
        if (fd_ < 0 && errno == EINVAL)
            direct_ = false;
        else if (fd_ < 0)
            return fail(errno, "open");
    }
    if (fd_ < 0) {
        fd_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0)
            return fail(errno, "open");
    }
    void* p = nullptr;
    if (posix_memalign(&p, kAlign, kBufferSize) != 0) {
        ::close(fd_);
        fd_ = -1;
        error_ = FileError::outOfMemory();
        return false;
    }
    buffer_ = static_cast<char*>(p);
    fill_ = 0;
    offset_ = 0;
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool DirectFile::fail(int err, const char* what)
{
    error_ = fromErrno(err, path_ + QStringLiteral(" (") + QLatin1String(what) + QLatin1Char(')'));
    setErrorString(error_.description);
    return false;
}

// Writes `size` bytes at the current offset; the offset and, while direct,
// the size are whole blocks except for the padded last one.
bool DirectFile::writeOut(const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd_, data, static_cast<size_t>(size), offset_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EINVAL && direct_) {
            // Opened, but the writes are refused after all (alignment the
            // device wants larger): go on through the page cache.
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT) < 0)
                return fail(errno, "write");
            direct_ = false;
            continue;
        }
        if (n < 0)
            return fail(errno, "write");
        if (n == 0)
            return fail(EIO, "write");
        if (direct_ && (n % kAlign) != 0) {
            // A short write leaves the offset off a block: the rest goes
            // through the page cache.
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_DIRECT) < 0)
                return fail(errno, "write");
            direct_ = false;
        }
        wroteBlocks_ = wroteBlocks_ || direct_;
        data += n;
        size -= n;
        offset_ += n;
    }
    return true;
}

qint64 DirectFile::writeData(const char* data, qint64 size)
{
    if (fd_ < 0 || error_)
        return -1;
    const qint64 total = size;
    while (size > 0) {
        const qint64 take = std::min(size, kBufferSize - fill_);
        std::memcpy(buffer_ + fill_, data, static_cast<size_t>(take));
        fill_ += take;
        data += take;
        size -= take;
        if (fill_ == kBufferSize) {
            if (!writeOut(buffer_, fill_))
                return -1;
            fill_ = 0;
        }
    }
    return total;
}

bool DirectFile::finish()
{
    if (fd_ < 0 || error_) {
        close();
        return false;
    }
    bool ok = true;
    const qint64 length = offset_ + fill_;
    if (fill_ > 0) {
        qint64 size = fill_;
        if (direct_) {
            size = (fill_ + kAlign - 1) / kAlign * kAlign;
            std::memset(buffer_ + fill_, 0, static_cast<size_t>(size - fill_));
        }
        ok = writeOut(buffer_, size);
        fill_ = 0;
    }
    if (ok && offset_ != length && ::ftruncate(fd_, length) != 0)
        ok = fail(errno, "truncate");
    if (ok && ::fsync(fd_) != 0)
        ok = fail(errno, "fsync");
    close();
    return ok;
}

void DirectFile::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (isOpen())
        QIODevice::close();
}

} // namespace kxdata

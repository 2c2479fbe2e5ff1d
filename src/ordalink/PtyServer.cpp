#include "ordalink/PtyServer.h"

#include "ordalink/SimBus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace ordalink {

PtyServer::PtyServer(sim::SimBus& bus) : bus_(bus) {}

PtyServer::~PtyServer()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtyServer::open(QString* error)
{
    const auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0)
        return fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("grantpt/unlockpt");
    const char* name = ::ptsname(master_);
    if (!name)
        return fail("ptsname");
    path_ = QString::fromLocal8Bit(name);
    // Holding the slave side open keeps the terminal alive between clients
    // and lets us put it into raw mode before anyone connects.
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slave_ < 0)
        return fail("open slave");
    termios t{};
    if (::tcgetattr(slave_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    return true;
}

bool PtyServer::serve(int timeoutMs)
{
    if (master_ < 0)
        return false;
    pollfd p{master_, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0)
        return errno == EINTR;
    if (r == 0)
        return true;
    if (p.revents & (POLLERR | POLLNVAL))
        return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0)
        return errno == EINTR || errno == EAGAIN || errno == EIO;
    reader_.feed(QByteArray(buf, int(n)));
    while (auto request = reader_.next(frame::kRequest)) {
        const QByteArray answer = frame::answer(bus_, *request);
        if (answer.isEmpty())
            continue;
        const QByteArray f = frame::build(frame::kAnswer, answer);
        const char* data = f.constData();
        qsizetype left = f.size();
        while (left > 0) {
            const ssize_t w = ::write(master_, data, size_t(left));
            if (w < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return false;
            }
            data += w;
            left -= w;
        }
        ++served_;
    }
    return true;
}

} // namespace ordalink

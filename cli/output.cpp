#include "cli/output.h"

#include "css/messagequote.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace cli {

namespace {

// Writes all the bytes to the descriptor, waiting where it takes no more for now: a
// descriptor left non-blocking by whoever shares it (a terminal after some programs, a
// pipe some runtimes hand on) takes what its buffer holds and then says "try again",
// which is no failure. Returns 0, or the errno of the failure.
int writeAll(int descriptor, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(descriptor, data, size_t(size));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd writable{descriptor, POLLOUT, 0};
            if (::poll(&writable, 1, -1) < 0 && errno != EINTR)
                return errno;
            continue;
        }
        return n < 0 ? errno : EIO;
    }
    return 0;
}

// The stream's descriptor, with nothing of the stream's own buffer left before it.
int descriptorOf(std::FILE *stream)
{
    std::fflush(stream);
    return fileno(stream);
}

} // namespace

bool Output::write(const QString &text)
{
    if (m_error)
        return false;
    const QByteArray bytes = text.toUtf8();
    // Past the stream's own buffer, straight to its descriptor.
    const int descriptor = descriptorOf(m_stream);
    m_error = descriptor < 0 ? EBADF : writeAll(descriptor, bytes.constData(), bytes.size());
    return m_error == 0;
}

void complain(std::FILE *err, const QString &message)
{
    const QByteArray bytes = (QStringLiteral("pigmora: ") + message + QLatin1Char('\n')).toUtf8();
    const int descriptor = descriptorOf(err);
    if (descriptor >= 0)
        writeAll(descriptor, bytes.constData(), bytes.size());
}

QString outputFailure(int error)
{
    //: %1 is the system's reason, such as "No space left on device".
    return QCoreApplication::translate("cli::CommandLine", "標準出力に書けません: %1")
        .arg(QString::fromLocal8Bit(std::strerror(error)));
}

void reserveStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is this one, as the lower ones are open.
        const int placeholder = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd) {
            dup2(placeholder, fd);
            close(placeholder);
        }
    }
}

QString quoted(QStringView given)
{
    return QLatin1Char('"') + css::messageQuote(given) + QLatin1Char('"');
}

} // namespace cli

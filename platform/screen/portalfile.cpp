#include "platform/screen/portalfile.h"

#include <QFile>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The absolute path a portal's uri names, or nothing. A uri with another host names a
// file elsewhere ("file://tmp/x" is the file /x on the host "tmp"), and one without the
// two slashes may be relative ("file:pigmora.ini").
std::optional<QString> localPath(const QString &uri)
{
    static const QString Plain = QStringLiteral("file:///");
    static const QString Localhost = QStringLiteral("file://localhost/");
    if (!uri.startsWith(Plain) && !uri.startsWith(Localhost, Qt::CaseInsensitive))
        return std::nullopt;
    QUrl url(uri, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // Qt would keep the name of the local host as a network share's ("//localhost/...").
    url.setHost(QString());
    const QString path = url.toLocalFile();
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return std::nullopt;
    return path;
}

} // namespace

std::optional<PortalFile> PortalFile::open(const QString &uri)
{
    const std::optional<QString> path = localPath(uri);
    if (!path)
        return std::nullopt;
    // A link is not followed (whatever it points at is not the portal's), and a pipe or
    // a device opens at once, to be refused below.
    const int fd = ::open(QFile::encodeName(*path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return std::nullopt;
    }
    return PortalFile(fd, *path, st.st_dev, st.st_ino, qint64(st.st_size));
}

PortalFile::PortalFile(int fd, QString path, dev_t device, ino_t inode, qint64 size)
    : m_fd(fd), m_path(std::move(path)), m_device(device), m_inode(inode), m_size(size)
{
}

PortalFile::PortalFile(PortalFile &&other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_device(other.m_device),
      m_inode(other.m_inode), m_size(other.m_size)
{
    other.m_fd = -1;
}

PortalFile::~PortalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray PortalFile::head(qsizetype length) const
{
    QByteArray bytes(length, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < length) {
        const ssize_t n = ::pread(m_fd, bytes.data() + got, std::size_t(length - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

std::optional<QByteArray> PortalFile::readAll(qint64 limit) const
{
    if (m_size > limit)
        return std::nullopt;
    constexpr qsizetype Piece = 1 << 16;
    try {
        QByteArray bytes;
        // The size the file had when opened; it grows from there should the file grow.
        bytes.reserve(qsizetype(m_size) + 1);
        for (qint64 at = 0;;) {
            const qsizetype piece = qsizetype(std::min<qint64>(Piece, limit + 1 - at));
            if (piece <= 0)
                return std::nullopt;
            bytes.resize(qsizetype(at) + piece);
            const ssize_t n = ::pread(m_fd, bytes.data() + at, std::size_t(piece), at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return std::nullopt;
            at += n;
            bytes.truncate(qsizetype(at));
            if (n == 0)
                return bytes;
        }
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

bool PortalFile::remove() const
{
    struct stat st = {};
    const QByteArray name = QFile::encodeName(m_path);
    if (::lstat(name.constData(), &st) != 0 || st.st_dev != m_device || st.st_ino != m_inode)
        return false;
    return ::unlink(name.constData()) == 0;
}

} // namespace platform

#include "screen/portal/portalfile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <ctime>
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

// Whether a file's time `stamp` is no earlier than `sent`. A file system that keeps whole
// seconds only stamps the second that began.
bool notBefore(const timespec &stamp, const timespec &sent)
{
    if (stamp.tv_nsec == 0)
        return stamp.tv_sec >= sent.tv_sec;
    return stamp.tv_sec > sent.tv_sec ||
           (stamp.tv_sec == sent.tv_sec && stamp.tv_nsec >= sent.tv_nsec);
}

// Whether the folder open as `folder` is one of `places` and `name` a name given there.
// Folders are told by their identity, however the answer spells their path
// ("/proc/self/cwd/..", a home reached through a link).
bool inPlace(int folder, const QString &name, const QList<PortalShotPlace> &places)
{
    struct stat here = {};
    if (::fstat(folder, &here) != 0)
        return false;
    for (const PortalShotPlace &place : places) {
        struct stat st = {};
        if (place.folder.isEmpty() ||
            ::stat(QFile::encodeName(place.folder).constData(), &st) != 0 ||
            st.st_dev != here.st_dev || st.st_ino != here.st_ino)
            continue;
        if (place.name.isEmpty() || place.name == name)
            return true;
    }
    return false;
}

// Where the portal of the desktop the session names saves its shots: GNOME's shell in the
// pictures folder, or else in the home folder (as "Screenshot.png", "Screenshot-1.png",
// ...); KDE's portal in the pictures folder ("Screenshot_DATE_TIME.png"); the wlr portal
// of sway and other wlroots desktops in /tmp/out.png, every time.
std::optional<QList<PortalShotPlace>> desktopPortalShotPlaces()
{
    const auto is = currentDesktopIs;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (is("GNOME"))
        return QList<PortalShotPlace>{{pictures, {}}, {QDir::homePath(), {}}};
    if (is("KDE"))
        return QList<PortalShotPlace>{{pictures, {}}};
    if (is("sway") || is("wlroots"))
        return QList<PortalShotPlace>{{QStringLiteral("/tmp"), QStringLiteral("out.png")}};
    return std::nullopt;
}

} // namespace

bool currentDesktopIs(const char *name)
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP")
        .split(QLatin1Char(':'), Qt::SkipEmptyParts)
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

PortalShotRequest PortalShotRequest::now()
{
    PortalShotRequest request;
    // The clock the kernel stamps files with: a file written after this moment has a
    // stamp no earlier than it.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &request.sent);
    request.places = desktopPortalShotPlaces();
    return request;
}

std::optional<PortalFile> PortalFile::open(const QString &uri, const PortalShotRequest &request)
{
    const std::optional<QString> path = localPath(uri);
    if (!path)
        return std::nullopt;
    const qsizetype slash = path->lastIndexOf(QLatin1Char('/'));
    const QString name = path->mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString folderPath = slash == 0 ? QStringLiteral("/") : path->left(slash);
    // The folder is held, so that the name is looked up, checked and deleted in the same
    // folder, whatever its path comes to name meanwhile.
    const int folder =
        ::open(QFile::encodeName(folderPath).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return std::nullopt;
    if (request.places && !inPlace(folder, name, *request.places)) {
        ::close(folder);
        return std::nullopt;
    }
    const QByteArray encoded = QFile::encodeName(name);
    // Its content written after the request: an old picture of the user's, whatever name
    // it was given or linked under since (which changes its change time only), is not the
    // shot. A file the portal writes anew where an old one was, as the wlr portal does,
    // is.
    const auto isShot = [&request](const struct stat &st) {
        return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
               notBefore(st.st_mtim, request.sent) && notBefore(st.st_ctim, request.sent);
    };
    // Only a regular file is opened at all: opening a pipe lets a program that waits to
    // write into it go, and opening a device may do what the device does on an open.
    struct stat named = {};
    if (::fstatat(folder, encoded.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !isShot(named)) {
        ::close(folder);
        return std::nullopt;
    }
    // A link is not followed (whatever it points at is not the portal's), and whatever
    // took the name meanwhile opens at once, to be refused below.
    const int fd = ::openat(folder, encoded.constData(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st = {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !isShot(st) || st.st_dev != named.st_dev ||
        st.st_ino != named.st_ino) {
        if (fd >= 0)
            ::close(fd);
        ::close(folder);
        return std::nullopt;
    }
    return PortalFile(folder, fd, encoded, st.st_dev, st.st_ino, qint64(st.st_size));
}

PortalFile::PortalFile(int folder, int fd, QByteArray name, dev_t device, ino_t inode, qint64 size)
    : m_folder(folder), m_fd(fd), m_name(std::move(name)), m_device(device), m_inode(inode),
      m_size(size)
{
}

PortalFile::PortalFile(PortalFile &&other) noexcept
    : m_folder(other.m_folder), m_fd(other.m_fd), m_name(std::move(other.m_name)),
      m_device(other.m_device), m_inode(other.m_inode), m_size(other.m_size)
{
    other.m_folder = -1;
    other.m_fd = -1;
}

PortalFile::~PortalFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folder >= 0)
        ::close(m_folder);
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
    if (::fstatat(m_folder, m_name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        st.st_dev != m_device || st.st_ino != m_inode)
        return false;
    return ::unlinkat(m_folder, m_name.constData(), 0) == 0;
}

} // namespace platform

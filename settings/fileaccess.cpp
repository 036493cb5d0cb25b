#include "settings/fileaccess.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace settings {

namespace {

FileError systemError(int error)
{
    return {FileError::Kind::System, error};
}

FileError notRegular()
{
    return {FileError::Kind::NotRegularFile, 0};
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close succeeded: on some file systems the
    // last write error only shows here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A new file beside target, created exclusively so that nothing already there is
// touched. Its name ends in random letters, never in ".ini".
int createBeside(const QByteArray &target, QByteArray *tempName)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            *tempName = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, QByteArrayView data)
{
    const char *p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

std::optional<bool> directoryLists(const QString &directory, const QString &name)
{
    DIR *dir = ::opendir(QFile::encodeName(directory).constData());
    if (!dir)
        return std::nullopt;
    const QByteArray wanted = QFile::encodeName(name);
    bool found = false;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            found = true;
            break;
        }
    }
    const bool failed = !found && errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    return found;
}

bool pathExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

std::optional<QByteArray> readRegularFile(const QString &path, qsizetype maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Look before opening: opening a device can do something by itself (a tape
    // rewinds, a terminal becomes the controlling one), and a named pipe would wait
    // for a writer.
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return std::nullopt;
    // The path may name something else by now; what counts is what was opened.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;

    QByteArray data(maxBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < maxBytes) {
        const ssize_t n = ::read(fd.get(), data.data() + got, size_t(maxBytes - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(got);
    return data;
}

std::optional<FileError> replaceFile(const QString &path, QByteArrayView data)
{
    QByteArray target = QFile::encodeName(path);
    struct stat st;
    bool replacing = false;
    if (::lstat(target.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // A settings file kept elsewhere and linked here stays where it is kept.
            char *real = ::realpath(target.constData(), nullptr);
            if (!real)
                return errno == ENOENT ? notRegular() : systemError(errno);
            target = real;
            std::free(real);
            if (::stat(target.constData(), &st) != 0)
                return systemError(errno);
        }
        if (!S_ISREG(st.st_mode))
            return notRegular();
        // A rename needs only the directory's permission; a file the user may not write
        // (read-only, immutable, owned by someone else) is not replaced behind its back.
        Descriptor probe(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!probe.valid())
            return systemError(errno);
        replacing = true;
    } else if (errno != ENOENT) {
        return systemError(errno);
    }

    QByteArray tempName;
    Descriptor fd(createBeside(target, &tempName));
    if (!fd.valid())
        return systemError(errno);
    const auto discard = [&tempName](int error) {
        ::unlink(tempName.constData());
        return systemError(error);
    };

    if (!writeAll(fd.get(), data))
        return discard(errno);
    if (replacing)
        (void)::fchmod(fd.get(), st.st_mode & 07777);
    // The new bytes reach the disk before the name points at them, so a crash of the
    // machine cannot leave the name on an empty file either.
    if (::fsync(fd.get()) != 0)
        return discard(errno);
    if (!fd.close())
        return discard(errno);
    if (::rename(tempName.constData(), target.constData()) != 0)
        return discard(errno);

    // The rename itself is made durable too; the file is already replaced, so a
    // failure here changes nothing the user could act on.
    Descriptor dir(::open(directoryOf(target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        (void)::fsync(dir.get());
    return std::nullopt;
}

} // namespace settings

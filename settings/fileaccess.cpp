#include "settings/fileaccess.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

// While this lives, a write past the limit on file sizes (ulimit -f) fails with EFBIG,
// which the save reports and undoes as any failed write, instead of raising SIGXFSZ,
// whose default action ends the program then and there: a temporary file left behind,
// or a file rewritten in place half new and half old, and no word to the user. It is
// ignored for the save only, the code that writes the tool's one file and checks every
// write, and the previous action comes back afterwards: an ignored signal stays ignored
// across exec, and the programs the tool starts (the MEMO editor) keep the default.
class FileSizeSignalIgnored
{
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore
        {
        };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_changed = ::sigaction(SIGXFSZ, &ignore, &m_previous) == 0;
    }
    ~FileSizeSignalIgnored()
    {
        if (m_changed)
            ::sigaction(SIGXFSZ, &m_previous, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction m_previous
    {
    };
    bool m_changed = false;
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

// A save's temporary file is named after the file it replaces, in its directory:
// ".pigmora.ini.saving-" and six random letters or digits. The dot hides it, the word says
// what it is, and no person names a file so; only names of exactly this form are ever
// removed (removeStaleTemporaries), so no file of the user's can be taken for one.
constexpr char TemporaryWord[] = ".saving-";
constexpr int TemporaryLetters = 6;

// The start of a temporary file's name for target, without its directory.
QByteArray temporaryPrefix(const QByteArray &target)
{
    return '.' + target.mid(target.lastIndexOf('/') + 1) + TemporaryWord;
}

// A new file beside target, created exclusively so that nothing already there is
// touched.
int createBeside(const QByteArray &target, QByteArray *tempName)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray directory = target.left(target.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = directory + temporaryPrefix(target);
        for (int i = 0; i < TemporaryLetters; ++i)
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

// Writes data at the start of the file, whatever the file offset is.
bool writeAllAt(int fd, QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, size_t(data.size() - done), done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

std::optional<QByteArray> readAllAt(int fd, qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, data.data() + got, size_t(size - got), got);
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

// A file bigger than this is not a settings file this program wrote; it is not
// rewritten in place, since its old contents could not be kept to put them back.
constexpr off_t MaxInPlaceBytes = 1024 * 1024;

// Takes the lock that a rewrite in place holds on the file, so that two instances
// saving at once take turns instead of cutting the file to each other's lengths. The
// other's rewrite takes milliseconds; one that holds the lock for longer is stuck (a
// stopped process, a hung network share), and the save fails with a message rather
// than keep the user waiting. A file system that keeps no locks is rewritten unlocked:
// refusing every save there would be worse than the rare race.
std::optional<FileError> lockForRewrite(int fd)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return std::nullopt;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return std::nullopt;
        break;
    }
    // Another save holds the file. A thread of its own waits in the kernel for the lock,
    // on a copy of the descriptor: the lock belongs to the open file, which both share, so
    // what the thread takes this save holds. This save waits for the thread's word, up to
    // the bound; a thread still waiting then takes the lock only to let it go with its
    // copy, once the file's own descriptor is closed.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return systemError(errno);
    auto word = std::make_shared<std::promise<int>>();
    std::future<int> taken = word->get_future();
    std::thread([copy, word] {
        int error = 0;
        while (::flock(copy, LOCK_EX) != 0) {
            error = errno;
            if (error != EINTR)
                break;
            error = 0;
        }
        ::close(copy);
        word->set_value(error);
    }).detach();
    if (taken.wait_for(std::chrono::milliseconds(LockWaitMilliseconds)) !=
        std::future_status::ready)
        return FileError{FileError::Kind::Locked, EWOULDBLOCK};
    (void)taken.get();
    // Locked, or a lock the file system turned down after all: rewritten either way.
    return std::nullopt;
}

// Rewrites the file at target in place, for a directory that takes no new file. The
// old contents are kept first; if any step fails, they are written back, so that the
// file is as it was unless the machine itself stops in the middle.
std::optional<FileError> writeInPlace(const QByteArray &target, QByteArrayView data)
{
    Descriptor fd(::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid())
        return systemError(errno);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return systemError(errno);
    if (!S_ISREG(st.st_mode))
        return notRegular();
    // Held until the descriptor is closed, when the new contents are on the disk.
    if (const auto failure = lockForRewrite(fd.get()))
        return failure;
    // Another save may have rewritten the file while this one waited.
    if (::fstat(fd.get(), &st) != 0)
        return systemError(errno);
    if (st.st_size > MaxInPlaceBytes)
        return systemError(EFBIG);
    const std::optional<QByteArray> old = readAllAt(fd.get(), qsizetype(st.st_size));
    if (!old)
        return systemError(errno);

    const auto putBack = [&](int error) {
        if (writeAllAt(fd.get(), *old))
            (void)::ftruncate(fd.get(), off_t(old->size()));
        (void)::fsync(fd.get());
        return systemError(error);
    };
    // One write covers the whole old file: past the new lines, whatever is left of the
    // old ones is overwritten with line ends. The reader takes ten lines and looks no
    // further, so a kill between this write and the cut below leaves the new panel
    // followed by empty lines, never the new lines followed by the end of the old ones.
    QByteArray padded = data.toByteArray();
    if (padded.size() < old->size())
        padded.append(old->size() - padded.size(), '\n');
    if (!writeAllAt(fd.get(), padded))
        return putBack(errno);
    if (::ftruncate(fd.get(), off_t(data.size())) != 0)
        return putBack(errno);
    if (::fsync(fd.get()) != 0)
        return putBack(errno);
    if (!fd.close())
        return systemError(errno);
    return std::nullopt;
}

bool isTemporaryLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the files that saves killed in the middle left beside target: regular files
// of this process's user named exactly as createBeside names them, not touched for longer
// than any save takes, so that a save still running in another instance keeps its file.
// A name of the file's name, a dot and six letters is never removed: the user's own
// "pigmora.ini.backup" has that form.
void removeStaleTemporaries(const QByteArray &target)
{
    const QByteArray directory = directoryOf(target);
    const QByteArray prefix = temporaryPrefix(target);
    DIR *dir = ::opendir(directory.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != prefix.size() + TemporaryLetters || !name.startsWith(prefix))
            continue;
        if (!std::all_of(name.begin() + prefix.size(), name.end(), isTemporaryLetter))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (now - st.st_mtime < StaleTemporaryAge)
            continue;
        (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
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

    return readAllAt(fd.get(), maxBytes);
}

std::optional<FileError> replaceFile(const QString &path, QByteArrayView data)
{
    const FileSizeSignalIgnored fileSizeChecked;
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
    if (!fd.valid()) {
        const int error = errno;
        // The directory takes no new file (its mode, an immutable flag, or a read-only
        // place with the file mounted writable into it), but the file itself may be
        // written: it is rewritten where it stands, with the old contents put back if
        // that fails.
        if (replacing && (error == EACCES || error == EPERM || error == EROFS)) {
            if (const auto failure = writeInPlace(target, data))
                return failure;
            removeStaleTemporaries(target);
            return std::nullopt;
        }
        return systemError(error);
    }
    const auto discard = [&tempName](int error) {
        ::unlink(tempName.constData());
        return systemError(error);
    };

    if (!writeAll(fd.get(), data))
        return discard(errno);
    // The new file takes the old one's owner and mode. Only root may give a file to
    // another user, and a group only to one of the user's own groups; what the system
    // refuses stays the user's, as a file the user creates would be.
    if (replacing) {
        if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd.get(), uid_t(-1), st.st_gid);
        (void)::fchmod(fd.get(), st.st_mode & 07777);
    }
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
    removeStaleTemporaries(target);
    return std::nullopt;
}

} // namespace settings

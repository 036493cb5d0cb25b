#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <ctime>
#include <optional>
#include <sys/types.h>

namespace platform {

// Whether the session names `name` among its desktops (XDG_CURRENT_DESKTOP), which also
// chooses the desktop portal's backend.
bool currentDesktopIs(const char *name);

// Where a desktop's portal saves its shots: a folder, and the one name it gives them, or
// any name where `name` is empty.
struct PortalShotPlace
{
    QString folder;
    QString name;
};

// What a file must be to be a portal's shot for one request: made after the request went
// out, and where this desktop's portal saves shots, where that is known.
struct PortalShotRequest
{
    // When the request went out, by the clock that stamps files.
    timespec sent = {};
    std::optional<QList<PortalShotPlace>> places;

    // For a request that goes out now, on this desktop.
    static PortalShotRequest now();
};

// The file a desktop portal names in its answer, opened once and read through that one
// descriptor. Whoever owns the portal's bus name, or any program where no portal owns it,
// can name any file at all: only an absolute local file ("file:///..." or
// "file://localhost/...") that is a regular file of this user, not a link, whose content
// was written after the request went out, in the desktop portal's place for shots where
// one is known, is opened. The file is deleted only through remove(), only while its name
// in the folder it was opened from still names the file that was opened.
class PortalFile
{
public:
    // Nothing for any other uri or file; a pipe or a device is refused without being
    // opened, and opening never waits.
    static std::optional<PortalFile> open(const QString &uri, const PortalShotRequest &request);

    PortalFile(PortalFile &&other) noexcept;
    PortalFile &operator=(PortalFile &&) = delete;
    ~PortalFile();

    // The file's size when it was opened.
    qint64 size() const { return m_size; }
    // The file's first `length` bytes, or fewer where it is shorter.
    QByteArray head(qsizetype length) const;
    // The whole file, read in pieces as it grows, up to `limit` bytes: nothing for a
    // file longer than that, or where reading or memory fails.
    std::optional<QByteArray> readAll(qint64 limit) const;
    // Deletes the file, unless its name now names another one.
    bool remove() const;

private:
    PortalFile(int folder, int fd, QByteArray name, dev_t device, ino_t inode, qint64 size);

    int m_folder = -1;
    int m_fd = -1;
    QByteArray m_name;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_size = 0;
};

} // namespace platform

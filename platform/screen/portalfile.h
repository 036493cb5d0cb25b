#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace platform {

// The file a desktop portal names in its answer, opened once and read through that one
// descriptor. Whoever owns the portal's bus name, or any program where no portal owns it,
// can name any file at all: only an absolute local file ("file:///..." or
// "file://localhost/...") that is a regular file of this user, not a link, is opened, and
// the file is deleted only through remove(), only while its path still names the file
// that was opened.
class PortalFile
{
public:
    // Nothing for any other uri or file; opening never waits (a pipe, a device).
    static std::optional<PortalFile> open(const QString &uri);

    PortalFile(PortalFile &&other) noexcept;
    PortalFile &operator=(PortalFile &&) = delete;
    ~PortalFile();

    // The file's first `length` bytes, or fewer where it is shorter.
    QByteArray head(qsizetype length) const;
    // The whole file, read in pieces as it grows, up to `limit` bytes: nothing for a
    // file longer than that, or where reading or memory fails.
    std::optional<QByteArray> readAll(qint64 limit) const;
    // Deletes the file, unless its path now names another one.
    bool remove() const;

private:
    PortalFile(int fd, QString path, dev_t device, ino_t inode, qint64 size);

    int m_fd = -1;
    QString m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_size = 0;
};

} // namespace platform

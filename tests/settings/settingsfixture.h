#pragma once

// Helpers for tests that run the panel against a real settings file: a temporary
// current directory, file contents, mounts and root's permission override.

#include "support/workdirectory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace settingstest {

using ::CurrentDirectoryIn;
using ::WorkDirectory;

inline const QByteArray DefaultFile = " 255 \r\n 255 \r\n 255 \r\n 0 \r\n 0 \r\n 0 \r\n"
                                      "ffffff\r\n000000\r\nffffff\r\nBLACK\r\n";

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return f.readAll();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

// The entries of a directory other than "." and "..", sorted.
inline QStringList entriesOf(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A mount that is taken away again when the object goes, also when a test fails.
// Mounting needs root (CAP_SYS_ADMIN); error() tells why it was refused.
class Mount
{
public:
    Mount(const QString &target, const char *fsType, const char *options)
        : m_target(QFile::encodeName(target))
    {
        m_ok = ::mount(fsType, m_target.constData(), fsType, 0, options) == 0;
        m_error = m_ok ? 0 : errno;
    }
    // A read-only view of source at target.
    static Mount readOnlyBind(const QString &source, const QString &target)
    {
        Mount m(target);
        const QByteArray src = QFile::encodeName(source);
        m.m_ok = ::mount(src.constData(), m.m_target.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (m.m_ok && ::mount(nullptr, m.m_target.constData(), nullptr,
                              MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            m.m_error = errno;
            ::umount2(m.m_target.constData(), MNT_DETACH);
            m.m_ok = false;
        } else if (!m.m_ok) {
            m.m_error = errno;
        }
        return m;
    }
    Mount(Mount &&other) noexcept
        : m_target(std::move(other.m_target)), m_ok(std::exchange(other.m_ok, false)),
          m_error(other.m_error)
    {
    }
    ~Mount()
    {
        if (m_ok)
            ::umount2(m_target.constData(), MNT_DETACH);
    }

    bool ok() const { return m_ok; }
    QString error() const { return QString::fromLocal8Bit(std::strerror(m_error)); }

private:
    explicit Mount(const QString &target) : m_target(QFile::encodeName(target)) {}
    QByteArray m_target;
    bool m_ok = false;
    int m_error = 0;
};

// Root reads and writes files whatever their mode says. While this lives, the calling
// thread loses that override (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a file of mode
// 000 is refused to root as to anyone; the capabilities come back afterwards. For a
// user without them it changes nothing.
class PermissionsHonoured
{
public:
    PermissionsHonoured()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, m_saved, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~PermissionsHonoured()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    PermissionsHonoured(const PermissionsHonoured &) = delete;
    PermissionsHonoured &operator=(const PermissionsHonoured &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace settingstest

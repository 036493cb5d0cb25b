#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The stand-in portal's script: PIGMORA_FAKE_PORTAL, or a copy of it where that names a
// resource of the test program.
inline QString fakePortalScript()
{
    const QString path = QStringLiteral(PIGMORA_FAKE_PORTAL);
    if (!path.startsWith(QLatin1Char(':')))
        return path;
    static QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("fakeportal.py"));
    if (!QFile::exists(copy))
        QFile::copy(path, copy);
    return copy;
}

// The stand-in portal (fakeportal.py), started for one test and stopped after it.
class FakePortal
{
public:
    // The file the portal makes for a request, just before it answers: `target` made from
    // `source` in the way `how` names (see fakeportal.py; "write" where it names none).
    struct Shot
    {
        QString source;
        QString target;
        QString how;
    };

    FakePortal(const QString &mode, const QString &uri = {}, const Shot &shot = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{fakePortalScript(), mode, uri};
        if (!shot.source.isEmpty())
            arguments << shot.source << shot.target
                      << (shot.how.isEmpty() ? QStringLiteral("write") : shot.how);
        // Debian's own Python, which has the D-Bus bindings.
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        m_ready = m_process.waitForReadyRead(10000) &&
                  m_process.readLine().trimmed() == QByteArrayLiteral("ready");
    }
    ~FakePortal()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
    // In the held mode: the answer to every request asked so far goes out.
    void answer() { m_process.write("\n"); }
    // Its output as it comes, for a test that acts on each line.
    QProcess &process() { return m_process; }
    // What it printed since it was ready.
    QByteArray output()
    {
        m_process.waitForReadyRead(500);
        return m_process.readAll();
    }

private:
    QProcess m_process;
    bool m_ready = false;
};

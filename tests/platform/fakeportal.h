#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// The stand-in portal (fakeportal.py, its path given as PIGMORA_FAKE_PORTAL), started
// for one test and stopped after it.
class FakePortal
{
public:
    FakePortal(const QString &mode, const QString &uri = {})
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own Python, which has the D-Bus bindings.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(PIGMORA_FAKE_PORTAL), mode, uri});
        m_ready = m_process.waitForReadyRead(10000) &&
                  m_process.readLine().trimmed() == QByteArrayLiteral("ready");
    }
    ~FakePortal()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }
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

#pragma once

// The panel keeps its settings file in the process's current directory: tests run it in
// a directory of their own and go back afterwards, also when a check fails.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Makes a fresh temporary directory the process's current directory for its lifetime.
class WorkDirectory
{
public:
    WorkDirectory() : m_previous(QDir::currentPath())
    {
        m_entered = QDir::setCurrent(m_dir.path());
    }
    ~WorkDirectory() { QDir::setCurrent(m_previous); }
    WorkDirectory(const WorkDirectory &) = delete;
    WorkDirectory &operator=(const WorkDirectory &) = delete;

    bool isValid() const { return m_dir.isValid() && m_entered; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString settingsPath() const { return filePath(QStringLiteral("pigmora.ini")); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_entered = false;
};

// Makes another directory the current one for its lifetime.
class CurrentDirectoryIn
{
public:
    explicit CurrentDirectoryIn(const QString &path) : m_previous(QDir::currentPath())
    {
        m_entered = QDir::setCurrent(path);
    }
    ~CurrentDirectoryIn() { QDir::setCurrent(m_previous); }
    CurrentDirectoryIn(const CurrentDirectoryIn &) = delete;
    CurrentDirectoryIn &operator=(const CurrentDirectoryIn &) = delete;
    bool entered() const { return m_entered; }

private:
    QString m_previous;
    bool m_entered = false;
};

#include "platform/programstart.h"

#include <QDir>
#include <QProcess>

namespace platform {

std::optional<qint64> startProgram(const QString &absolutePath)
{
    // QProcess would search PATH for a bare name; only an absolute path is run.
    if (absolutePath.isEmpty() || !QDir::isAbsolutePath(absolutePath))
        return std::nullopt;
    QProcess process;
    process.setProgram(absolutePath);
    process.setArguments({});
    // The editor reads nothing of ours.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // startDetached reports a failed exec (a missing or non-executable file) as false.
    if (!process.startDetached(&pid))
        return std::nullopt;
    return pid;
}

} // namespace platform

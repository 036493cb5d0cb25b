#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

// Starts the program at an absolute path, with no arguments, and does not wait for it.
// The path is run as it stands: never through a shell and never looked up in PATH, so a
// relative path is refused. Returns the new process's id, or nothing when the program
// could not be started (missing, not executable, not a program).
std::optional<qint64> startProgram(const QString &absolutePath);

} // namespace platform

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace settings {

// Why a file could not be replaced.
struct FileError
{
    enum class Kind
    {
        // The path names a directory, a named pipe, a device, a dangling link: never replaced.
        NotRegularFile,
        // The system refused a step; error holds its errno.
        System,
        // Another save rewriting the file in place held it locked for LockWaitMilliseconds.
        Locked,
    };
    Kind kind = Kind::System;
    int error = 0;
};

// Whether the directory lists an entry of exactly this name, letter case included, of
// any kind. Nothing when the directory cannot be listed.
std::optional<bool> directoryLists(const QString &directory, const QString &name);

// Whether anything at all, even a dangling link, stands at the path.
bool pathExists(const QString &path);

// At most maxBytes from the start of the file at path, when it is a regular file (or a
// link to one) that can be read; nothing otherwise. A named pipe or a device is never
// opened, so reading never blocks and never has a device's side effects.
std::optional<QByteArray> readRegularFile(const QString &path, qsizetype maxBytes);

// A left-over file of a save (the process was killed before its rename) that nobody
// has written to for this many seconds is removed by the next save beside it. A save
// takes milliseconds; a file this old belongs to no save still running.
inline constexpr int StaleTemporaryAge = 15 * 60;

// How long a rewrite in place waits for another one to let go of the file.
inline constexpr int LockWaitMilliseconds = 3000;

// Replaces the file at path with data so that at every instant the path holds the old
// file or the new one, whole: the data goes into a new file beside the old one (named
// ".pigmora.ini.saving-" and six random letters or digits, after the file it replaces),
// which is flushed to the disk, given the old file's owner and mode, and then renamed over it. A
// link is followed and the file it points to is replaced; the link stays a link. Only a
// regular file that may be written, or nothing, is replaced; on failure the old file is
// left as it was and no new file remains.
//
// Where the directory takes no new file but the file may be written, the file is
// rewritten in place instead: locked against another save doing the same (waiting for
// it at most LockWaitMilliseconds), every write checked, the file flushed to the disk,
// and the old contents put back when a step fails.
//
// A write past the limit on file sizes (ulimit -f) fails the save as any failed write.
//
// After a save, the stale left-overs of earlier saves (see StaleTemporaryAge), and nothing
// but files of exactly their name's form, are removed.
std::optional<FileError> replaceFile(const QString &path, QByteArrayView data);

} // namespace settings

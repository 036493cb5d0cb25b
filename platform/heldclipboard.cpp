#include "platform/heldclipboard.h"

#include "platform/waylandsession.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

namespace {

// How long the copy may take to start and take the clipboard: a Qt program's start on a
// busy machine, with room to spare.
constexpr int ReadyTimeoutMs = 10000;

// In a Wayland session a program with no window cannot take the clipboard through Qt:
// Qt's Wayland platform offers the selection with the serial of an input event of its
// own, which such a program never has, and the compositor refuses it (while Qt reports
// the clipboard as taken); nor does the compositor hand the clipboard of an Xwayland
// program with no focused window on to Wayland programs (both checked on sway). The
// clipboard tool of Wayland holds it there: it asks the compositor through its data
// control protocol, or takes the focus for a moment where there is none. It is run by
// its fixed path, never looked up.
const char WlCopy[] = "/usr/bin/wl-copy";

// A program that outlives this one keeps nothing of its starter's but what it is given:
// no other descriptor (a lock, a file on a mount the user wants to unmount) and not the
// working directory, which would keep the directory's file system busy.
void startApart(posix_spawn_file_actions_t *files)
{
    posix_spawn_file_actions_addclosefrom_np(files, 3);
    posix_spawn_file_actions_addchdir_np(files, "/");
}

// Runs a program with no input and none of this program's output streams, and waits
// for it to end; false when it could not start, failed or took longer than the
// timeout.
bool runQuietly(const std::vector<char *> &arguments)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    startApart(&files);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, arguments[0], &files, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0)
        return false;
    // Woken by the child's end itself: its pidfd turns readable then.
    int status = 0;
    // By its system call: Debian 12's C library declares pidfd_open without C linkage.
    const int ended = int(syscall(SYS_pidfd_open, child, 0));
    if (ended >= 0) {
        pollfd watch{ended, POLLIN, 0};
        int polled = 0;
        const QDeadlineTimer deadline(ReadyTimeoutMs);
        do
            polled = poll(&watch, 1, int(deadline.remainingTime()));
        while (polled < 0 && errno == EINTR);
        close(ended);
        if (polled > 0) {
            pid_t done = 0;
            do
                done = waitpid(child, &status, 0);
            while (done < 0 && errno == EINTR);
            return done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
    } else {
        // A kernel without pidfds (before 5.3, or a sandbox that forbids them): asked
        // every 10 ms.
        for (int waited = 0; waited < ReadyTimeoutMs; waited += 10) {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child)
                return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (done < 0 && errno != EINTR)
                return false;
            usleep(10000);
        }
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

// The tool of Wayland: it leaves a process of its own holding the text and ends.
bool holdWithWlCopy(const QString &text)
{
    const QByteArray value = text.toUtf8();
    const std::vector<char *> arguments{const_cast<char *>(WlCopy), const_cast<char *>("--"),
                                        const_cast<char *>(value.constData()), nullptr};
    return runQuietly(arguments);
}

} // namespace

bool holdOnClipboard(const QString &text, const char *option)
{
    if (isWaylandSession())
        return holdWithWlCopy(text);

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;

    // Everything the child needs is made before it is started.
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray value = text.toUtf8();
    std::vector<char *> arguments{const_cast<char *>(program.constData()),
                                  const_cast<char *>(option), const_cast<char *>(value.constData()),
                                  nullptr};
    // The clipboard of X11 needs no window: the copy takes it on the X server this
    // program runs on.
    const QByteArray platform = QByteArrayLiteral("QT_QPA_PLATFORM=xcb");
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e) {
        if (qstrncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            environment.push_back(*e);
    }
    environment.push_back(const_cast<char *>(platform.constData()));
    environment.push_back(nullptr);

    // No terminal and none of this program's streams: a script reading this program's
    // output through a pipe must see it end when this program ends, not when the
    // clipboard is taken over. Its standard output is the pipe it says it is ready on.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&files, ready[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    startApart(&files);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: the terminal's hangup or the shortcut's process group ending
    // does not end it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.constData(), &files, &attributes,
                                    arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return false;
    }

    // One byte once the copy holds the clipboard; the end of the pipe without it when
    // the copy ended first.
    pollfd watch{ready[0], POLLIN, 0};
    int polled = 0;
    do
        polled = poll(&watch, 1, ReadyTimeoutMs);
    while (polled < 0 && errno == EINTR);
    char byte = 0;
    const bool held = polled > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return held;
}

int serveClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    if (!clipboard->ownsClipboard())
        return 2;
    // Ready: the byte, then standard output goes nowhere, so that the starter's pipe has
    // no writer left.
    const char byte = '\n';
    const bool told = write(1, &byte, 1) == 1;
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, 1);
        close(nowhere);
    }
    if (!told)
        return 2;
    QObject::connect(clipboard, &QClipboard::changed, clipboard,
                     [clipboard](QClipboard::Mode mode) {
                         if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
                             QCoreApplication::quit();
                     });
    QGuiApplication::exec();
    return 0;
}

} // namespace platform

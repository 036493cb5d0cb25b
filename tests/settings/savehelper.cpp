// A process for the fault tests to kill while it saves the panel.
//
//   settings_save_helper step K   restores the old file, shows the new panel and saves
//                                 it, killing itself at the K-th write, pwrite, ftruncate,
//                                 fsync, close or rename of the save (a write is cut in
//                                 half first); exits 0 when the save ran to its end first.
//                                 Step 0 is a save that is not killed; it says "waiting"
//                                 when it finds the file locked by another save.
//   settings_save_helper loop     restores, says "ready", then saves the new and the
//                                 old panel in turn until it is killed.
//   settings_save_helper stall    restores, shows the long panel and saves it, stopping
//                                 at the save's ftruncate: says "stalled" and goes on
//                                 when a line (or the end) comes on its input.
//
// The file functions are defined here, so they stand in for the C library's in this
// process; they pass every call on, and only count while a save is armed.
//
// Root's override of file modes is dropped for the whole run, so that a directory of mode
// 0555 refuses the helper a new file as it refuses any user; in the tests' own
// directories, which the helper's user owns, that changes nothing.

#include "savescenario.h"
#include "settings/panelsettings.h"
#include "settingsfixture.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

thread_local bool armed = false;
int killAt = 0;
int events = 0;
bool stallAtTruncate = false;
bool toldWaiting = false;

bool reached()
{
    return armed && ++events == killAt;
}

[[noreturn]] void die()
{
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

template <typename F> F next(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void *buf, size_t n)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    if (reached()) {
        if (n > 1)
            (void)real(fd, buf, n / 2);
        die();
    }
    return real(fd, buf, n);
}

// The write is not cut in half here: a kill cannot cut a write of a few hundred bytes
// to a regular file short (the kernel looks for it only between pages), so a kill lands
// before or after it.
extern "C" ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (reached())
        die();
    return real(fd, buf, n, offset);
}

extern "C" int ftruncate(int fd, off_t length) noexcept
{
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    if (reached())
        die();
    if (armed && stallAtTruncate) {
        std::printf("stalled\n");
        std::fflush(stdout);
        (void)std::getchar();
    }
    return real(fd, length);
}

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto real = next<int (*)(int, int)>("flock");
    const int result = real(fd, operation);
    if (armed && result != 0 && errno == EWOULDBLOCK && !toldWaiting) {
        toldWaiting = true;
        std::printf("waiting\n");
        std::fflush(stdout);
        errno = EWOULDBLOCK;
    }
    return result;
}

extern "C" int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    if (reached())
        die();
    return real(fd);
}

extern "C" int close(int fd)
{
    static const auto real = next<int (*)(int)>("close");
    if (reached())
        die();
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    if (reached())
        die();
    return real(from, to);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const settingstest::PermissionsHonoured honoured;
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    platform::setMessageBoxHandler([](const QString &prompt, QWidget *) {
        std::fprintf(stderr, "message: %s\n", qPrintable(prompt));
        std::_Exit(4);
    });

    panel::Form1 form;
    form.Load();
    if (mode == "step" && argc > 2) {
        settingstest::showOnPanel(form, settingstest::NewFile);
        killAt = std::atoi(argv[2]);
        armed = true;
        const bool saved = settings::savePanel(form);
        armed = false;
        std::printf("%d\n", events);
        return saved ? 0 : 3;
    }
    if (mode == "stall") {
        settingstest::showOnPanel(form, settingstest::LongFile);
        stallAtTruncate = true;
        armed = true;
        const bool saved = settings::savePanel(form);
        armed = false;
        return saved ? 0 : 3;
    }
    if (mode == "loop") {
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;) {
            settingstest::showOnPanel(form, settingstest::NewFile);
            if (!settings::savePanel(form))
                return 3;
            settingstest::showOnPanel(form, settingstest::OldFile);
            if (!settings::savePanel(form))
                return 3;
        }
    }
    return 2;
}

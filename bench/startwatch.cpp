// Starts a program on the current X display and watches it from the X server's side:
// when its window is mapped, when its first frame lands on the screen, how much memory
// it holds a moment later, and how much it draws and computes while nobody touches it.
//
//   bench_startwatch [--settle MS] [--idle MS] [--timeout MS] -- PROGRAM [ARGS...]
//
// Prints one "key value" line per figure:
//   map_ms       exec to the MapNotify of the program's window (matched by _NET_WM_PID)
//   frame_ms     exec to the first Damage on that window after it was mapped: the
//                first frame the program put on the screen
//   rss_kb       the program's resident set, --settle ms after exec
//   idle_cpu_us_per_s  CPU time of all its threads per second, from --settle ms after
//                exec for --idle ms (nanosecond counters of /proc/PID/task/*/schedstat)
//   idle_repaints_per_s  frames it drew on its window in the same stretch
//
// The watcher selects structure events on the root window before it starts the
// program and creates a Damage object on every top-level window as soon as it is
// created, so no frame can slip past between the map and the watch. The program is
// then stopped with SIGTERM. Meant for a private server with no window manager, where
// a program's windows are children of the root window.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "bench_startwatch: %s\n", why.c_str());
    std::exit(2);
}

// CPU time of every thread of the process, in nanoseconds.
std::uint64_t cpuNs(pid_t pid)
{
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR *)> tasks(opendir(dir.c_str()), closedir);
    if (!tasks)
        fail("cannot read " + dir);
    std::uint64_t total = 0;
    while (dirent *entry = readdir(tasks.get())) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream stat(dir + "/" + entry->d_name + "/schedstat");
        std::uint64_t onCpu = 0;
        if (stat >> onCpu)
            total += onCpu;
    }
    return total;
}

long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 16, '\n');
    }
    fail("no VmRSS for the program");
}

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    if (!reply)
        fail(std::string("cannot intern ") + name);
    return reply->atom;
}

std::optional<std::uint32_t> windowPid(xcb_connection_t *c, xcb_window_t window,
                                       xcb_atom_t netWmPid)
{
    auto cookie = xcb_get_property(c, 0, window, netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    return *static_cast<std::uint32_t *>(xcb_get_property_value(reply.get()));
}

struct Options
{
    double settleMs = 1000;
    double idleMs = 3000;
    double timeoutMs = 20000;
    char **command = nullptr;
};

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&] {
            if (i + 1 >= argc)
                fail(a + " needs a number");
            return std::atof(argv[++i]);
        };
        if (a == "--settle")
            o.settleMs = number();
        else if (a == "--idle")
            o.idleMs = number();
        else if (a == "--timeout")
            o.timeoutMs = number();
        else if (a == "--") {
            if (i + 1 >= argc)
                fail("no program given");
            o.command = argv + i + 1;
            return o;
        } else
            fail("unknown option " + a);
    }
    fail("usage: bench_startwatch [--settle MS] [--idle MS] [--timeout MS] -- PROGRAM [ARGS...]");
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);

    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        fail("cannot open the display");
    const xcb_query_extension_reply_t *damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present)
        fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const std::uint8_t damageNotify = damageExt->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_atom_t netWmPid = internAtom(c, "_NET_WM_PID");

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));

    pid_t pid = 0;
    const double exec = nowMs();
    // The program's own output goes to stderr, so that stdout carries only the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    const int spawned =
        posix_spawnp(&pid, options.command[0], &actions, nullptr, options.command, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        fail(std::string("cannot start ") + options.command[0]);

    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    xcb_window_t window = XCB_NONE;
    double mapMs = -1, frameMs = -1;
    long rss = -1;
    std::uint64_t idleCpuStart = 0, idleCpuEnd = 0;
    int repaints = 0;
    const double settleAt = exec + options.settleMs;
    const double idleEnd = settleAt + options.idleMs;
    bool idleStarted = false;

    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        const double now = nowMs();
        if (!idleStarted && now >= settleAt) {
            if (frameMs < 0)
                fail("no frame within the settle time");
            rss = rssKb(pid);
            idleCpuStart = cpuNs(pid);
            repaints = 0;
            idleStarted = true;
        }
        if (idleStarted && now >= idleEnd) {
            idleCpuEnd = cpuNs(pid);
            break;
        }
        if (now - exec > options.timeoutMs)
            fail("timed out");
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended on its own");

        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                fail("lost the display");
            const double next = idleStarted ? idleEnd : settleAt;
            fd.revents = 0;
            poll(&fd, 1, std::max(1, int(next - nowMs())));
            continue;
        }
        const double at = nowMs();
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            const xcb_damage_damage_t d = xcb_generate_id(c);
            xcb_damage_create(c, d, e->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            damages[e->window] = d;
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            if (windowPid(c, e->window, netWmPid) == std::uint32_t(pid)) {
                window = e->window;
                mapMs = at - exec;
            }
        } else if (type == damageNotify) {
            auto *e = reinterpret_cast<xcb_damage_notify_event_t *>(event);
            // Re-arm: a NonEmpty damage reports once until its region is emptied, so
            // each report stands for one burst of drawing.
            xcb_damage_subtract(c, e->damage, XCB_NONE, XCB_NONE);
            xcb_flush(c);
            if (window != XCB_NONE && e->drawable == window) {
                if (frameMs < 0)
                    frameMs = at - exec;
                else if (idleStarted)
                    ++repaints;
            }
        }
        std::free(event);
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);

    const double idleSeconds = options.idleMs / 1000.0;
    std::printf("map_ms %.2f\n", mapMs);
    std::printf("frame_ms %.2f\n", frameMs);
    std::printf("rss_kb %ld\n", rss);
    std::printf("idle_cpu_us_per_s %.1f\n", double(idleCpuEnd - idleCpuStart) / 1e3 / idleSeconds);
    std::printf("idle_repaints_per_s %.2f\n", repaints / idleSeconds);
    return 0;
}

// Splits the X server's screen into screens side by side, as RandR monitors, the way a
// desktop with several monitors shows them to its clients.
//   randrsplit WIDTH...   screens of these device widths, left to right, each as high as
//                         the root; the first keeps the server's output and is primary
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/uio.h>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

// RRSetMonitor, sent as it is: the request with the monitor and its outputs after it.
bool setMonitor(xcb_connection_t *c, xcb_window_t root, std::vector<std::uint32_t> &monitor)
{
    xcb_randr_set_monitor_request_t header{};
    header.window = root;
    iovec parts[4];
    parts[2].iov_base = &header;
    parts[2].iov_len = sizeof header;
    parts[3].iov_base = monitor.data();
    parts[3].iov_len = monitor.size() * 4;
    static const xcb_protocol_request_t request = {2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    const xcb_void_cookie_t cookie{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request)};
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    if (error)
        std::fprintf(stderr, "randrsplit: monitor refused (error %d)\n", error->error_code);
    std::free(error);
    return error == nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: randrsplit WIDTH...\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "randrsplit: no X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
    auto *resources = xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, screen->root), nullptr);
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources) < 1) {
        std::fprintf(stderr, "randrsplit: no output\n");
        return 1;
    }
    const xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
    std::free(resources);
    int x = 0;
    for (int i = 1; i < argc; ++i) {
        const int width = std::atoi(argv[i]);
        const std::string name = "PIGMORA-" + std::to_string(i);
        auto *atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
        const bool first = i == 1;
        std::vector<std::uint32_t> monitor(sizeof(xcb_randr_monitor_info_t) / 4 + (first ? 1 : 0));
        auto *info = reinterpret_cast<xcb_randr_monitor_info_t *>(monitor.data());
        info->name = atom ? atom->atom : XCB_NONE;
        std::free(atom);
        info->primary = first;
        info->nOutput = first ? 1 : 0;
        info->x = std::int16_t(x);
        info->width = std::uint16_t(width);
        info->height = screen->height_in_pixels;
        info->width_in_millimeters = std::uint32_t(width / 4);
        info->height_in_millimeters = std::uint32_t(screen->height_in_pixels / 4);
        if (first)
            monitor.back() = output;
        if (!setMonitor(c, screen->root, monitor))
            return 1;
        x += width;
    }
    xcb_disconnect(c);
    return 0;
}

#include "screen/x11/x11screen.h"

#include "screen/x11/x11sharedmemory.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace platform::x11 {

xcb_connection_t *connection()
{
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

// Several screens on one display are rare; each has its own root.
const xcb_screen_t *defaultScreen(xcb_connection_t *c)
{
    int wanted = 0;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &wanted) == 0)
        wanted = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    const xcb_screen_t *first = it.rem > 0 ? it.data : nullptr;
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == wanted)
            return it.data;
    }
    return first;
}

namespace {

// The RandR minor version the server speaks (of 1.x), or -1 without RandR; asked once
// per connection.
int randrMinor(xcb_connection_t *c)
{
    static xcb_connection_t *askedOn = nullptr;
    static int minor = -1;
    if (askedOn != c) {
        minor = -1;
        const xcb_query_extension_reply_t *randr = xcb_get_extension_data(c, &xcb_randr_id);
        if (randr && randr->present) {
            const Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
                c, xcb_randr_query_version(c, XCB_RANDR_MAJOR_VERSION, XCB_RANDR_MINOR_VERSION),
                nullptr));
            if (version && version->major_version == 1)
                minor = int(version->minor_version);
            else if (version && version->major_version > 1)
                minor = 99;
        }
        askedOn = c;
    }
    return minor;
}

bool hasRandr(xcb_connection_t *c, int minor)
{
    return randrMinor(c) >= minor;
}

// RandR 1.5's monitors.
QList<Monitor> randrMonitors(xcb_connection_t *c, xcb_window_t root)
{
    QList<Monitor> found;
    const Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (!reply)
        return found;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t *m = it.data;
        if (m->width > 0 && m->height > 0)
            found.append({QRect(m->x, m->y, m->width, m->height)});
    }
    return found;
}

// RandR 1.2's outputs that show a CRTC.
QList<Monitor> randrOutputs(xcb_connection_t *c, xcb_window_t root)
{
    QList<Monitor> found;
    const Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources)
        return found;
    const xcb_randr_output_t *outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_randr_get_output_info_reply_t> output(xcb_randr_get_output_info_reply(
            c, xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp), nullptr));
        if (!output || output->crtc == XCB_NONE)
            continue;
        const Reply<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
            c, xcb_randr_get_crtc_info(c, output->crtc, resources->config_timestamp), nullptr));
        if (!crtc || crtc->width == 0 || crtc->height == 0)
            continue;
        found.append({QRect(crtc->x, crtc->y, crtc->width, crtc->height)});
    }
    return found;
}

} // namespace

std::optional<QList<Monitor>> monitors()
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen)
        return std::nullopt;
    QList<Monitor> found;
    if (hasRandr(c, 5))
        found = randrMonitors(c, screen->root);
    if (found.isEmpty() && hasRandr(c, 2))
        found = randrOutputs(c, screen->root);
    if (found.isEmpty()) {
        const std::optional<QRect> root = rootRect();
        if (!root)
            return std::nullopt;
        found.append({*root});
    }
    return found;
}

std::optional<QRect> rootRect()
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen)
        return std::nullopt;
    const Reply<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    if (!root)
        return std::nullopt;
    return QRect(0, 0, root->width, root->height);
}

bool setWindowGeometry(std::uintptr_t window, const QRect &rect)
{
    xcb_connection_t *c = connection();
    if (!c || window == 0 || rect.isEmpty())
        return false;
    const std::uint32_t values[] = {std::uint32_t(std::int32_t(rect.x())),
                                    std::uint32_t(std::int32_t(rect.y())),
                                    std::uint32_t(rect.width()), std::uint32_t(rect.height())};
    // Sent without waiting for an answer: the window is this program's own and not
    // mapped yet, and the next request that waits (the overlay's background) follows it.
    xcb_configure_window(c, xcb_window_t(window),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    return true;
}

bool setWindowBackground(std::uintptr_t window, const SharedPixmap &pixmap, const QRect &part)
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen || window == 0 || part.isEmpty())
        return false;
    // A background is laid from the window's top-left corner: a screen that starts
    // elsewhere in the root gets a pixmap of its own part, copied on the server.
    xcb_pixmap_t background = pixmap.id();
    const bool whole = part == QRect(QPoint(0, 0), pixmap.size());
    if (!whole) {
        background = xcb_generate_id(c);
        xcb_create_pixmap(c, std::uint8_t(pixmap.depth()), background, screen->root,
                          std::uint16_t(part.width()), std::uint16_t(part.height()));
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, background, 0, nullptr);
        xcb_copy_area(c, pixmap.id(), background, gc, std::int16_t(part.x()),
                      std::int16_t(part.y()), 0, 0, std::uint16_t(part.width()),
                      std::uint16_t(part.height()));
        xcb_free_gc(c, gc);
    }
    const std::uint32_t value = background;
    // Refused for a window of another depth than the screen's.
    const Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, xcb_window_t(window),
                                                                  XCB_CW_BACK_PIXMAP, &value)));
    // The window holds on to its background.
    if (!whole)
        xcb_free_pixmap(c, background);
    xcb_flush(c);
    return !error;
}

bool setWindowBackgroundImage(std::uintptr_t window, const QImage &image)
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen || window == 0 || image.isNull() || image.format() != QImage::Format_RGB32 ||
        !isXrgb32(rootPixelLayout(c, screen)))
        return false;
    const std::uint32_t length = std::uint32_t(image.sizeInBytes());
    // One request carries it all, or the image is too large for this route.
    if (length + 64 > xcb_get_maximum_request_length(c) * 4u)
        return false;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, std::uint16_t(image.width()),
                      std::uint16_t(image.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(image.width()),
                  std::uint16_t(image.height()), 0, 0, 0, screen->root_depth, length,
                  image.constBits());
    xcb_free_gc(c, gc);
    // Not waited for: a window of another depth refuses it, and is then painted by the
    // program alone, as any window is.
    const std::uint32_t value = pixmap;
    xcb_change_window_attributes(c, xcb_window_t(window), XCB_CW_BACK_PIXMAP, &value);
    // The window holds on to its background.
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return true;
}

std::optional<QPoint> pointerPosition()
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen)
        return std::nullopt;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr));
    if (!pointer || !pointer->same_screen)
        return std::nullopt;
    return QPoint(pointer->root_x, pointer->root_y);
}

bool warpPointer(QPoint position)
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen)
        return false;
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, std::int16_t(position.x()),
                     std::int16_t(position.y()));
    xcb_flush(c);
    return true;
}

namespace {

// The window's WM_STATE, as the window manager set it: Normal and Iconic hold the window,
// anything else (Withdrawn, the property gone) lets it go. Nothing where the window is
// gone.
std::optional<bool> heldByWindowManager(xcb_connection_t *c, xcb_window_t window,
                                        xcb_atom_t wmState)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, wmState, wmState, 0, 1), nullptr));
    if (!reply)
        return std::nullopt;
    std::uint32_t state = 0; // Withdrawn, also where the property is gone
    if (reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4)
        std::memcpy(&state, xcb_get_property_value(reply.get()), 4);
    constexpr std::uint32_t Normal = 1, Iconic = 3;
    return state == Normal || state == Iconic;
}

struct ConnectionCloser
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using OwnConnection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

// A connection of this wait's own to the server Qt shows its windows on, whose events
// nobody but the wait reads (Qt's connection's are read on Qt's own thread). Nothing
// where it cannot be had or leads to another server.
OwnConnection ownConnection(xcb_connection_t *qt)
{
    OwnConnection c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get()))
        return nullptr;
    const xcb_screen_t *ours = defaultScreen(c.get());
    const xcb_screen_t *theirs = defaultScreen(qt);
    if (!ours || !theirs || ours->root != theirs->root)
        return nullptr;
    return c;
}

} // namespace

bool waitUntilWithdrawn(std::uintptr_t window, std::chrono::milliseconds bound)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return false;
    static const xcb_atom_t wmState = [c] {
        const char *name = "WM_STATE";
        const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
        return atom ? atom->atom : xcb_atom_t(XCB_NONE);
    }();
    // No window manager ever named the property: none manages windows here.
    if (wmState == XCB_NONE)
        return true;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto id = xcb_window_t(window);
    // Asked on Qt's connection, so after the unmap that went before; once answered, the
    // server has handled the unmap, also for requests on other connections.
    const std::optional<bool> held = heldByWindowManager(c, id, wmState);
    if (held != true)
        return true; // let go, or the window itself is gone
    // The window manager lets go by changing the property: the wait is woken by the
    // server's notice of that change, on a connection that asked for the window's property
    // notices before it looked at the property again.
    const OwnConnection own = ownConnection(c);
    if (!own)
        return false;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(own.get(), id, XCB_CW_EVENT_MASK, &mask);
    for (;;) {
        if (heldByWindowManager(own.get(), id, wmState) != true)
            return true;
        // Wakes at the first event the server sends, read or not yet read.
        bool woken = false;
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(own.get())) {
            std::free(event);
            woken = true;
        }
        while (!woken) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return heldByWindowManager(own.get(), id, wmState) != true;
            pollfd readable{xcb_get_file_descriptor(own.get()), POLLIN, 0};
            const int ready = ::poll(&readable, 1, int(left.count()) + 1);
            if (ready < 0 && errno != EINTR)
                return false;
            while (xcb_generic_event_t *event = xcb_poll_for_event(own.get())) {
                std::free(event);
                woken = true;
            }
            if (xcb_connection_has_error(own.get()))
                return false;
        }
    }
}

std::optional<WindowPixels> windowPixels(std::uintptr_t window)
{
    xcb_connection_t *c = connection();
    const xcb_screen_t *screen = c ? defaultScreen(c) : nullptr;
    if (!screen || !window || !isXrgb32(rootPixelLayout(c, screen)))
        return std::nullopt;
    const auto id = xcb_window_t(window);
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, screen->root, 0, 0), nullptr));
    if (!geometry || !at || geometry->depth != screen->root_depth || geometry->width == 0 ||
        geometry->height == 0)
        return std::nullopt;
    const Reply<xcb_get_image_reply_t> pixels(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, geometry->width,
                                          geometry->height, ~0u),
                            nullptr));
    const int width = geometry->width, height = geometry->height;
    if (!pixels || xcb_get_image_data_length(pixels.get()) != width * height * 4)
        return std::nullopt;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const std::uint8_t *data = xcb_get_image_data(pixels.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + std::size_t(y) * width * 4, std::size_t(width) * 4);
    return WindowPixels{QRect(at->dst_x, at->dst_y, width, height), image};
}

} // namespace platform::x11

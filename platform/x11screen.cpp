#include "platform/x11screen.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Qt's own connection: requests on it are handled by the server in the order they are
// sent, after everything Qt sent before (the main window's unmap, above all).
xcb_connection_t *connection()
{
    auto *app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

// The X screen Qt shows its windows on: the one the display name asks for. Several
// screens on one display are rare; each has its own root.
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

// Whether the root window's pixels read as a Z-pixmap are 32-bit little-endian xRGB,
// the memory layout of QImage::Format_RGB32: then they can be taken as they are.
bool rootIsXrgb32(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    if (screen->root_depth != 24 && screen->root_depth != 32)
        return false;
    bool formatFound = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth) {
            if (it.data->bits_per_pixel != 32)
                return false;
            formatFound = true;
        }
    }
    if (!formatFound)
        return false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                return v.data->red_mask == 0xff0000 && v.data->green_mask == 0x00ff00 &&
                       v.data->blue_mask == 0x0000ff;
            }
        }
    }
    return false;
}

void detachSegment(void *address)
{
    shmdt(address);
}

// Whether the server makes pixmaps of shared memory; asked once.
bool serverSharesPixmaps(xcb_connection_t *c)
{
    static const bool shares = [c] {
        const Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
        return version && version->shared_pixmaps &&
               version->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
    }();
    return shares;
}

} // namespace

SharedPixmap::SharedPixmap(std::uint32_t pixmap, std::uint32_t segment, QSize size, int depth)
    : m_pixmap(pixmap), m_segment(segment), m_size(size), m_depth(depth)
{
}

SharedPixmap::~SharedPixmap()
{
    // The server lets the segment go once no pixmap of it is left, window backgrounds
    // included. Without a connection any more, the server has freed both already.
    if (xcb_connection_t *c = connection()) {
        xcb_free_pixmap(c, m_pixmap);
        xcb_shm_detach(c, m_segment);
        xcb_flush(c);
    }
}

std::optional<RootGrab> grabRoot()
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return std::nullopt;
    const xcb_screen_t *screen = defaultScreen(c);
    if (!screen || !rootIsXrgb32(c, screen))
        return std::nullopt;

    // The root's size now: a screen added or resized since the connection was made has
    // changed it.
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    const int width = geometry->width;
    const int height = geometry->height;
    const qsizetype stride = qsizetype(width) * 4;

    const int id = shmget(IPC_PRIVATE, std::size_t(stride) * std::size_t(height), IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }

    // The attach and the read go out together; a server that cannot reach the segment
    // (another host, another IPC namespace) refuses both.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const xcb_void_cookie_t attach = xcb_shm_attach_checked(c, segment, std::uint32_t(id), 0);
    const xcb_shm_get_image_cookie_t read =
        xcb_shm_get_image(c, screen->root, 0, 0, std::uint16_t(width), std::uint16_t(height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
    xcb_generic_error_t *readError = nullptr;
    const Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(c, read, &readError));
    std::free(readError);
    const Reply<xcb_generic_error_t> attachError(xcb_request_check(c, attach));
    // The server holds the segment now, or never will: marked for removal, it goes away
    // with the last detach, even if this process ends abnormally.
    shmctl(id, IPC_RMID, nullptr);
    if (attachError || !image) {
        if (!attachError) {
            xcb_shm_detach(c, segment);
            xcb_flush(c);
        }
        shmdt(address);
        return std::nullopt;
    }

    RootGrab grab{QImage(static_cast<uchar *>(address), width, height, stride, QImage::Format_RGB32,
                         detachSegment, address),
                  nullptr};
    // A pixmap over the segment costs no copy; the segment stays attached for it.
    if (serverSharesPixmaps(c)) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        const Reply<xcb_generic_error_t> pixmapError(xcb_request_check(
            c,
            xcb_shm_create_pixmap_checked(c, pixmap, screen->root, std::uint16_t(width),
                                          std::uint16_t(height), screen->root_depth, segment, 0)));
        if (!pixmapError) {
            grab.pixmap = std::make_shared<const SharedPixmap>(
                pixmap, segment, QSize(width, height), screen->root_depth);
            return grab;
        }
    }
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    return grab;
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

} // namespace platform::x11

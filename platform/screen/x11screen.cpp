#include "platform/screen/x11screen.h"

#include <QGuiApplication>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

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

namespace {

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

// Memory mapped for one grab, unmapped with the last copy of the image over it.
struct Mapping
{
    void *address;
    std::size_t size;
};

void unmapGrab(void *mapping)
{
    auto *m = static_cast<Mapping *>(mapping);
    munmap(m->address, m->size);
    delete m;
}

struct ShmVersion
{
    // Segments passed as file descriptors (MIT-SHM 1.2).
    bool takesFds = false;
    // Pixmaps made over a segment.
    bool sharesPixmaps = false;
};

// What the server's MIT-SHM offers; asked once per connection.
ShmVersion shmVersion(xcb_connection_t *c)
{
    static xcb_connection_t *askedOn = nullptr;
    static ShmVersion version;
    if (askedOn != c) {
        const Reply<xcb_shm_query_version_reply_t> reply(
            xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
        version = {};
        if (reply) {
            version.takesFds = reply->major_version > 1 ||
                               (reply->major_version == 1 && reply->minor_version >= 2);
            version.sharesPixmaps =
                reply->shared_pixmaps && reply->pixmap_format == XCB_IMAGE_FORMAT_Z_PIXMAP;
        }
        askedOn = c;
    }
    return version;
}

// Anonymous memory of a fixed size, to be shared with the X server and nobody else: no
// name in any namespace, and sealed so that neither side can shrink it under the other.
int makeSegmentMemory(std::size_t size)
{
    const int fd = memfd_create("pigmora-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0)
        return -1;
    if (ftruncate(fd, off_t(size)) != 0 ||
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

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
    // A segment named by a SysV id would name whatever segment has that id in the
    // server's IPC namespace: in a container, another process's memory. A descriptor
    // names exactly this memory.
    const ShmVersion version = shmVersion(c);
    if (!version.takesFds)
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
    const std::size_t size = std::size_t(stride) * std::size_t(height);

    const int fd = makeSegmentMemory(size);
    if (fd < 0)
        return std::nullopt;
    void *address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return std::nullopt;
    }

    // The attach, the read and a pixmap over the segment go out together; a server that
    // cannot take the descriptor refuses them all. xcb closes the descriptor once it has
    // sent it: the mapping keeps the memory on this side, the server's own mapping on its
    // side. The pixmap costs no copy: it is the segment, which stays attached for it.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const xcb_void_cookie_t attach = xcb_shm_attach_fd_checked(c, segment, fd, 0);
    const xcb_shm_get_image_cookie_t read =
        xcb_shm_get_image(c, screen->root, 0, 0, std::uint16_t(width), std::uint16_t(height), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
    const xcb_pixmap_t pixmap = version.sharesPixmaps ? xcb_generate_id(c) : XCB_NONE;
    const xcb_void_cookie_t made =
        version.sharesPixmaps
            ? xcb_shm_create_pixmap_checked(c, pixmap, screen->root, std::uint16_t(width),
                                            std::uint16_t(height), screen->root_depth, segment, 0)
            : xcb_void_cookie_t{};
    xcb_generic_error_t *readError = nullptr;
    const Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(c, read, &readError));
    std::free(readError);
    const Reply<xcb_generic_error_t> attachError(xcb_request_check(c, attach));
    const Reply<xcb_generic_error_t> pixmapError(pixmap != XCB_NONE ? xcb_request_check(c, made)
                                                                    : nullptr);
    if (attachError || !image) {
        if (!attachError) {
            if (pixmap != XCB_NONE && !pixmapError)
                xcb_free_pixmap(c, pixmap);
            xcb_shm_detach(c, segment);
            xcb_flush(c);
        }
        munmap(address, size);
        return std::nullopt;
    }

    RootGrab grab{QImage(static_cast<uchar *>(address), width, height, stride, QImage::Format_RGB32,
                         unmapGrab, new Mapping{address, size}),
                  nullptr};
    if (pixmap != XCB_NONE && !pixmapError) {
        grab.pixmap = std::make_shared<const SharedPixmap>(pixmap, segment, QSize(width, height),
                                                           screen->root_depth);
        return grab;
    }
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    return grab;
}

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
        !rootIsXrgb32(c, screen))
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

} // namespace platform::x11

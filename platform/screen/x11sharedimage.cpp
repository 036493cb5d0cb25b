#include "platform/screen/x11sharedimage.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

struct Mapping
{
    void *address;
    std::size_t length;
};

void unmap(void *mapping)
{
    auto *m = static_cast<Mapping *>(mapping);
    munmap(m->address, m->length);
    delete m;
}

// The server takes 32-bit little-endian xRGB at the root's depth, QImage::Format_RGB32's
// layout, as it stands.
bool takesXrgb32(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || screen->root_depth != 24)
        return false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == 24)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

} // namespace

std::optional<RootGrab> sharedImage(QSize size)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || size.isEmpty() || size.width() > 32767 || size.height() > 32767)
        return std::nullopt;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return std::nullopt;
    const Reply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 2) || !version->shared_pixmaps ||
        version->pixmap_format != XCB_IMAGE_FORMAT_Z_PIXMAP)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || !takesXrgb32(c, screen))
        return std::nullopt;

    const qsizetype stride = qsizetype(size.width()) * 4;
    const std::size_t length = std::size_t(stride) * std::size_t(size.height());
    const int fd = memfd_create("pigmora-frozen-screen", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    void *address = MAP_FAILED;
    if (ftruncate(fd, off_t(length)) == 0)
        // Every page at once: taken one fault at a time as the image is written, they
        // cost more than the writing itself.
        address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return std::nullopt;
    }
    // The connection closes the descriptor once it has passed it on. Writable: the
    // server makes pixmaps only over memory it may write.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const xcb_void_cookie_t attach = xcb_shm_attach_fd_checked(c, segment, fd, 0);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    const xcb_void_cookie_t create =
        xcb_shm_create_pixmap_checked(c, pixmap, screen->root, std::uint16_t(size.width()),
                                      std::uint16_t(size.height()), screen->root_depth, segment, 0);
    const Reply<xcb_generic_error_t> attachError(xcb_request_check(c, attach));
    const Reply<xcb_generic_error_t> createError(xcb_request_check(c, create));
    if (attachError || createError) {
        if (!attachError)
            xcb_shm_detach(c, segment);
        xcb_flush(c);
        munmap(address, length);
        return std::nullopt;
    }
    return RootGrab{
        QImage(static_cast<uchar *>(address), size.width(), size.height(), stride,
               QImage::Format_RGB32, unmap, new Mapping{address, length}),
        std::make_shared<const SharedPixmap>(pixmap, segment, size, screen->root_depth)};
}

} // namespace platform::x11

#include "screen/x11/x11sharedmemory.h"

#include "screen/x11/x11screen.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace platform::x11 {

namespace {

// The largest side X11 coordinates reach.
constexpr int MaxSide = 32767;

// Memory mapped for one segment, unmapped with the last copy of the image over it.
struct Mapping
{
    void *address;
    std::size_t size;
};

void unmapSegment(void *mapping)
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

} // namespace

PixelLayout rootPixelLayout(xcb_connection_t *c, const xcb_screen_t *screen)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    PixelLayout layout;
    layout.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    layout.depth = screen->root_depth;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth) {
            layout.bitsPerPixel = it.data->bits_per_pixel;
            break;
        }
    }
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem > 0; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                layout.redMask = v.data->red_mask;
                layout.greenMask = v.data->green_mask;
                layout.blueMask = v.data->blue_mask;
                return layout;
            }
        }
    }
    return layout;
}

bool isXrgb32(const PixelLayout &layout)
{
    return layout.lsbFirst && (layout.depth == 24 || layout.depth == 32) &&
           layout.bitsPerPixel == 32 && layout.redMask == 0xff0000 &&
           layout.greenMask == 0x00ff00 && layout.blueMask == 0x0000ff;
}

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

SharedMemory::SharedMemory(xcb_connection_t *c, const xcb_screen_t *screen, bool sharesPixmaps)
    : m_connection(c), m_screen(screen), m_sharesPixmaps(sharesPixmaps)
{
}

std::optional<SharedMemory> SharedMemory::ofServer()
{
    xcb_connection_t *c = connection();
    if (!c)
        return std::nullopt;
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return std::nullopt;
    const ShmVersion version = shmVersion(c);
    if (!version.takesFds)
        return std::nullopt;
    // The screen Qt shows its windows on: a pixmap made on another screen's root could be
    // no background of this program's windows.
    const xcb_screen_t *screen = defaultScreen(c);
    if (!screen || !isXrgb32(rootPixelLayout(c, screen)))
        return std::nullopt;
    return SharedMemory(c, screen, version.sharesPixmaps);
}

std::optional<SharedImage> SharedMemory::readRoot() const
{
    // The root's size now: a screen added or resized since the connection was made has
    // changed it.
    const Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        m_connection, xcb_get_geometry(m_connection, m_screen->root), nullptr));
    if (!geometry)
        return std::nullopt;
    return segment(QSize(geometry->width, geometry->height), Use::ReadRoot);
}

std::optional<SharedImage> SharedMemory::imageToPaint(QSize size) const
{
    if (!m_sharesPixmaps)
        return std::nullopt;
    return segment(size, Use::Paint);
}

std::optional<SharedImage> SharedMemory::segment(QSize size, Use use) const
{
    if (size.isEmpty() || size.width() > MaxSide || size.height() > MaxSide)
        return std::nullopt;
    xcb_connection_t *c = m_connection;
    const int width = size.width();
    const int height = size.height();
    const qsizetype stride = qsizetype(width) * 4;
    const std::size_t length = std::size_t(stride) * std::size_t(height);

    const int fd = makeSegmentMemory(length);
    if (fd < 0)
        return std::nullopt;
    // An image the program writes takes every page at once: taken one fault at a time as
    // the image is written, they cost more than the writing itself. Where the server
    // writes (a read of the root), its own mapping takes them.
    const int populate = use == Use::Paint ? MAP_POPULATE : 0;
    void *address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | populate, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return std::nullopt;
    }

    // The attach, the read and a pixmap over the segment go out together; a server that
    // cannot take the descriptor refuses them all. xcb closes the descriptor once it has
    // sent it: the mapping keeps the memory on this side, the server's own mapping on its
    // side. Writable: the server makes pixmaps only over memory it may write, and reads
    // the root into it. The pixmap costs no copy: it is the segment, which stays attached
    // for it.
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    const xcb_void_cookie_t attach = xcb_shm_attach_fd_checked(c, segment, fd, 0);
    const bool reads = use == Use::ReadRoot;
    xcb_shm_get_image_cookie_t read{};
    if (reads)
        read = xcb_shm_get_image(c, m_screen->root, 0, 0, std::uint16_t(width),
                                 std::uint16_t(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0);
    const xcb_pixmap_t pixmap = m_sharesPixmaps ? xcb_generate_id(c) : XCB_NONE;
    const xcb_void_cookie_t made =
        pixmap != XCB_NONE
            ? xcb_shm_create_pixmap_checked(c, pixmap, m_screen->root, std::uint16_t(width),
                                            std::uint16_t(height), m_screen->root_depth, segment, 0)
            : xcb_void_cookie_t{};
    bool readDone = !reads;
    if (reads) {
        xcb_generic_error_t *readError = nullptr;
        const Reply<xcb_shm_get_image_reply_t> image(xcb_shm_get_image_reply(c, read, &readError));
        std::free(readError);
        readDone = bool(image);
    }
    const Reply<xcb_generic_error_t> attachError(xcb_request_check(c, attach));
    const Reply<xcb_generic_error_t> pixmapError(pixmap != XCB_NONE ? xcb_request_check(c, made)
                                                                    : nullptr);
    const bool pixmapMade = pixmap != XCB_NONE && !pixmapError;
    // A read needs its pixels, an image to paint its pixmap.
    if (attachError || !readDone || (use == Use::Paint && !pixmapMade)) {
        if (!attachError) {
            if (pixmapMade)
                xcb_free_pixmap(c, pixmap);
            xcb_shm_detach(c, segment);
        }
        xcb_flush(c);
        munmap(address, length);
        return std::nullopt;
    }

    SharedImage shared{QImage(static_cast<uchar *>(address), width, height, stride,
                              QImage::Format_RGB32, unmapSegment, new Mapping{address, length}),
                       nullptr};
    if (pixmapMade) {
        shared.pixmap =
            std::make_shared<const SharedPixmap>(pixmap, segment, size, m_screen->root_depth);
        return shared;
    }
    // Read, and no pixmap to keep the segment for: the server lets it go now.
    xcb_shm_detach(c, segment);
    xcb_flush(c);
    return shared;
}

} // namespace platform::x11

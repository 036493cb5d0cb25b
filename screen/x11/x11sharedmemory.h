#pragma once

#include "screen/capturedscreen.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;
struct xcb_screen_t;

namespace platform::x11 {

// How the X server lays out a pixel of the root window's depth in a Z-pixmap, as its
// connection setup and the root's visual tell it.
struct PixelLayout
{
    bool lsbFirst = false;
    int depth = 0;
    // Of the server's pixmap format for that depth; 0 where it lists none.
    int bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

PixelLayout rootPixelLayout(xcb_connection_t *c, const xcb_screen_t *screen);

// Whether pixels in this layout are QImage::Format_RGB32's memory as it stands:
// little-endian, 32 bits a pixel, red, green and blue in that order from the high byte
// down, at depth 24 or 32 (whose top byte the image does not read). Only then can the
// program and the server share pixels without a conversion; a server of any other layout
// (16 bits, 30 bits, blue first) is read some other way.
bool isXrgb32(const PixelLayout &layout);

// A pixmap on the X server made over a segment of shared memory, so that the server
// holds the very pixels the program holds; the segment is detached with it, and with the
// last reference to it.
class SharedPixmap : public KeptPixels
{
public:
    SharedPixmap(std::uint32_t pixmap, std::uint32_t segment, QSize size, int depth);
    ~SharedPixmap();
    SharedPixmap(const SharedPixmap &) = delete;
    SharedPixmap &operator=(const SharedPixmap &) = delete;

    std::uint32_t id() const { return m_pixmap; }
    QSize size() const { return m_size; }
    int depth() const { return m_depth; }

private:
    std::uint32_t m_pixmap;
    std::uint32_t m_segment;
    QSize m_size;
    int m_depth;
};

// Pixels in memory this process shares with the X server.
struct SharedImage
{
    // Device pixels, Format_RGB32, as the server lays them out. The image's memory is the
    // segment itself, unmapped with the last copy of the image.
    QImage image;
    // The same pixels on the server, where it makes pixmaps of shared memory.
    std::shared_ptr<const SharedPixmap> pixmap;
};

// The X server's MIT-SHM as this program uses it, and the one maker of the memory it
// shares with the server. Every segment is a memfd of its own, sealed against shrinking
// and growing so that neither side can cut the other's mapping short, and handed to the
// server as a file descriptor (MIT-SHM 1.2): the server can reach that memory and nothing
// else, whatever IPC namespace it runs in. A SysV id would name whatever segment has that
// id in the server's namespace (in a container, another process's memory), so a server
// that takes no descriptors gets no shared memory at all.
class SharedMemory
{
public:
    // Nothing when the program does not run on X11, or its server has no MIT-SHM 1.2,
    // cannot take descriptors from this process (a remote display; found at the first
    // segment), or lays out the root's pixels other than isXrgb32() takes them.
    static std::optional<SharedMemory> ofServer();

    // The whole root window of the screen Qt shows its windows on, as the server holds
    // it now, taken as it is without any colour conversion; a pixmap over it where the
    // server makes pixmaps of shared memory.
    std::optional<SharedImage> readRoot() const;

    // An image of the given size and a pixmap the server keeps over it: what the program
    // writes into the image is what the server paints as a window background, with no
    // copy over the connection. Nothing where the server makes no pixmaps of shared
    // memory.
    std::optional<SharedImage> imageToPaint(QSize size) const;

private:
    enum class Use
    {
        ReadRoot,
        Paint,
    };
    SharedMemory(xcb_connection_t *c, const xcb_screen_t *screen, bool sharesPixmaps);
    std::optional<SharedImage> segment(QSize size, Use use) const;

    xcb_connection_t *m_connection;
    const xcb_screen_t *m_screen;
    bool m_sharesPixmaps;
};

} // namespace platform::x11
